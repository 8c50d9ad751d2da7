#pragma once
// What changed on the Setup page from one throw to the next, in words a
// user reads beside the second throw's path: "Final Angle 45 → 50, Spring K
// 30 → 40".

#include <string>
#include <string_view>
#include <vector>

#include "DesignedSetup.h"

namespace velmora {

// The short name of an entry, a spin value, the drive and the units, as
// the changes call them ("Final Angle", "Flight Return samples/sec").
std::string_view EntryShortName(TEntry entry);
std::string_view SpinShortName(TSpin spin);
// "as specified", "quadratic": the drag law's items.
std::string_view DragLawName(TDragLaw law);
// "uniform", "tapered", "measured": the beam shape's items.
std::string_view BeamShapeName(TBeamShape shape);

// One change per quantity that differs, in the page's order (entries by
// TEntry, the drive, the drag law, the beam shape, the spin values, the unit system), each "Name before →
// after" with the numbers as their fields show them.
std::vector<std::string> SetupChanges(const TSetupData& before, const TSetupData& after,
                                      char separator);

// The changes joined by ", "; kNoChange when there are none.
std::string SetupChangesText(const TSetupData& before, const TSetupData& after, char separator);
inline constexpr const char* kNoChange = "no change";

}  // namespace velmora
