#include "PageCaptions.h"

#include "Units.h"

namespace velmora {

std::string_view EntryPageName(TEntry entry) {
  switch (entry) {
    case TEntry::InitialAngle: return "Initial arm angle";
    case TEntry::Force: return "Applied force";
    case TEntry::Gravity: return "Gravity";
    case TEntry::ProjectileMass: return "Mass of projectile";
    case TEntry::FinalAngle: return "Final arm angle";
    case TEntry::ForceDist: return "Distance pivot to force (negative = left of pivot)";
    case TEntry::ProjectileDist: return "Distance pivot to projectile";
    case TEntry::BeamLength: return "Length of beam";
    case TEntry::SpringFixedX: return "Fixed end X";
    case TEntry::SpringFixedY: return "Fixed end Y";
    case TEntry::BeamMass: return "Mass of beam";
    case TEntry::SpringK: return "Spring constant K";
    case TEntry::DragCoef: return "Air drag coefficient";
    case TEntry::PivotHeight: return "Pivot height above ground";
    case TEntry::PivotDiameter: return "Pivot diameter";
    case TEntry::BearingFriction: return "Bearing friction coefficient";
    case TEntry::DragCd: return "Drag Cd";
    case TEntry::ProjectileDiameter: return "Projectile diameter";
    case TEntry::AirDensity: return "Air density";
    case TEntry::WindSpeed: return "Wind speed";
  }
  return "";
}

std::string EntryPageCaption(TEntry entry, int32_t units) {
  const std::string unit = EntryUnitText(entry, units);
  const std::string name(EntryPageName(entry));
  return unit.empty() ? name : name + " (" + unit + ")";
}

std::string SpinPageName(TSpin spin) {
  const bool firing = spin == TSpin::Maxsecs || spin == TSpin::ReturnSPS || spin == TSpin::CalcSPRet;
  std::string name = firing ? "Firing: " : "Free flight: ";
  switch (spin) {
    case TSpin::Maxsecs:
    case TSpin::Maxsecs2: return name + "Max simulated run secs";
    case TSpin::ReturnSPS:
    case TSpin::ReturnSPS2: return name + "Return samples/sec";
    case TSpin::CalcSPRet:
    case TSpin::CalcSPRet2: return name + "Calc samples per returned value";
  }
  return name;
}

std::vector<TPageGroup> PageGroups(const TSetupData& page) {
  using enum TEntry;
  std::vector<TPageGroup> groups{
      {kSpecificationsTitle,
       {InitialAngle, FinalAngle, PivotHeight, BeamLength, ForceDist, ProjectileDist,
        ProjectileMass, Gravity}},
      {kForcingTitle,
       page.SpringDrive ? std::vector<TEntry>{SpringFixedX, SpringFixedY, SpringK}
                        : std::vector<TEntry>{Force}},
      {kAdvancedTitle, {}}};
  std::vector<TEntry>& advanced = groups.back().Entries;
  if (page.DragLaw != TDragLaw::Quadratic) advanced.push_back(DragCoef);
  advanced.push_back(BeamMass);
  // Without friction the bearing takes nothing, whatever its size.
  if (page.Entry(BearingFriction) != 0) advanced.push_back(PivotDiameter);
  advanced.push_back(BearingFriction);
  if (page.DragLaw == TDragLaw::Quadratic)
    advanced.insert(advanced.end(), {DragCd, ProjectileDiameter, AirDensity, WindSpeed});
  return groups;
}

std::string_view DrivePageName(bool spring) { return spring ? "Fixed end spring" : "Rotational force"; }

}  // namespace velmora
