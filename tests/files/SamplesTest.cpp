// Our sample catapults load the same under either decimal separator and
// throw sensibly: released at the stopper, launched upwards to the right,
// landing some metres away.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "Catapult.h"
#include "CatapultFile.h"
#include "SetupValues.h"

using velmora::TEntry;
using velmora::TSetupValues;

namespace {

enum class Drive { Rotational, SpringUp, SpringDown, Tubing, Counterweight, Torsion };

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
  for (int i = 0; i < velmora::kEntryCount; ++i) {
    const auto e = static_cast<TEntry>(i);
    EXPECT_EQ(dot.EntryValue(e), comma.EntryValue(e)) << i;
  }
  EXPECT_EQ(dot.Spins, comma.Spins);
  EXPECT_EQ(dot.Spring, comma.Spring);
  EXPECT_EQ(dot.Added, comma.Added);
  EXPECT_EQ(dot.Weights, comma.Weights);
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
      EXPECT_GT(fixedY, -v.EntryValue(TEntry::PivotHeight));  // above the ground
      break;
    case Drive::Tubing:
      ASSERT_EQ(v.Added.size(), 1u);
      EXPECT_EQ(v.Added[0].Kind, velmora::TDriveKind::Elastic);
      EXPECT_FALSE(v.Added[0].Unloading.Empty());  // with its hysteresis
      break;
    case Drive::Counterweight:
      ASSERT_EQ(v.Added.size(), 1u);
      EXPECT_EQ(v.Added[0].Kind, velmora::TDriveKind::Counterweight);
      EXPECT_TRUE(v.Weights);
      break;
    case Drive::Torsion:
      ASSERT_EQ(v.Added.size(), 1u);
      EXPECT_EQ(v.Added[0].Kind, velmora::TDriveKind::TorqueTable);
      break;
  }
}

// Saved and loaded again, a sample is the same catapult, and saved once
// more the same file to the byte.
TEST_P(Samples, SaveAndLoadAsTheyWere) {
  TSetupValues v = Loaded(GetParam().file, '.');
  const std::string folder = ::testing::TempDir();
  // Each sample its own files: the cases run side by side.
  const std::string stem = folder + "/velmora-" + std::to_string(getpid()) + "-" + GetParam().file;
  const std::string first = stem + ".a", second = stem + ".b";
  std::remove(first.c_str());
  std::remove(second.c_str());
  velmora::WriteCatapult(first, v, '.');
  TSetupValues again('.');
  EXPECT_TRUE(velmora::ReadCatapult(first, again, '.').empty());
  EXPECT_EQ(again.Texts, v.Texts);
  EXPECT_EQ(again.Added, v.Added);
  EXPECT_EQ(again.Weights, v.Weights);
  velmora::WriteCatapult(second, again, '.');
  std::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
  const std::string textA{std::istreambuf_iterator<char>(a), {}};
  const std::string textB{std::istreambuf_iterator<char>(b), {}};
  EXPECT_EQ(textA, textB);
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
                                           SampleCase{"Sample.cat", Drive::SpringUp},
                                           SampleCase{"Tubing.cat", Drive::Tubing},
                                           SampleCase{"Counterweight.cat", Drive::Counterweight},
                                           SampleCase{"Torsion.cat", Drive::Torsion}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
