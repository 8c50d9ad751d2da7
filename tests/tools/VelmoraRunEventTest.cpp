// velmora-run's setting chart for an event: --targets distance= with the
// event's options is the library's chart of that study, cell for cell;
// without them the chart is as it always was; every bad form is named;
// --scatter widens a spread by the team's own scatter.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "SettingChart.h"
#include "Spread.h"
#include "VelmoraRunProcess.h"

namespace {

using namespace velmora;
using namespace velmora_run_test;

const std::string kChart =
    "--chart --across 'Geometry/Projectile Mass=1:1.5:0.5' --vary 'Geometry/Final Angle=10:85' ";

std::string SampleArg() { return "'" + Sample("Sample.cat") + "'"; }

TEST(VelmoraRunEvent, TheEventsOptionsMakeTheLibrarysChart) {
  TSettingChartStudy study;
  study.Text = ReadAll(Sample("Sample.cat"));
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = {1, 1.5L};
  study.Targets = {5, 6, 7};
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  study.Target.From = TTargetMark::Line;
  study.Target.MarkDistance = 0.5L;
  study.Target.Height = 0.3L;
  study.Target.Side = 1;
  study.Scatter = TThrowScatter{TScatterKind::Proportional, 0.02L};
  study.HalfWidth = 0.25L;
  TScoreRule rule;
  rule.Kind = TScoreRule::TKind::Table;
  rule.Bands = {{0.1L, 0.3L, 10}, {0.5L, 0.5L, 4}};
  rule.BestK = 2;
  rule.OfN = 3;
  study.Score = rule;
  study.Slopes = true;
  const std::string expected = SettingChartJson(MakeSettingChart(study), study, 0);
  const TRunResult run =
      VelmoraRun("--format=json " + kChart +
                 "--targets distance=5:7:1 --from line=0.5 --height 0.3 --side 1 --scatter 2% "
                 "--zone 0.25 --score table:0.1/0.3=10,0.5=4 --best-of 2/3 --correction " +
                 SampleArg());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
}

TEST(VelmoraRunEvent, DistancesFromTheReleasePointOnTheGroundAreTheRangesChart) {
  const TRunResult range = VelmoraRun(kChart + "--targets range=5:7:1 " + SampleArg());
  const TRunResult distance =
      VelmoraRun(kChart + "--targets distance=5:7:1 --from release " + SampleArg());
  ASSERT_EQ(range.status, 0) << range.err;
  EXPECT_EQ(distance.out, range.out);
}

TEST(VelmoraRunEvent, EveryBadFormIsNamed) {
  struct TCase {
    std::string Args;
    const char* Said;
  };
  const std::string d = "--targets distance=5:7:1 ";
  const TCase cases[] = {
      {"--targets span=5:7:1", "--targets has two keys, range"},
      {"--targets range=5:7:1 --from pivot", "set targets of --targets distance=FROM:TO:STEP"},
      {d + "--from nowhere", "--from takes release, pivot or line=DISTANCE"},
      {d + "--from line=x", "--from takes release, pivot or line=DISTANCE"},
      {d + "--height -0.1", "--height takes the target's height above the ground"},
      {d + "--rising", "--rising needs the --height"},
      {d + "--side 1e4000", "--side takes how far to one side"},
      {d + "--box 0", "--box takes the box's width (above 0)"},
      {d + "--ceiling 0", "--ceiling takes the ceiling's height"},
      {d + "--height 3 --ceiling 2", "the target is not below the ceiling"},
      {d + "--zone -1", "--zone takes the hit zone's half-width"},
      {d + "--zone 0.2", "--zone and --score judge the throws' scatter"},
      {d + "--scatter 0.1 --score falling:1", "--score takes falling:BASE:PER"},
      {d + "--scatter 0.1 --score table:", "--score takes"},
      {d + "--scatter 0.1 --score table:0.1=x", "--score takes"},
      {d + "--scatter 0.1 --score falling:-1:2", "--score: a scoring rule's numbers are not 0"},
      {d + "--scatter 0.1 --score table:-1=2", "--score: a table's misses are not 0 or more"},
      {d + "--scatter 0.1 --score distance:1e4000", "--score takes"},
      {d + "--scatter 0.1 --best-of 2/3", "--best-of needs the --score"},
      {d + "--scatter 0.1 --score falling:1:1 --best-of 3/2", "--best-of takes K/N"},
      {d + "--scatter -1", "--scatter takes the throws' standard deviation"},
      {d + "--height 0.5 --as-animated", "--height is met on the converged throw"},
      {d + "--from pivot --shard 1/2", "a shard's rows do not carry --scatter"},
  };
  for (const TCase& c : cases) {
    const TRunResult run = VelmoraRun(kChart + c.Args + " " + SampleArg());
    EXPECT_EQ(run.status, 2) << c.Args;
    EXPECT_EQ(run.out, "") << c.Args;
    EXPECT_NE(run.err.find(c.Said), std::string::npos) << run.err << " (expected: " << c.Said << ")";
  }
  for (const char* alone : {"--summary --height 1", "--summary --score falling:1:1"}) {
    const TRunResult run = VelmoraRun(std::string(alone) + " " + SampleArg());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("need --chart"), std::string::npos) << run.err;
  }
  const TRunResult scatter = VelmoraRun("--summary --scatter 0.1 " + SampleArg());
  EXPECT_NE(scatter.err.find("--scatter needs --spread, --most-reliable or --chart"),
            std::string::npos)
      << scatter.err;
}

