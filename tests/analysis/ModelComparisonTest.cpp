// The ranking of the sets of quantities to fit is what a user acts on: on
// throws made by a known catapult with noise, the set that made them wins,
// against fewer quantities (which cannot follow the throws) and more
// (which follow the noise).
#include <gtest/gtest.h>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <fstream>
#include <sstream>

#include "ConvergedThrow.h"
#include "ModelComparison.h"

namespace velmora {
namespace {

const TCatapultKey kSpringK{"Geometry", "Spring Constant"};
const TCatapultKey kDrag{"General", "Air Drag Coef"};
const TCatapultKey kBeamMass{"Geometry", "Beam Mass"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

const TThrower kConverged = [](TSetupValues& page) { return ConvergedSummary(page); };

TStudyBase Sample() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return TStudyBase(text.str(), '.');
}

// The range at eight final angles from the catapult with truth, each with
// a centimetre of noise, and said so.
std::vector<TMeasuredThrow> Thrown(const TStudyBase& base, const std::vector<TKeyOverride>& truth,
                                   uint32_t seed) {
  boost::random::mt19937 random(seed);
  boost::random::normal_distribution<double> normal;
  std::vector<TMeasuredThrow> throws;
  for (long double angle = 30; angle <= 80; angle += 50.0L / 7) {
    std::vector<TKeyOverride> real = truth;
    real.push_back({kFinalAngle, angle});
    TSetupValues page = base.With(real);
    const long double range = *ConvergedSummary(page).Range;
    throws.push_back({static_cast<int>(throws.size()) + 2,
                      {{kFinalAngle, angle}},
                      {{"range", range + 0.01L * normal(random), 0.01L}}});
  }
  return throws;
}

std::string Best(const std::vector<TModelScore>& scores) {
  return scores.empty() ? "" : ModelName(scores.front());
}

// Over five seeds of noise: a drag the throws need wins every time; a
// drag they do not need loses at least four times in five (by chance a
// second quantity may follow the noise well enough).
TEST(ModelComparison, TheSetThatMadeTheThrowsWins) {
  const TStudyBase base = Sample();
  struct TCase {
    std::vector<TKeyOverride> Truth;
    std::string Wins;
    int AtLeast;
  };
  // Sample.cat has a spring of 30 and drag 0.05.
  const TCase cases[] = {
      {{{kSpringK, 37}, {kDrag, 0.09L}}, "Spring K + Drag", 5},
      {{{kSpringK, 37}}, "Spring K", 4},
  };
  for (const TCase& c : cases) {
    int wins = 0;
    std::string tables;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
      const std::vector<TModelScore> scores =
          CompareModels(base, Thrown(base, c.Truth, seed), {{kSpringK}, {kDrag}}, kConverged);
      ASSERT_EQ(scores.size(), 3u);
      wins += Best(scores) == c.Wins;
      tables += "seed " + std::to_string(seed) + ":";
      for (const TModelScore& s : scores) {
        EXPECT_TRUE(s.Refused.empty()) << s.Refused;
        ASSERT_TRUE(s.LeaveOneOut) << ModelName(s);
        EXPECT_TRUE(s.Aicc) << ModelName(s);
        tables += " " + ModelName(s) + " " + std::to_string(static_cast<double>(*s.LeaveOneOut));
      }
      tables += "\n";
      // After the best, the others by how well they predict.
      EXPECT_LE(*scores[1].LeaveOneOut, *scores[2].LeaveOneOut);
    }
    EXPECT_GE(wins, c.AtLeast) << c.Wins << "\n" << tables;
  }
}

TEST(ModelComparison, TooManyQuantitiesAreRefused) {
  const std::vector<TFitQuantity> seven(7, TFitQuantity{kSpringK});
  EXPECT_THROW(CompareModels(Sample(), {}, seven, kConverged), std::invalid_argument);
  EXPECT_THROW(CompareModels(Sample(), {}, {}, kConverged), std::invalid_argument);
}

}  // namespace
}  // namespace velmora
