/*
 * Joins up to two parts, the bearing's and then the drag law's, into one line that stays empty
 * when neither applies. A NaN or infinite number in a part raises EMathError through ShortestText.
 */
#include "ModelOptions.h"

#include "NumberText.h"
#include "Units.h"

namespace velmora {

std::string ModelOptionsText(const TCatapultModel& m, int32_t unitsIndex) {
  const auto with = [&](long double value, TEntry entry) {
    return ShortestText(value) + " " + EntryUnitText(entry, unitsIndex);
  };
  std::string text;
  if (m.FrictionArm != 0)
    text = "bearing friction " + ShortestText(m.BearingFriction) + " on a " +
           with(m.PivotDiameter, TEntry::PivotDiameter) + " pivot";
  if (m.DragLaw == TDragLaw::Quadratic) {
    // Without a bearing part the text must not begin with a separator.
    if (!text.empty()) text += "; ";
    text += "quadratic drag Cd " + ShortestText(m.DragCd) + ", " +
            with(m.ProjectileDiameter, TEntry::ProjectileDiameter) + " ball, air " +
            with(m.AirDensity, TEntry::AirDensity) + ", wind " +
            with(m.WindSpeed, TEntry::WindSpeed);
  }
  return text;
}

}  // namespace velmora
