// A standard error means what it says: throws from a known catapult, with
// noise of a known sd drawn afresh from each of 200 seeds, fitted each
// time; the truth lies within one standard error of the fitted value about
// 68 % of the time and within two about 95 %.
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <cmath>
#include <fstream>
#include <sstream>

#include "Calibration.h"
#include "ConvergedThrow.h"

namespace velmora {
namespace {

const TCatapultKey kSpringK{"Geometry", "Spring Constant"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

TEST(FitCoverage, TheTruthLiesWithinOneSigmaAbout68PercentOfTheTimeAndTwoAbout95) {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const TStudyBase base(text.str(), '.');
  const TThrower thrower = [](TSetupValues& page) { return ConvergedSummary(page); };
  constexpr long double kTruth = 37, kSd = 0.05L;
  std::vector<TMeasuredThrow> exact;
  for (long double angle : {35.0L, 50.0L, 65.0L, 80.0L}) {
    const TKeyOverride real[] = {{kSpringK, kTruth}, {kFinalAngle, angle}};
    TSetupValues page = base.With(real);
    exact.push_back({static_cast<int>(exact.size()) + 2,
                     {{kFinalAngle, angle}},
                     {{"range", *ConvergedSummary(page).Range, kSd}}});
  }
  constexpr int kSeeds = 200;
  int withinOne = 0, withinTwo = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    boost::random::mt19937 random(seed);
    boost::random::normal_distribution<double> normal;
    std::vector<TMeasuredThrow> noisy = exact;
    for (TMeasuredThrow& t : noisy) t.Outcomes[0].Value += kSd * normal(random);
    const TCalibration fit = Calibrate(base, noisy, {kSpringK}, thrower);
    ASSERT_TRUE(fit.Converged) << seed;
    ASSERT_TRUE(fit.Fit[0].Sigma) << seed;
    const long double off = std::fabs(fit.Fit[0].Value - kTruth) / *fit.Fit[0].Sigma;
    withinOne += off <= 1;
    withinTwo += off <= 2;
  }
  // Two and a half binomial standard deviations either side.
  EXPECT_NEAR(withinOne / double(kSeeds), 0.683, 0.083) << withinOne;
  EXPECT_NEAR(withinTwo / double(kSeeds), 0.954, 0.037) << withinTwo;
}

}  // namespace
}  // namespace velmora
