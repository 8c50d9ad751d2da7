#include "Drives.h"

#include <algorithm>
#include <numbers>

namespace velmora {
namespace {

constexpr long double kHalfPi = std::numbers::pi_v<long double> / 2;

constexpr TEntry kRotationalEntries[] = {TEntry::Force};
constexpr TEntry kSpringEntries[] = {TEntry::SpringFixedX, TEntry::SpringFixedY, TEntry::SpringK};
// A file holds the spring's constant whatever its drive.
constexpr TEntry kSpringFileOnly[] = {TEntry::SpringFixedX, TEntry::SpringFixedY};

const TDriveRow kDriveRows[] = {
    {TDriveKind::Rotational, "rotational", "Rotational force", kRotationalEntries,
     kRotationalEntries, false, &TRotationalDrive::InitialForceAngle},
    {TDriveKind::Spring, "spring", "Fixed end spring", kSpringEntries, kSpringFileOnly, true,
     &TSpringDrive::InitialForceAngle},
};

bool Reads(const TDriveRow& row, TEntry entry) {
  return std::ranges::find(row.Entries, entry) != row.Entries.end();
}

}  // namespace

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

// The rows stand in the order of their kinds.
const TDriveRow& DriveRow(TDriveKind kind) { return kDriveRows[static_cast<int>(kind)]; }

TDriveKind PageDrive(bool springChecked) {
  return springChecked ? TDriveKind::Spring : TDriveKind::Rotational;
}

bool OnlyOtherDrivesRead(TDriveKind kind, TEntry entry) {
  if (Reads(DriveRow(kind), entry)) return false;
  return std::ranges::any_of(kDriveRows, [&](const TDriveRow& row) { return Reads(row, entry); });
}

}  // namespace velmora
