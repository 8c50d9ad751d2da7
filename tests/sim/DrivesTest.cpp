// The table of drives: what each kind reads, and that the work it counts is
// the integral of its torque, which the readout's energy balance rests on.

#include <gtest/gtest.h>

#include <cmath>

#include "Drives.h"

namespace velmora {
namespace {

struct TReadCase {
  TDriveKind Drive;
  TEntry Entry;
  bool OnlyOthers;
};

TEST(DriveTable, AnEntryOnlyAnotherDriveReadsIsNoPartOfTheCatapult) {
  const TReadCase cases[] = {
      {TDriveKind::Spring, TEntry::Force, true},
      {TDriveKind::Spring, TEntry::SpringK, false},
      {TDriveKind::Spring, TEntry::Gravity, false},
      {TDriveKind::Rotational, TEntry::SpringFixedX, true},
      {TDriveKind::Rotational, TEntry::SpringK, true},
      {TDriveKind::Rotational, TEntry::Force, false},
      {TDriveKind::Rotational, TEntry::BeamMass, false},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(std::string(DriveRow(c.Drive).Name) + " " + std::to_string(int(c.Entry)));
    EXPECT_EQ(OnlyOtherDrivesRead(c.Drive, c.Entry), c.OnlyOthers);
  }
}

TEST(DriveTable, EachRowIsItsKindAndThePageChoosesTheDesignedTwo) {
  for (const TDriveKind kind : {TDriveKind::Rotational, TDriveKind::Spring})
    EXPECT_EQ(DriveRow(kind).Kind, kind);
  EXPECT_EQ(DriveRow(PageDrive(true)).PageName, "Fixed end spring");
  EXPECT_EQ(DriveRow(PageDrive(false)).PageName, "Rotational force");
  EXPECT_TRUE(DriveRow(TDriveKind::Spring).Anchored);
  EXPECT_FALSE(DriveRow(TDriveKind::Rotational).Anchored);
}

// Simpson's rule over the torque, fine enough to hold the work to 1e-10.
template <class Drive>
double TorqueIntegral(const TDriveValues<double>& d, double from, double to) {
  constexpr int n = 2000;
  const double h = (to - from) / n;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double w = i == 0 || i == n ? 1 : i % 2 ? 4 : 2;
    sum += w * Drive::PullAt(d, from + i * h).Torque;
  }
  return sum * h / 3;
}

TEST(DriveTable, TheWorkOfEachDriveIsTheIntegralOfItsTorque) {
  TDriveValues<double> d;
  d.ForceDist = -1;
  d.SpringFixedX = 1;
  d.SpringFixedY = 1;
  d.SpringK = 25;
  d.Force = 100;
  d.ForceAngle = TRotationalDrive::InitialForceAngle(0, -1, 0, 0);
  d.ForceSin = std::sin(d.ForceAngle);
  EXPECT_NEAR(TSpringDrive::Work(d, 0.1, 0.9), TorqueIntegral<TSpringDrive>(d, 0.1, 0.9), 1e-10);
  EXPECT_NEAR(TRotationalDrive::Work(d, 0.1, 0.9), TorqueIntegral<TRotationalDrive>(d, 0.1, 0.9),
              1e-10);
  // The designed catapult's spring, 25 times sqrt 5 at the cocked beam.
  EXPECT_NEAR(TSpringDrive::PullAt(d, 0.0).Force, 25 * std::sqrt(5.0), 1e-12);
}

}  // namespace
}  // namespace velmora
