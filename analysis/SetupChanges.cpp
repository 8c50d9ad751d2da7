#include "SetupChanges.h"

#include "Drives.h"
#include "FloatText.h"
#include "Units.h"

namespace velmora {
namespace {

// Written as an escape, so the arrow does not depend on the encoding this source is saved in. The
// blanks on both sides are part of it, and callers add none.
constexpr std::string_view kArrow = " \u2192 ";

std::string Change(std::string_view name, const std::string& before, const std::string& after) {
  return std::string(name) + " " + before + std::string(kArrow) + after;
}

std::string_view DriveName(bool spring) { return DriveRow(PageDrive(spring)).Name; }

// The quadratic drag's values act only under that law: a throw under the
// linear drag never reads them (its page as thrown holds zeros there), so
// they are compared only between two quadratic throws.
bool OnlyQuadratic(TEntry entry) {
  return entry == TEntry::DragCd || entry == TEntry::ProjectileDiameter ||
         entry == TEntry::AirDensity || entry == TEntry::WindSpeed;
}

// Each beam shape's own values act only with it: a throw with another
// shape never reads them.
bool OnlyShape(TEntry entry, TBeamShape& shape) {
  switch (entry) {
    case TEntry::TaperRatio: shape = TBeamShape::Tapered; return true;
    case TEntry::MeasuredInertia:
    case TEntry::MeasuredCentre: shape = TBeamShape::Measured; return true;
    default: return false;
  }
}

}  // namespace

std::string_view BeamShapeName(TBeamShape shape) {
  switch (shape) {
    case TBeamShape::Tapered: return "tapered";
    case TBeamShape::Measured: return "measured";
    case TBeamShape::Uniform: break;
  }
  return "uniform";
}

std::string_view DragLawName(TDragLaw law) {
  return law == TDragLaw::Quadratic ? "quadratic" : "as specified";
}

std::string_view EntryShortName(TEntry entry) {
  switch (entry) {
    case TEntry::InitialAngle: return "Initial Angle";
    case TEntry::Force: return "Force";
    case TEntry::Gravity: return "Gravity";
    case TEntry::ProjectileMass: return "Projectile Mass";
    case TEntry::FinalAngle: return "Final Angle";
    case TEntry::ForceDist: return "Force Distance";
    case TEntry::ProjectileDist: return "Projectile Distance";
    case TEntry::BeamLength: return "Beam Length";
    case TEntry::SpringFixedX: return "Spring X";
    case TEntry::SpringFixedY: return "Spring Y";
    case TEntry::BeamMass: return "Beam Mass";
    case TEntry::SpringK: return "Spring K";
    case TEntry::DragCoef: return "Drag";
    case TEntry::PivotHeight: return "Pivot Height";
    case TEntry::PivotDiameter: return "Pivot Diameter";
    case TEntry::BearingFriction: return "Bearing Friction";
    case TEntry::DragCd: return "Drag Cd";
    case TEntry::ProjectileDiameter: return "Projectile Diameter";
    case TEntry::AirDensity: return "Air Density";
    case TEntry::WindSpeed: return "Wind Speed";
    case TEntry::TaperRatio: return "Taper Ratio";
    case TEntry::MeasuredInertia: return "Measured Inertia";
    case TEntry::MeasuredCentre: return "Measured Centre";
    case TEntry::HardwareMass1: return "Hardware 1 Mass";
    case TEntry::HardwareDist1: return "Hardware 1 Distance";
    case TEntry::HardwareMass2: return "Hardware 2 Mass";
    case TEntry::HardwareDist2: return "Hardware 2 Distance";
    case TEntry::HardwareMass3: return "Hardware 3 Mass";
    case TEntry::HardwareDist3: return "Hardware 3 Distance";
  }
  return "";
}

std::string_view SpinShortName(TSpin spin) {
  switch (spin) {
    case TSpin::Maxsecs: return "Firing Max secs";
    case TSpin::ReturnSPS: return "Firing Return samples/sec";
    case TSpin::CalcSPRet: return "Firing Calc samples";
    case TSpin::Maxsecs2: return "Flight Max secs";
    case TSpin::ReturnSPS2: return "Flight Return samples/sec";
    case TSpin::CalcSPRet2: return "Flight Calc samples";
  }
  return "";
}

std::vector<std::string> SetupChanges(const TSetupData& before, const TSetupData& after,
                                      char separator) {
  std::vector<std::string> changes;
  for (int i = 0; i < kEntryCount; ++i) {
    const auto entry = static_cast<TEntry>(i);
    const bool bothQuadratic =
        before.DragLaw == TDragLaw::Quadratic && after.DragLaw == TDragLaw::Quadratic;
    if (OnlyQuadratic(entry) && !bothQuadratic) continue;
    TBeamShape shape;
    if (OnlyShape(entry, shape) && (before.BeamShape != shape || after.BeamShape != shape))
      continue;
    // Compared as the fields show them: a value the field writes the same
    // is no change to its user.
    const std::string was = FormatFloat(before.Entry(entry), separator);
    const std::string is = FormatFloat(after.Entry(entry), separator);
    if (was != is) changes.push_back(Change(EntryShortName(entry), was, is));
  }
  if (before.SpringDrive != after.SpringDrive) {
    changes.push_back(Change("Drive", std::string(DriveName(before.SpringDrive)),
                             std::string(DriveName(after.SpringDrive))));
  }
  if (before.DragLaw != after.DragLaw) {
    changes.push_back(Change("Drag law", std::string(DragLawName(before.DragLaw)),
                             std::string(DragLawName(after.DragLaw))));
  }
  if (before.BeamShape != after.BeamShape) {
    changes.push_back(Change("Beam shape", std::string(BeamShapeName(before.BeamShape)),
                             std::string(BeamShapeName(after.BeamShape))));
  }
  for (int i = 0; i < kSpinCount; ++i) {
    const auto spin = static_cast<TSpin>(i);
    if (before.Spin(spin) != after.Spin(spin)) {
      changes.push_back(Change(SpinShortName(spin), std::to_string(before.Spin(spin)),
                               std::to_string(after.Spin(spin))));
    }
  }
  if (before.UnitsIndex != after.UnitsIndex) {
    changes.push_back(Change("Units", std::string(UnitNames(before.UnitsIndex).LengthUnit),
                             std::string(UnitNames(after.UnitsIndex).LengthUnit)));
  }
  return changes;
}

std::string SetupChangesText(const TSetupData& before, const TSetupData& after, char separator) {
  const std::vector<std::string> changes = SetupChanges(before, after, separator);
  if (changes.empty()) return kNoChange;
  std::string text;
  for (const std::string& change : changes) {
    // The separator goes before each change but the first. An empty text marks the first reliably,
    // because a change holds at least the arrow.
    if (!text.empty()) text += ", ";
    text += change;
  }
  return text;
}

}  // namespace velmora
