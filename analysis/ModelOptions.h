#pragma once
// The Advanced page's options a catapult throws with, said in one line: what
// a reader of a throw's answers must know to read them, since the throw
// without them is another one.

#include <cstdint>
#include <string>

#include "Catapult.h"

namespace velmora {

// "bearing friction 0.05 on a 0.1 m pivot; quadratic drag Cd 0.47, 0.1 m
// ball, air 1.225 kg/m^3, wind -3 m/sec", each part only for an option that
// is on (a bearing with a friction coefficient and a diameter, the quadratic
// drag law, a beam not uniform or with hardware), in the unit system
// unitsIndex, the numbers with "."; empty when none is.
std::string ModelOptionsText(const TCatapultModel& model, int32_t unitsIndex);
// "tapered beam of taper ratio 0.5 with a point mass 0.2 kg at -2 m, moment
// of inertia 5.1 kg m^2": the beam's shape, its values and hardware.
std::string BeamText(const TCatapultModel& model, int32_t unitsIndex);

}  // namespace velmora
