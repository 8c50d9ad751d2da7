// The planned throws are worth making: eight of them calibrate the
// catapult so that it predicts over the span at least as well as ten
// evenly spaced ones, by the fit's own standard errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "ConvergedThrow.h"
#include "ThrowPlan.h"

namespace velmora {
namespace {

const TCatapultKey kSpringK{"Geometry", "Spring Constant"};
const TCatapultKey kDrag{"General", "Air Drag Coef"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};
const TThrower kConverged = [](TSetupValues& page) { return ConvergedSummary(page); };

TStudyBase Sample() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return TStudyBase(text.str(), '.');
}

// Throws at the angles by the catapult itself, range measured with a
// decimetre's sd; the mean standard error of the fitted catapult's range
// over 30 to 80 degrees.
long double MeanError(const TStudyBase& base, const std::vector<long double>& angles) {
  std::vector<TMeasuredThrow> throws;
  for (long double a : angles) {
    const TKeyOverride at[] = {{kFinalAngle, a}};
    TSetupValues page = base.With(at);
    throws.push_back({static_cast<int>(throws.size()) + 2,
                      {{kFinalAngle, a}},
                      {{"range", *ConvergedSummary(page).Range, 0.1L}}});
  }
  const TCalibration fit = Calibrate(base, throws, {kSpringK, kDrag}, kConverged);
  long double sum = 0;
  int count = 0;
  for (long double a = 30; a <= 80; a += 2.5L, ++count) {
    const std::vector<TKeyOverride> at{{kFinalAngle, a}};
    const std::optional<TPrediction> p = Predict(base, fit, at, "range", kConverged);
    sum += *p->Sigma * *p->Sigma;
  }
  return std::sqrt(sum / count);
}

TEST(ThrowPlan, EightPlannedThrowsPredictAsWellAsTenEvenlySpaced) {
  const TStudyBase base = Sample();
  TPlanStudy study;
  study.Fit = {kSpringK, kDrag};
  study.Setting = kFinalAngle;
  study.Lo = 30;
  study.Hi = 80;
  study.Count = 8;
  const std::vector<TPlannedThrow> plan = PlanThrows(base, study, kConverged);
  ASSERT_EQ(plan.size(), 8u);
  std::vector<long double> planned;
  for (const TPlannedThrow& t : plan) {
    EXPECT_GE(t.Setting, 30);
    EXPECT_LE(t.Setting, 80);
    planned.push_back(t.Setting);
  }
  // One throw cannot tell two quantities; each further one helps.
  EXPECT_FALSE(plan[0].Error);
  ASSERT_TRUE(plan[1].Error);
  for (size_t i = 2; i < plan.size(); ++i) EXPECT_LE(*plan[i].Error, *plan[i - 1].Error);
  std::vector<long double> even;
  for (int i = 0; i < 10; ++i) even.push_back(30 + 50.0L * i / 9);
  EXPECT_LE(MeanError(base, planned), MeanError(base, even));
}

TEST(ThrowPlan, APlanThatCannotBeMadeIsRefused) {
  TPlanStudy study;
  study.Fit = {kSpringK};
  study.Setting = kFinalAngle;
  study.Lo = 50;
  study.Hi = 40;
  EXPECT_THROW(PlanThrows(Sample(), study, kConverged), std::invalid_argument);
  study.Hi = 60;
  study.Count = 0;
  EXPECT_THROW(PlanThrows(Sample(), study, kConverged), std::invalid_argument);
}

}  // namespace
}  // namespace velmora
