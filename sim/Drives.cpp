#include "Drives.h"

#include <algorithm>
#include <cctype>
#include <numbers>
#include <stdexcept>

#include "FloatText.h"

namespace velmora {
namespace {

constexpr long double kHalfPi = std::numbers::pi_v<long double> / 2;

constexpr TEntry kRotationalEntries[] = {TEntry::Force};
constexpr TEntry kSpringEntries[] = {TEntry::SpringFixedX, TEntry::SpringFixedY, TEntry::SpringK};
// A file holds the spring's constant whatever its drive.
constexpr TEntry kSpringFileOnly[] = {TEntry::SpringFixedX, TEntry::SpringFixedY};

using enum TDriveField;
constexpr TDriveField kRotationalFields[] = {Dist, Force};
constexpr TDriveField kSpringFields[] = {FixedX, FixedY, Dist, SpringK};
constexpr TDriveField kElasticFields[] = {FixedX, FixedY, Dist, RestLength, Mass, Curve, Unloading};
constexpr TDriveField kCounterweightFields[] = {Dist, Mass};
constexpr TDriveField kTorqueTableFields[] = {Curve};

// In the order of the fields.
constexpr TDriveFieldRow kFieldRows[] = {
    {FixedX, "Fixed X", TQuantity::Length, false},
    {FixedY, "Fixed Y", TQuantity::Length, false},
    {Dist, "Dist.", TQuantity::Length, false},
    {SpringK, "Spring Constant", TQuantity::Force, false},
    {Force, "Force", TQuantity::Force, false},
    {RestLength, "Rest Length", TQuantity::Length, false},
    {Mass, "Mass", TQuantity::Mass, true},
    {Curve, "Curve", TQuantity::Force, false},
    {Unloading, "Unloading", TQuantity::Force, true},
};

// The kinds that only drive beside the first hold their own values, none of
// the page's; their force angle at the cocked beam is the pull's own.
long double OwnForceAngle(long double, long double, long double, long double) { return 0; }

// In the order of the kinds.
const TDriveRow kDriveRows[] = {
    {TDriveKind::Rotational, "rotational", "Rotational force", kRotationalEntries,
     kRotationalEntries, false, false, false, TQuantity::Length, TQuantity::Force,
     kRotationalFields, &TRotationalDrive::InitialForceAngle},
    {TDriveKind::Spring, "spring", "Fixed end spring", kSpringEntries, kSpringFileOnly, true,
     false, false, TQuantity::Length, TQuantity::Force, kSpringFields,
     &TSpringDrive::InitialForceAngle},
    {TDriveKind::Elastic, "elastic band", "Elastic band", {}, {}, true, false, true,
     TQuantity::Length, TQuantity::Force, kElasticFields, &OwnForceAngle},
    {TDriveKind::Counterweight, "counterweight", "Counterweight", {}, {}, false, true, false,
     TQuantity::Length, TQuantity::Force, kCounterweightFields, &OwnForceAngle},
    {TDriveKind::TorqueTable, "torque table", "Torque table", {}, {}, false, false, true,
     TQuantity::Angle, TQuantity::Torque, kTorqueTableFields, &OwnForceAngle},
};
static_assert(std::size(kDriveRows) == kDriveKindCount);

bool Reads(const TDriveRow& row, TEntry entry) {
  return std::ranges::find(row.Entries, entry) != row.Entries.end();
}

bool SameWords(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

EMathError BeyondCurve(int32_t number, long double at, long double last) {
  return EMathError(EMathError::Kind::InvalidOperation,
                    "Drive " + std::to_string(number) + " (" +
                        std::string(DriveRow(TDriveKind::Elastic).Name) +
                        ") is stretched " + FormatFloat(at, '.') +
                        ", beyond its curve's last extension, " + FormatFloat(last, '.') +
                        ": the curve says nothing of its pull there");
}

long double TRotationalDrive::InitialForceAngle(long double /*initialAngle*/,
                                                long double forceDist, long double /*fixedX*/,
                                                long double /*fixedY*/) {
  long double angle = kHalfPi;
  if (forceDist > 0) angle = -kHalfPi;
  return angle;
}

long double TSpringDrive::InitialForceAngle(long double initialAngle, long double forceDist,
                                            long double fixedX, long double fixedY) {
  long double sinA, cosA;
  sincosl(initialAngle, &sinA, &cosA);
  const long double a = cosA * forceDist;
  const long double b = sinA * -forceDist;
  const long double dx = fixedX - a;
  const long double dy = b - fixedY;
  const long double length = std::sqrt(dx * dx + dy * dy);
  const long double x = dx / length;
  return std::atan2(std::sqrt(1 - x * x), x) + initialAngle;
}

const TDriveFieldRow& DriveFieldRow(TDriveField field) {
  return kFieldRows[static_cast<int>(field)];
}

long double& FieldValue(TAddedDrive& drive, TDriveField field) {
  switch (field) {
    case FixedX: return drive.FixedX;
    case FixedY: return drive.FixedY;
    case Dist: return drive.Dist;
    case SpringK: return drive.SpringK;
    case Force: return drive.Force;
    case RestLength: return drive.RestLength;
    case Mass: break;
    case Curve:
    case Unloading: throw std::logic_error("a curve is no number");
  }
  return drive.Mass;
}

TCurve& FieldCurve(TAddedDrive& drive, TDriveField field) {
  if (field == Unloading) return drive.Unloading;
  if (field == Curve) return drive.Curve;
  throw std::logic_error("a number is no curve");
}

const TDriveRow& DriveRow(TDriveKind kind) { return kDriveRows[static_cast<int>(kind)]; }

std::optional<TDriveKind> DriveKindNamed(std::string_view name) {
  for (const TDriveRow& row : kDriveRows)
    if (SameWords(row.Name, name) || SameWords(row.PageName, name)) return row.Kind;
  return std::nullopt;
}

TDriveKind PageDrive(bool springChecked) {
  return springChecked ? TDriveKind::Spring : TDriveKind::Rotational;
}

bool OnlyOtherDrivesRead(TDriveKind kind, TEntry entry) {
  if (Reads(DriveRow(kind), entry)) return false;
  return std::ranges::any_of(kDriveRows, [&](const TDriveRow& row) { return Reads(row, entry); });
}

}  // namespace velmora
