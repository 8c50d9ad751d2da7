// The team's scatter from the fit's residuals: residuals that grow with the
// range are a share of it, even ones are a length, and too few throws say
// nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "ThrowScatter.h"

namespace velmora {
namespace {

// Throws measured at the ranges given, each off the prediction by its
// residual, with one fitted quantity.
TCalibration FitOf(const std::vector<long double>& ranges,
                   const std::vector<long double>& residuals) {
  TCalibration c;
  TFittedValue fitted;
  fitted.Key = {"Geometry", "Spring Constant"};
  c.Fit = {fitted};
  for (size_t i = 0; i < ranges.size(); ++i)
    c.Throws.push_back({static_cast<int>(i + 2),
                        {{"range", ranges[i], ranges[i] - residuals[i], std::nullopt, 0},
                         {"flight_time", 1, 1, std::nullopt, 0}}});
  return c;
}

const std::vector<long double> kRanges = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20};

TEST(ThrowScatter, ResidualsGrowingWithTheRangeAreAShareOfIt) {
  std::vector<long double> residuals;
  for (size_t i = 0; i < kRanges.size(); ++i) residuals.push_back((i % 2 ? 0.02L : -0.02L) * kRanges[i]);
  const std::optional<TScatterEvidence> e = ScatterOfThrows(FitOf(kRanges, residuals));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Throws, 10);
  EXPECT_EQ(e->Chosen.Kind, TScatterKind::Proportional);
  EXPECT_NEAR(static_cast<double>(e->Chosen.Value), 0.02 * std::sqrt(10.0 / 9), 1e-15);
  EXPECT_GT(e->ShareFit, e->AbsoluteFit);
  EXPECT_EQ(ScatterEvidenceText(*e, "m", '.'),
            "10 throws scatter 0.262 m (log-likelihood 8.9) or 2.11 % of the range (12.1): as "
            "2.11 % of the range");
}

TEST(ThrowScatter, EvenResidualsAreALength) {
  std::vector<long double> residuals;
  for (size_t i = 0; i < kRanges.size(); ++i) residuals.push_back(i % 2 ? 0.1L : -0.1L);
  const std::optional<TScatterEvidence> e = ScatterOfThrows(FitOf(kRanges, residuals));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Chosen.Kind, TScatterKind::Absolute);
  EXPECT_NEAR(static_cast<double>(e->Chosen.Value), 0.1 * std::sqrt(10.0 / 9), 1e-15);
}

TEST(ThrowScatter, TooFewThrowsSayNothing) {
  EXPECT_FALSE(ScatterOfThrows(FitOf({5}, {0.1L})));
  EXPECT_FALSE(ScatterOfThrows(FitOf({}, {})));
  // Two throws and one fitted quantity leave one to tell the scatter.
  EXPECT_TRUE(ScatterOfThrows(FitOf({5, 6}, {0.1L, -0.1L})));
}

}  // namespace
}  // namespace velmora
