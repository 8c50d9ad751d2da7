#include "Units.h"

#include <cfloat>
#include <stdexcept>
#include <vector>

#include "Drives.h"
#include "MathError.h"

namespace velmora {
namespace {

// A long double of another precision would round the factors, and so the converted numbers,
// differently; the build stops instead.
static_assert(LDBL_MANT_DIG == 64, "the factors are 80-bit values");

// The row order is the system index and must match both the rows and the columns of kFactors.
constexpr std::array<TUnitNames, kUnitSystemCount> kUnitNames = {{
    {"m", "kg", "Newtons"},
    {"cm", "gram", "CentiNewtons"},
    {"ft", "lb", "lb force"},
    {"inch", "oz", "oz force"},
}};

// The base ratios; every factor is one product or quotient of them, rounded
// once to 80 bits.
constexpr long double kCmPerM = 100;
constexpr long double kGPerKg = 1000;
constexpr long double kFtPerM = 3.2808L;
constexpr long double kLbPerKg = 2.25L;
constexpr long double kInPerFt = 12;
constexpr long double kOzPerLb = 16;
constexpr long double kInPerM = kFtPerM * kInPerFt;  // 39.3696
constexpr long double kOzPerKg = kLbPerKg * kOzPerLb;  // 36

// [from][to]
constexpr TUnitFactors kFactors[kUnitSystemCount][kUnitSystemCount] = {
    {
        {1, 1},
        {kCmPerM, kGPerKg},
        {kFtPerM, kLbPerKg},
        {kInPerM, kOzPerKg},
    },
    {
        {1 / kCmPerM, 1 / kGPerKg},
        {1, 1},
        {kFtPerM / kCmPerM, kLbPerKg / kGPerKg},
        {kInPerM / kCmPerM, kOzPerKg / kGPerKg},
    },
    {
        {1 / kFtPerM, 1 / kLbPerKg},
        {kCmPerM / kFtPerM, kGPerKg / kLbPerKg},
        {1, 1},
        {kInPerFt, kOzPerLb},
    },
    {
        {1 / kInPerM, 1 / kOzPerKg},
        {kCmPerM / kInPerM, kGPerKg / kOzPerKg},
        {1 / kInPerFt, 1 / kOzPerLb},
        {1, 1},
    },
};

// The index is signed, so a negative one must be refused too; the tables' own operator[] checks
// nothing.
int32_t CheckedIndex(int32_t index) {
  if (index < 0 || index >= kUnitSystemCount) throw std::out_of_range("unit system index");
  return index;
}

}  // namespace

const TUnitNames& UnitNames(int32_t index) { return kUnitNames[CheckedIndex(index)]; }

// The row is the source and the column the target: from 2 to 3 gives 12 for length and 16 for
// mass.
TUnitFactors UnitFactors(int32_t from, int32_t to) {
  return kFactors[CheckedIndex(from)][CheckedIndex(to)];
}

long double FactorOf(TFactorKind kind, const TUnitFactors& factors) {
  switch (kind) {
    case TFactorKind::Length: return factors.Length;
    case TFactorKind::Mass: return factors.Mass;
    case TFactorKind::Density:
      return factors.Mass / (factors.Length * factors.Length * factors.Length);
    case TFactorKind::Inertia: return factors.Mass * (factors.Length * factors.Length);
  }
  return 1;
}

namespace {

long double QuantityFactor(TQuantity quantity, const TUnitFactors& factors) {
  switch (quantity) {
    case TQuantity::Length: return factors.Length;
    // This program's forces count as masses do (the force unit goes with
    // the mass unit), and torques as forces times lengths.
    case TQuantity::Mass:
    case TQuantity::Force: return factors.Mass;
    case TQuantity::Torque: return factors.Mass * factors.Length;
    case TQuantity::Angle: break;
  }
  return 1;
}

// A drive's values and curves in the other unit system.
TAddedDrive ConvertedDrive(TAddedDrive drive, const TUnitFactors& factors) {
  const TDriveRow& row = DriveRow(drive.Kind);
  const long double x = QuantityFactor(row.CurveX, factors);
  const long double y = QuantityFactor(row.CurveY, factors);
  for (const TDriveField field : row.Fields) {
    if (field == TDriveField::Curve || field == TDriveField::Unloading) {
      TCurve& curve = FieldCurve(drive, field);
      if (curve.Empty()) continue;
      std::vector<TMeasuredPoint> points = curve.PointList();
      for (TMeasuredPoint& p : points) {
        p.X = static_cast<double>(p.X * x);
        p.Y = static_cast<double>(p.Y * y);
      }
      curve = TCurve(std::move(points));
    } else {
      long double& value = FieldValue(drive, field);
      value = value * QuantityFactor(DriveFieldRow(field).Quantity, factors);
    }
  }
  return drive;
}

}  // namespace

void ConvertUnits(int32_t from, int32_t to, TModelInputs& values, TSetupSink& fields) {
  const TUnitFactors factors = UnitFactors(from, to);
  for (const TConversion& c : kConversions) {
    const long double factor = FactorOf(c.Factor, factors);
    const long double value = values.EntryValue(c.Entry);
    ClearFpFlags();
    long double product = value * factor;
    FpBarrier(product);
    CheckFpFlags();
    fields.SetEntryValue(c.Entry, product);
  }
  std::vector<TAddedDrive> drives = values.AddedDrives();
  if (drives.empty()) return;
  ClearFpFlags();
  for (TAddedDrive& drive : drives) drive = ConvertedDrive(std::move(drive), factors);
  CheckFpFlags();
  fields.SetAddedDrives(drives);
}

std::array<TUnitCaption, 22> UnitCaptions(int32_t index) {
  const TUnitNames& u = UnitNames(index);
  const std::string length(u.LengthUnit), mass(u.MassUnit), force(u.ForceUnit);
  return {{
      {TEntry::Force, "Applied force (" + force + ")"},
      {TEntry::SpringFixedX, "X (" + length + ")"},
      {TEntry::SpringFixedY, "Y (" + length + ")"},
      {TEntry::BeamLength, "Length of beam (" + length + ")"},
      {TEntry::SpringK, "Spring Constant (" + force + "/" + length + ")"},
      {TEntry::PivotHeight, "Pivot height above ground (" + length + ")"},
      {TEntry::ForceDist, "Distance pivot to force (" + length + ")   " + "negative = left of pivot"},
      {TEntry::ProjectileDist, "Distance pivot to projectile (" + length + ")"},
      {TEntry::ProjectileMass, "Mass of projectile (" + mass + ")"},
      {TEntry::Gravity, "Gravity (" + length + "/sec^2)"},
      {TEntry::PivotDiameter, length},  // beside its field: "Pivot Diameter" stays as it is
      {TEntry::ProjectileDiameter, "Projectile diameter (" + length + ")"},
      {TEntry::AirDensity, "Air density (" + mass + "/" + length + "^3)"},
      {TEntry::WindSpeed, "Wind speed (" + length + "/sec)"},
      {TEntry::MeasuredInertia, "Moment of inertia about the pivot (" + mass + " " + length + "^2)"},
      {TEntry::MeasuredCentre, "Centre of mass from the pivot (" + length + ")"},
      {TEntry::HardwareMass1, "Hardware 1 mass (" + mass + ")"},
      {TEntry::HardwareDist1, "Hardware 1 distance (" + length + ")"},
      {TEntry::HardwareMass2, "Hardware 2 mass (" + mass + ")"},
      {TEntry::HardwareDist2, "Hardware 2 distance (" + length + ")"},
      {TEntry::HardwareMass3, "Hardware 3 mass (" + mass + ")"},
      {TEntry::HardwareDist3, "Hardware 3 distance (" + length + ")"},
  }};
}

}  // namespace velmora

