// What a fit cannot tell is said in words with the remedy: each case on a
// small made-up fit, and the coach's case (spring, drag and bearing
// friction from a handful of throws) on real ones.
#include <gtest/gtest.h>

#include "FitWarnings.h"

namespace velmora {
namespace {

const TCatapultKey kSpringK{"Geometry", "Spring Constant"};
const TCatapultKey kDrag{"General", "Air Drag Coef"};
const TCatapultKey kFriction{"Geometry", "Bearing Friction"};
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

// A fit of keys with the given correlations, each value 1 ± 0.1 from a
// start of 1, bounded below by 0, from throws at angles.
TCalibration Made(const std::vector<TCatapultKey>& keys,
                  const std::vector<std::vector<std::optional<long double>>>& correlation) {
  TCalibration c;
  for (const TCatapultKey& k : keys) c.Fit.push_back({k, 1, 1, 0.1L, true, 0, std::nullopt});
  for (const auto& row : correlation) {
    c.Correlation.emplace_back();
    for (const auto& r : row) c.Correlation.back().push_back(r);
  }
  return c;
}

std::vector<TMeasuredThrow> AtAngles(const std::vector<long double>& angles) {
  std::vector<TMeasuredThrow> throws;
  for (long double a : angles)
    throws.push_back({static_cast<int>(throws.size()) + 2, {{kFinalAngle, a}}, {{"range", 10, {}}}});
  return throws;
}

std::string Joined(const std::vector<std::string>& warnings) {
  std::string all;
  for (const std::string& w : warnings) all += w + "\n";
  return all;
}

TEST(FitWarnings, EachThingTheThrowsCannotTellIsSaidWithItsRemedy) {
  struct TCase {
    const char* What;
    TCalibration Fit;
    std::vector<long double> Angles;
    std::string Said;  // empty: nothing is said
  };
  TCalibration atBound = Made({kFriction}, {{1}});
  atBound.Fit[0].Start = 0.05L;
  atBound.Fit[0].Value = 7.9e-14L;
  atBound.Fit[0].Sigma = 5.3e4L;
  TCalibration largeError = Made({kSpringK}, {{1}});
  largeError.Fit[0].Sigma = 1.5L;
  TCalibration undetermined = Made({kSpringK, kDrag}, {{1, std::nullopt}, {std::nullopt, std::nullopt}});
  undetermined.Fit[1].Determined = false;
  undetermined.Fit[1].Sigma.reset();
  undetermined.Correlation[1][1].reset();
  const TCase cases[] = {
      {"apart", Made({kSpringK, kDrag}, {{1, 0.9L}, {0.9L, 1}}), {30, 50, 70}, ""},
      {"alike", Made({kSpringK, kFriction}, {{1, -0.973L}, {-0.973L, 1}}), {30, 50, 70},
       "Spring K and Bearing Friction cannot both be found from these throws: their effects are "
       "97 % alike. Fix one, or throw at settings further apart."},
      // No two alike, but the third nearly the other two together.
      {"three together",
       Made({kSpringK, kDrag, kFriction}, {{1, 0.9L, 0.94L}, {0.9L, 1, 0.7L}, {0.94L, 0.7L, 1}}),
       {30, 50, 70, 80},
       "Spring K cannot be found apart from Drag and Bearing Friction together: its effect is"},
      {"at its bound", atBound, {30, 50, 70},
       "Bearing Friction ended at its lower bound: these throws would take it further."},
      {"larger error", largeError, {30, 50, 70},
       "The standard error of Spring K is larger than its value: these throws hardly tell it."},
      {"undetermined", undetermined, {30, 50, 70},
       "Drag is not determined by these throws: they do not depend on it here."},
      {"one setting", Made({kSpringK}, {{1}}), {40, 40, 40},
       "The throws were made at 1 setting for 1 quantity: nothing is left to check the fit "
       "against. Throw at 2 or more different settings."},
      {"two for two", Made({kSpringK, kDrag}, {{1, 0}, {0, 1}}), {40, 60, 40},
       "The throws were made at 2 different settings for 2 quantities"},
  };
  for (const TCase& c : cases) {
    const std::string said = Joined(FitWarnings(c.Fit, AtAngles(c.Angles)));
    if (c.Said.empty()) EXPECT_EQ(said, "") << c.What;
    else EXPECT_NE(said.find(c.Said), std::string::npos) << c.What << "\n" << said;
  }
}

TEST(FitWarnings, AnEntryIsNamedByItsCaptionAndPage) {
  EXPECT_EQ(EntryCaptionAndPage(TEntry::BearingFriction),
            "Bearing Friction Coefficient (Setup \u2192 Advanced)");
  EXPECT_EQ(EntryCaptionAndPage(TEntry::SpringK),
            "Spring constant K (Setup \u2192 Catapult Specifications)");
  EXPECT_EQ(QuantityName(kDrag), "Drag");
}

}  // namespace
}  // namespace velmora