// Without a tolerance, every throw of the spread is the nominal one moved
// by the scatter's normal draw: its range's standard deviation is the
// scatter's, and a share of the range scales with it.
TEST(VelmoraRunEvent, TheScatterWidensASpreadByItsOwnSd) {
  const TRunResult plain = VelmoraRun("--format=json --spread 2000 " + SampleArg());
  const TRunResult wide = VelmoraRun("--format=json --spread 2000 --scatter 0.1 " + SampleArg());
  const TRunResult share = VelmoraRun("--format=json --spread 2000 --scatter 1% " + SampleArg());
  ASSERT_EQ(wide.status, 0) << wide.err;
  auto range = [](const TRunResult& r) { return nlohmann::json::parse(r.out)["range"]; };
  EXPECT_EQ(range(plain)["sd"].get<double>(), 0);
  EXPECT_NEAR(range(wide)["sd"].get<double>(), 0.1, 0.1 * 4 / std::sqrt(2 * 2000.0));
  const double mean = range(plain)["mean"].get<double>();
  EXPECT_NEAR(range(share)["sd"].get<double>(), 0.01 * mean, 0.01 * mean * 4 / std::sqrt(4000.0));
  EXPECT_NEAR(range(wide)["mean"].get<double>(), mean, 4 * 0.1 / std::sqrt(2000.0));
}

// The scatter is drawn after the tolerances from each throw's stream: the
// tolerances' draws are those of the spread without it.
TEST(VelmoraRunEvent, TheScatterLeavesTheTolerancesDrawsAsTheyWere) {
  TSpreadStudy study;
  study.Text = ReadAll(Sample("Sample.cat"));
  study.Tolerances = {{{"Geometry", "Final Angle"}, TToleranceKind::Normal, 0.5L}};
  const std::vector<TSpreadThrow> plain = SpreadThrows(study, 50);
  study.Scatter = TThrowScatter{TScatterKind::Absolute, 0.1L};
  const std::vector<TSpreadThrow> wide = SpreadThrows(study, 50);
  size_t moved = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].Values, wide[i].Values);
    moved += *plain[i].Summary->Range != *wide[i].Summary->Range;
    EXPECT_NEAR(static_cast<double>(*wide[i].Summary->LandingX - *plain[i].Summary->LandingX),
                static_cast<double>(*wide[i].Summary->Range - *plain[i].Summary->Range), 1e-12);
  }
  EXPECT_EQ(moved, plain.size());
}

}  // namespace