namespace velmora {

std::string EntryUnitText(TEntry entry, int32_t index) {
  const TUnitNames& u = UnitNames(index);
  const std::string length(u.LengthUnit), mass(u.MassUnit), force(u.ForceUnit);
  switch (entry) {
    case TEntry::InitialAngle:
    case TEntry::FinalAngle: return "deg";
    case TEntry::Force: return force;
    case TEntry::Gravity: return length + "/sec^2";
    case TEntry::ProjectileMass:
    case TEntry::BeamMass:
    case TEntry::HardwareMass1:
    case TEntry::HardwareMass2:
    case TEntry::HardwareMass3: return mass;
    case TEntry::SpringK: return force + "/" + length;
    case TEntry::DragCoef: return "1/sec";
    case TEntry::ForceDist:
    case TEntry::ProjectileDist:
    case TEntry::BeamLength:
    case TEntry::SpringFixedX:
    case TEntry::SpringFixedY:
    case TEntry::PivotHeight:
    case TEntry::PivotDiameter:
    case TEntry::ProjectileDiameter:
    case TEntry::MeasuredCentre:
    case TEntry::HardwareDist1:
    case TEntry::HardwareDist2:
    case TEntry::HardwareDist3: return length;
    case TEntry::BearingFriction:
    case TEntry::DragCd:
    case TEntry::TaperRatio: return "";
    case TEntry::MeasuredInertia: return mass + " " + length + "^2";
    case TEntry::AirDensity: return mass + "/" + length + "^3";
    case TEntry::WindSpeed: return length + "/sec";
  }
  return "";
}

}  // namespace velmora
