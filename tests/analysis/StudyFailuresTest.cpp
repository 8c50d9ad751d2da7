// What a study does with throws that fail: a throw out of memory ends the
// study, never counted as a throw that failed.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "Calibration.h"
#include "ConvergedThrow.h"
#include "MathError.h"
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

}  // namespace
}  // namespace velmora
