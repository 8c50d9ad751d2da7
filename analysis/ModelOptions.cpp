#include "ModelOptions.h"

#include "NumberText.h"
#include "SetupChanges.h"
#include "Units.h"

namespace velmora {

std::string BeamText(const TCatapultModel& m, int32_t unitsIndex) {
  const auto with = [&](long double value, TEntry entry) {
    return ShortestText(value) + " " + EntryUnitText(entry, unitsIndex);
  };
  std::string text = std::string(BeamShapeName(m.BeamShape)) + " beam";
  if (m.BeamShape == TBeamShape::Tapered) text += " of taper ratio " + ShortestText(m.TaperRatio);
  if (m.BeamShape == TBeamShape::Measured)
    text += " of " + with(m.MeasuredInertia, TEntry::MeasuredInertia) + " about the pivot";
  int masses = 0;
  for (const TPointMass& p : m.Hardware) masses += p.Mass != 0;
  if (masses > 0) {
    text += masses == 1 ? " with a point mass" : " with " + std::to_string(masses) + " point masses";
    for (int slot = 0; slot < kHardwareCount; ++slot) {
      const TPointMass& p = m.Hardware[slot];
      if (p.Mass != 0)
        text += " " + with(p.Mass, HardwareMassEntry(slot)) + " at " +
                with(p.Dist, HardwareDistEntry(slot));
    }
  }
  return text + ", moment of inertia " + with(m.MomentOfInertia, TEntry::MeasuredInertia);
}

std::string ModelOptionsText(const TCatapultModel& m, int32_t unitsIndex) {
  const auto with = [&](long double value, TEntry entry) {
    return ShortestText(value) + " " + EntryUnitText(entry, unitsIndex);
  };
  std::string text;
  if (m.FrictionArm != 0)
    text = "bearing friction " + ShortestText(m.BearingFriction) + " on a " +
           with(m.PivotDiameter, TEntry::PivotDiameter) + " pivot";
  if (m.DragLaw == TDragLaw::Quadratic) {
    if (!text.empty()) text += "; ";
    text += "quadratic drag Cd " + ShortestText(m.DragCd) + ", " +
            with(m.ProjectileDiameter, TEntry::ProjectileDiameter) + " ball, air " +
            with(m.AirDensity, TEntry::AirDensity) + ", wind " +
            with(m.WindSpeed, TEntry::WindSpeed);
  }
  if (m.BeamShape != TBeamShape::Uniform || HasHardware(m.Hardware)) {
    if (!text.empty()) text += "; ";
    text += BeamText(m, unitsIndex);
  }
  return text;
}

}  // namespace velmora
