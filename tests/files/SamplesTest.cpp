// Our sample catapults load the same under either decimal separator and
// throw sensibly: released at the stopper, launched upwards to the right,
// landing some metres away.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Catapult.h"
#include "CatapultFile.h"
#include "SetupValues.h"

using velmora::TEntry;
using velmora::TSetupValues;

namespace {

// The arrangement a sample must hold. HoldTheirKindOfDrive turns it into signs: SpringUp pulls
// left of the pivot towards a point above it, SpringDown right of the pivot towards a point below
// it.
enum class Drive { Rotational, SpringUp, SpringDown };

struct SampleCase {
  const char* file;
  Drive drive;
};

// Both kinds of line go into one list, because a sample that fires properly must report none at
// all.
class ThrowLog : public velmora::TFireListener {
 public:
  void AddFiringLine(const std::string& line) override { lines.push_back(line); }
  void AddFlightLine(const std::string& line) override { lines.push_back(line); }
  void AnimateResults() override { animated = true; }
  std::vector<std::string> lines;
  bool animated = false;
};

TSetupValues Loaded(const std::string& name, char separator) {
  TSetupValues v(separator);
  velmora::ReadCatapult(std::string(VELMORA_SAMPLES_DIR) + "/" + name, v, separator);
  return v;
}

class Samples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(Samples, ReadTheSameUnderEitherSeparator) {
  TSetupValues dot = Loaded(GetParam().file, '.');
  TSetupValues comma = Loaded(GetParam().file, ',');
  EXPECT_EQ(dot.EntryValue(TEntry::Gravity), 9.806L);  // not the key's default 9.8
  // Values are compared and not texts, since the texts may differ in their separator.
  for (int i = 0; i < velmora::kEntryCount; ++i) {
    const auto e = static_cast<TEntry>(i);
    EXPECT_EQ(dot.EntryValue(e), comma.EntryValue(e)) << i;
  }
  EXPECT_EQ(dot.Spins, comma.Spins);
  EXPECT_EQ(dot.Spring, comma.Spring);
}

TEST_P(Samples, HoldTheirKindOfDrive) {
  TSetupValues v = Loaded(GetParam().file, '.');
  const long double forceDist = v.EntryValue(TEntry::ForceDist);
  const long double fixedY = v.EntryValue(TEntry::SpringFixedY);
  switch (GetParam().drive) {
    case Drive::Rotational:
      EXPECT_FALSE(v.Spring);
      break;
    case Drive::SpringUp:
      EXPECT_TRUE(v.Spring);
      EXPECT_LT(forceDist, 0);  // left of the pivot
      EXPECT_GT(fixedY, 0);
      break;
    case Drive::SpringDown:
      EXPECT_TRUE(v.Spring);
      EXPECT_GT(forceDist, 0);  // right of the pivot
      EXPECT_LT(fixedY, 0);
      // Heights count from the pivot, so the ground lies at -PivotHeight. With a pivot height of 1
      // the fixed point must be between -1 and 0.
      EXPECT_GT(fixedY, -v.EntryValue(TEntry::PivotHeight));  // above the ground
      break;
  }
}

TEST_P(Samples, ThrowSensibly) {
  TSetupValues v = Loaded(GetParam().file, '.');
  velmora::TCatapult catapult;
  ThrowLog log;
  catapult.Fire(v, log);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  EXPECT_TRUE(log.animated);

  // This must be an ASSERT, because the count is used as an index next: the last sample stands at
  // FireCount itself, not one before it.
  ASSERT_GE(catapult.FireCount, 10);  // enough frames to watch
  const auto& release = catapult.FireSamples[catapult.FireCount];
  EXPECT_NEAR(release.Angle, catapult.FinalAngle, 1e-9L) << "not released at the stopper";
  // LaunchAngle is in radians: about 0.785, a quarter of pi, gives 45 degrees.
  const long double launchDegrees = catapult.LaunchAngle / std::numbers::pi_v<long double> * 180;
  EXPECT_GT(launchDegrees, 30);
  EXPECT_LT(launchDegrees, 60);

  ASSERT_GE(catapult.FlightCount, 10);
  const auto& landing = catapult.FlightSamples[catapult.FlightCount];
  // The last flight sample must lie below the ground, which shows that the flight was followed
  // until it came down.
  EXPECT_LT(landing.Y, -catapult.PivotHeight);
  EXPECT_GT(landing.X, 5);
  EXPECT_LT(landing.X, 50);
}

INSTANTIATE_TEST_SUITE_P(OnePerDrive, Samples,
                         ::testing::Values(SampleCase{"Rotational.cat", Drive::Rotational},
                                           SampleCase{"SpringUp.cat", Drive::SpringUp},
                                           SampleCase{"SpringDown.cat", Drive::SpringDown},
                                           SampleCase{"Sample.cat", Drive::SpringUp}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the part from the dot on is cut: "SpringUp.cat" becomes
                           // "SpringUp". The names must also stay unique.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
