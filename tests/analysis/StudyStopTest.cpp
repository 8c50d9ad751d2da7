// A stop reaches every throw of a study: none starts after it, and a throw
// under way ends within a step or a sample, whichever throw the study makes.
// One thread, so the throws come one after another and the count is exact.
#include <numeric>
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <fstream>
#include <sstream>
#include <stop_token>

#include "Calibration.h"
#include "ConvergedThrow.h"
#include "Spread.h"
#include "StudyBase.h"
#include "StudyStop.h"

namespace velmora {
namespace {

const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Throws as inner does, asks for the stop at its stopAt-th throw, and
// counts the throws begun after the stop that still gave a summary: work
// done after the stop.
struct TCountingThrower {
  std::stop_source Source;
  int Calls = 0, StopAt = 10, DoneAfterStop = 0;

  TThrower Of(const TThrower& inner) {
    return [this, inner](TSetupValues& page) {
      const bool late = Source.stop_requested();
      if (++Calls == StopAt) Source.request_stop();
      const TThrowSummary summary = inner(page);
      DoneAfterStop += late;
      return summary;
    };
  }
};

TEST(SpreadStop, NoThrowStartsAfterTheStop) {
  TCountingThrower counting;
  TSpreadStudy study;
  study.Text = SampleText();
  study.Tolerances = {{kFinalAngle, TToleranceKind::Normal, 1}};
  study.Thrower = counting.Of(ConvergedSpreadSummary);
  std::vector<uint64_t> indices(1000);
  std::iota(indices.begin(), indices.end(), uint64_t{0});
  tbb::task_arena one(1);
  one.execute([&] {
    EXPECT_THROW(SpreadThrows(study, indices, counting.Source.get_token()), TStudyStopped);
  });
  EXPECT_EQ(counting.Calls, counting.StopAt);
}

// The measured throws' fit, its throws as animated or converged: a stop in
// the middle of one of the solver's evaluations ends it there.
TEST(CalibrationStop, EndsWithinTheSolversStep) {
  const TStudyBase base(SampleText(), '.');
  std::vector<TMeasuredThrow> throws;
  for (int i = 0; i < 100; ++i) {
    TMeasuredThrow t;
    t.Row = i + 2;
    t.Settings = {{kFinalAngle, 30 + 0.25L * i}};
    t.Outcomes = {{"range", 16, std::nullopt}};
    throws.push_back(t);
  }
  for (const TThrowKind kind : {TThrowKind::Specified, TThrowKind::Converged}) {
    SCOPED_TRACE(kind == TThrowKind::Specified ? "as animated" : "converged");
    TCountingThrower counting;
    // Past the start's answers and covariance: inside the solver's steps.
    counting.StopAt = 1000;
    const TThrower thrower = counting.Of(StudyThrower(kind, counting.Source.get_token()));
    tbb::task_arena one(1);
    one.execute([&] {
      EXPECT_THROW(Calibrate(base, throws, {{"Geometry", "Spring Constant"}}, thrower),
                   TStudyStopped);
    });
    EXPECT_EQ(counting.DoneAfterStop, 0);
    // The throw that asked for the stop ends at it, and nothing after it.
    EXPECT_EQ(counting.Calls, counting.StopAt);
  }
}

}  // namespace
}  // namespace velmora
