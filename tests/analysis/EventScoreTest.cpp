// A setting's chance and expected score from its throws' misses: against
// the normal law's closed forms, a numerical integral of the points over
// the law, and the order statistics of best K of N worked by hand.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "EventScore.h"

namespace velmora {
namespace {

using boost::math::cdf;
using boost::math::pdf;
using TNormal = boost::math::normal_distribution<long double>;

TScoreRule Falling(long double base, long double per) {
  return {TScoreRule::TKind::Falling, base, per};
}

TEST(EventScore, TheChanceOfAHitIsTheNormalLawsWithinTheZone) {
  for (const long double mean : {0.0L, 0.1L, -0.4L})
    for (const long double sd : {0.05L, 0.3L}) {
      const TMissSet set{{mean}, 0, sd};
      const TNormal law(mean, sd);
      EXPECT_NEAR(static_cast<double>(HitChance(set, 0.25L)),
                  static_cast<double>(cdf(law, 0.25L) - cdf(law, -0.25L)), 1e-15);
    }
  // A throw that failed misses; the zone's edges hold.
  const TMissSet edges{{0.25L, -0.25L, 0.25L * (1 + 1e-15L)}, 1, 0};
  EXPECT_EQ(HitChance(edges, 0.25L), 0.5L);
  EXPECT_EQ(HitChance(TMissSet{}, 0.25L), 0);
}

// Base - per |m| floored at 0 over N(0, sd): with a = base / per,
// base (2 Phi(a/sd) - 1) - 2 per sd (phi(0) - phi(a/sd)).
TEST(EventScore, AFallingRulesExpectedScoreIsItsClosedForm) {
  const TNormal unit;
  for (const long double sd : {0.01L, 0.1L, 1.0L}) {
    const long double base = 100, per = 200, a = base / per;
    const long double closed = base * (2 * cdf(unit, a / sd) - 1) -
                               2 * per * sd * (pdf(unit, 0) - pdf(unit, a / sd));
    EXPECT_NEAR(static_cast<double>(ExpectedScore({{0}, 0, sd}, Falling(base, per), 10, 0)),
                static_cast<double>(closed), 1e-12 * 100)
        << sd;
  }
}

// Any rule over a normal law off the centre: against Simpson's rule on the
// points themselves (whose steps it takes to some 1e-4).
TEST(EventScore, ExpectedScoresAreTheIntegralOfThePointsOverTheLaw) {
  TScoreRule distance{TScoreRule::TKind::Distance, 0, 100, 50};
  TScoreRule table{TScoreRule::TKind::Table};
  table.Bands = {{0.1L, 0.2L, 10}, {0.5L, 0.3L, 4}, {1, 1, 1}};
  for (const TScoreRule& rule : {Falling(10, 4), distance, table})
    for (const long double mean : {0.0L, 0.15L, -0.3L}) {
      const long double sd = 0.2L, D = 3, half = 0.1L;
      const TNormal law(mean, sd);
      const int n = 200000;
      const long double lo = mean - 10 * sd, h = 20 * sd / n;
      long double sum = 0;
      for (int i = 0; i <= n; ++i) {
        const long double m = lo + i * h;
        const long double w = i == 0 || i == n ? 1 : (i % 2 ? 4 : 2);
        sum += w * ThrowPoints(rule, D, half, m) * pdf(law, m);
      }
      EXPECT_NEAR(static_cast<double>(ExpectedScore({{mean}, 0, sd}, rule, D, half)),
                  static_cast<double>(sum * h / 3), 1e-3)
          << static_cast<int>(rule.Kind) << " " << static_cast<double>(mean);
    }
}

TEST(EventScore, TheBestOfSeveralThrowsIsTheirOrderStatistics) {
  TScoreRule rule;
  rule.Kind = TScoreRule::TKind::Table;
  rule.Bands = {{0.1L, 0.1L, 10}};
  // Half the throws score 10, half nothing.
  const TMissSet set{{0, 1}, 0, 0};
  struct TCase {
    int K, N;
    long double Expected;
  };
  for (const TCase& c : {TCase{0, 0, 5}, TCase{1, 1, 5}, TCase{1, 2, 7.5L}, TCase{2, 2, 10},
                         TCase{2, 3, 10 * 0.5L + 10 * 0.875L}}) {
    rule.BestK = c.K;
    rule.OfN = c.N;
    EXPECT_NEAR(static_cast<double>(ExpectedScore(set, rule, 5, 0)),
                static_cast<double>(c.Expected), 1e-12)
        << c.K << " of " << c.N;
  }
  // A failed throw scores nothing: one of two.
  rule.BestK = rule.OfN = 1;
  EXPECT_NEAR(static_cast<double>(ExpectedScore({{0}, 1, 0}, rule, 5, 0)), 5, 1e-12);
}

TEST(EventScore, TheBestOffsetLeansTowardsTheSideTheRuleForgives) {
  TScoreRule rule;
  rule.Kind = TScoreRule::TKind::Table;
  rule.Bands = {{0.05L, 0.5L, 10}};
  const TMissSet set{{0}, 0, 0.2L};
  const TBestOffset best = BestScoreOffset(set, rule, 5, 0);
  EXPECT_GT(best.Offset, 0.1L);
  EXPECT_GT(best.Score, ExpectedScore(set, rule, 5, 0));
  EXPECT_NEAR(static_cast<double>(best.Score),
              static_cast<double>(ExpectedScore(set, rule, 5, 0, best.Offset)), 1e-15);
  // Symmetric, the centre is best.
  EXPECT_NEAR(static_cast<double>(BestScoreOffset(set, Falling(10, 4), 5, 0).Offset), 0, 1e-6);
}

TEST(EventScore, ABadRuleIsNamed) {
  TScoreRule negative = Falling(-1, 2), empty{TScoreRule::TKind::Table}, best = Falling(1, 1);
  best.BestK = 3;
  best.OfN = 2;
  EXPECT_NE(ScoreRuleError(negative).find("not 0 or more"), std::string::npos);
  EXPECT_NE(ScoreRuleError(empty).find("no row"), std::string::npos);
  EXPECT_NE(ScoreRuleError(best).find("1 <= K <= N"), std::string::npos);
  EXPECT_EQ(ScoreRuleError(Falling(1, 1)), "");
}

TEST(EventScore, ATablesBandsReadAsTheUserWritesThem) {
  const auto bands = ScoreBandsOf("0.05/0.5=10, 1=2", '.');
  ASSERT_TRUE(bands);
  ASSERT_EQ(bands->size(), 2u);
  EXPECT_EQ((*bands)[0].Short, 0.05L);
  EXPECT_EQ((*bands)[0].Long, 0.5L);
  EXPECT_EQ((*bands)[0].Points, 10);
  EXPECT_EQ((*bands)[1].Short, 1);
  EXPECT_EQ((*bands)[1].Long, 1);
  // With a decimal comma the bands part at semicolons.
  const auto comma = ScoreBandsOf("0,05/0,5=10;1=2,5", ',');
  ASSERT_TRUE(comma);
  EXPECT_EQ((*comma)[1].Points, 2.5L);
  for (const char* bad : {"", "0.1", "0.1=", "0.1=1,", "x=1", "0.1/=1", "1e4000=1"})
    EXPECT_FALSE(ScoreBandsOf(bad, '.')) << bad;
}

TEST(EventScore, AProportionalScatterGrowsWithTheDistance) {
  EXPECT_NEAR(static_cast<double>(TThrowScatter{TScatterKind::Proportional, 0.02L}.SdAt(-10)), 0.2,
              1e-15);
  EXPECT_EQ((TThrowScatter{TScatterKind::Absolute, 0.1L}.SdAt(10)), 0.1L);
}

}  // namespace
}  // namespace velmora
