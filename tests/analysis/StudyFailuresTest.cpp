// What a study does with throws that fail: a throw out of memory ends the
// study, never counted as a throw that failed; a chart counts the throws
// that failed, so a cell left empty beside them is not taken for one out of
// reach.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "Calibration.h"
#include "ConvergedThrow.h"
#include "KeySweep.h"
#include "MathError.h"
#include "SettingChart.h"
#include "Spread.h"
#include "StudyBase.h"

namespace velmora {
namespace {

const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ThrowError, IsAFaultOrNoFlightAndNeverMemory) {
  EXPECT_EQ(ThrowErrorOf([] {}), "");
  EXPECT_EQ(ThrowErrorOf([] { throw EMathError(EMathError::Kind::Overflow); }), "Floating point overflow");
  EXPECT_EQ(ThrowErrorOf([] { throw std::invalid_argument("no flight"); }), "no flight");
  EXPECT_THROW(ThrowErrorOf([] { throw std::bad_alloc(); }), std::bad_alloc);
}

// One throw of many cannot get its memory: the study ends there, on every
// core, rather than summing up the others as though it had failed.
TEST(StudyOutOfMemory, EndsASpread) {
  TSpreadStudy study;
  study.Text = SampleText();
  study.Tolerances = {{kFinalAngle, TToleranceKind::Normal, 1}};
  study.Thrower = [](TSetupValues& page) {
    if (page.EntryValue(TEntry::FinalAngle) > 47) throw std::bad_alloc();
    return ConvergedSummary(page);
  };
  EXPECT_THROW(SpreadThrows(study, 300), std::bad_alloc);
}

TEST(StudyOutOfMemory, EndsACalibration) {
  const TStudyBase base(SampleText(), '.');
  std::vector<TMeasuredThrow> throws;
  for (const long double angle : {40.0L, 50.0L, 60.0L}) {
    TMeasuredThrow t;
    t.Row = static_cast<int>(throws.size()) + 2;
    t.Settings = {{kFinalAngle, angle}};
    t.Outcomes = {{"range", 16, std::nullopt}};
    throws.push_back(t);
  }
  const TThrower thrower = [](TSetupValues& page) {
    if (page.EntryValue(TEntry::FinalAngle) > 55) throw std::bad_alloc();
    return ConvergedSummary(page);
  };
  EXPECT_THROW(Calibrate(base, throws, {{"Geometry", "Spring Constant"}}, thrower), std::bad_alloc);
}

TSettingChartStudy SmallChart(const std::string& text) {
  TSettingChartStudy study;
  study.Text = text;
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = {0.5L, 1};
  study.Targets = {12, 16};
  study.Vary = kFinalAngle;
  study.Lo = 10;
  study.Hi = 85;
  study.CoarseCount = 8;
  return study;
}

TEST(ChartFailures, CountEveryThrowAndNameTheFirstThatFailed) {
  const TSettingChart fine = MakeSettingChart(SmallChart(SampleText()));
  EXPECT_FALSE(fine.Failures.Any());
  // Two sweeps of nine throws, and each cell's refinement and range.
  EXPECT_GT(fine.Failures.Throws, 18u);
  EXPECT_FALSE(fine.Cells[0][0].OutOfReach());

  const TSettingChart failing =
      MakeSettingChart(SmallChart(WithKey(SampleText(), {"General", "Air Drag Coef"}, "1e300")));
  for (const auto& row : failing.Cells)
    for (const TChartCell& cell : row) EXPECT_TRUE(cell.OutOfReach());
  EXPECT_EQ(failing.Failures.Throws, 18u);
  EXPECT_EQ(failing.Failures.Failed, 18u);
  EXPECT_EQ(failing.Failures.First,
            "the throw at Geometry/Projectile Mass=0.5, Geometry/Final Angle=10");
  EXPECT_EQ(failing.Failures.FirstError, "Floating point overflow");
  EXPECT_EQ(FailuresText(failing.Failures),
            "18 of 18 throws failed, the throw at Geometry/Projectile Mass=0.5, Geometry/Final "
            "Angle=10 with \"Floating point overflow\"");
}

}  // namespace
}  // namespace velmora
