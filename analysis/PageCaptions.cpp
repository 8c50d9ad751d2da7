#include "PageCaptions.h"

#include "BeamShape.h"
#include "Drives.h"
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
    case TEntry::TaperRatio: return "Taper ratio";
    case TEntry::MeasuredInertia: return "Moment of inertia about the pivot";
    case TEntry::MeasuredCentre: return "Centre of mass from the pivot";
    case TEntry::HardwareMass1: return "Hardware 1 mass";
    case TEntry::HardwareDist1: return "Hardware 1 distance";
    case TEntry::HardwareMass2: return "Hardware 2 mass";
    case TEntry::HardwareDist2: return "Hardware 2 distance";
    case TEntry::HardwareMass3: return "Hardware 3 mass";
    case TEntry::HardwareDist3: return "Hardware 3 distance";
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

namespace {
std::span<const TEntry> DriveEntries(const TSetupData& page) {
  return DriveRow(PageDrive(page.SpringDrive)).Entries;
}
}  // namespace

std::vector<TPageGroup> PageGroups(const TSetupData& page) {
  using enum TEntry;
  std::vector<TPageGroup> groups{
      {kSpecificationsTitle,
       {InitialAngle, FinalAngle, PivotHeight, BeamLength, ForceDist, ProjectileDist,
        ProjectileMass, Gravity}},
      {kForcingTitle,
       std::vector<TEntry>(DriveEntries(page).begin(), DriveEntries(page).end())},
      {kAdvancedTitle, {}}};
  std::vector<TEntry>& advanced = groups.back().Entries;
  if (page.DragLaw != TDragLaw::Quadratic) advanced.push_back(DragCoef);
  advanced.push_back(BeamMass);
  // The beam's shape reads its own values only; a hardware slot with no
  // mass is none.
  if (page.BeamShape == TBeamShape::Tapered) advanced.push_back(TaperRatio);
  if (page.BeamShape == TBeamShape::Measured)
    advanced.insert(advanced.end(), {MeasuredInertia, MeasuredCentre});
  for (int slot = 0; slot < kHardwareCount; ++slot)
    if (page.Entry(HardwareMassEntry(slot)) != 0)
      advanced.insert(advanced.end(), {HardwareMassEntry(slot), HardwareDistEntry(slot)});
  // Without friction the bearing takes nothing, whatever its size.
  if (page.Entry(BearingFriction) != 0) advanced.push_back(PivotDiameter);
  advanced.push_back(BearingFriction);
  if (page.DragLaw == TDragLaw::Quadratic)
    advanced.insert(advanced.end(), {DragCd, ProjectileDiameter, AirDensity, WindSpeed});
  return groups;
}

std::string_view DrivePageName(bool spring) { return DriveRow(PageDrive(spring)).PageName; }

}  // namespace velmora
