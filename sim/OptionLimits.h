#pragma once
// The values of the Advanced page's options that no catapult can have: a
// negative diameter, friction coefficient, drag coefficient or air density
// (the bearing would be thrown as its size, the air would push the ball
// on), and a drag law that is neither of the two.

#include <cstdint>
#include <string>
#include <string_view>

#include "ModelInputs.h"

namespace velmora {

// Why value is impossible for entry ("a drag coefficient cannot be
// negative"); empty when it is possible, and for every designed entry,
// whose values read as they always have.
std::string WhyImpossible(TEntry entry, long double value);
// The same for the drag law's number: 0 as specified, 1 quadratic.
std::string WhyImpossibleDragLaw(int32_t number);

// The option's name, as its file key and its field's caption say it.
std::string_view OptionName(TEntry entry);

// Raises std::invalid_argument for an impossible value, "Drag Cd -0.5 is
// impossible: a drag coefficient cannot be negative": a throw refuses it.
void RefuseImpossible(TEntry entry, long double value);

}  // namespace velmora
