#include "EventScore.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/tools/minima.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "FloatText.h"

namespace velmora {
namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
// The slices of a normal law a scattered throw's points are taken at.
constexpr int kSlices = 64;

long double Phi(long double x) { return std::erfc(-x / std::numbers::sqrt2_v<long double>) / 2; }
long double Density(long double x) {
  return std::isinf(x) ? 0 : std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi_v<long double>);
}

// The rule as pieces a + b·m on [From, To], added where they overlap; a
// miss outside every piece scores nothing. Edges carry no weight under a
// normal law, so they need not be told apart here.
struct TPiece {
  long double From, To, A, B;
};

std::vector<TPiece> TablePieces(const TScoreRule& rule) {
  // The first band that holds a miss counts: the bands' edges cut the line
  // into stretches, each scored by the first band holding its middle.
  std::vector<long double> edges;
  for (const TScoreRule::TBand& b : rule.Bands) {
    edges.push_back(-b.Short);
    edges.push_back(b.Long);
  }
  std::sort(edges.begin(), edges.end());
  std::vector<TPiece> pieces;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const long double mid = (edges[i] + edges[i + 1]) / 2;
    for (const TScoreRule::TBand& b : rule.Bands)
      if (-b.Short <= mid && mid <= b.Long) {
        pieces.push_back({edges[i], edges[i + 1], b.Points, 0});
        break;
      }
  }
  return pieces;
}

// A falling line top - per·|m| down to 0 either side of the centre.
void AddRamp(std::vector<TPiece>& pieces, long double top, long double per) {
  if (per == 0) {
    if (top > 0) pieces.push_back({-kInf, kInf, top, 0});
    return;
  }
  if (top <= 0) return;
  pieces.push_back({-top / per, 0, top, per});
  pieces.push_back({0, top / per, top, -per});
}

std::vector<TPiece> Pieces(const TScoreRule& rule, long double D, long double halfWidth) {
  std::vector<TPiece> pieces;
  switch (rule.Kind) {
    case TScoreRule::TKind::Falling:
      AddRamp(pieces, rule.Base, rule.PerUnit);
      break;
    case TScoreRule::TKind::Distance:
      AddRamp(pieces, rule.PerUnit * D, rule.PerUnit);
      if (rule.Bonus != 0) pieces.push_back({-halfWidth, halfWidth, rule.Bonus, 0});
      break;
    case TScoreRule::TKind::Table:
      pieces = TablePieces(rule);
      break;
  }
  return pieces;
}

// The expected points of one throw whose miss is normal about mean with
// standard deviation sd > 0.
long double NormalPoints(const std::vector<TPiece>& pieces, long double mean, long double sd) {
  long double sum = 0;
  for (const TPiece& p : pieces) {
    const long double u = (p.From - mean) / sd, v = (p.To - mean) / sd;
    const long double mass = Phi(v) - Phi(u);
    sum += p.A * mass + p.B * (mean * mass + sd * (Density(u) - Density(v)));
  }
  return sum;
}

// One throw's points as equally likely values: each landed throw's own,
// or with a scatter the points at the middles of equal slices of its law.
std::vector<long double> PointValues(const TMissSet& set, const TScoreRule& rule, long double D,
                                     long double halfWidth, long double offset) {
  static const std::vector<long double> middles = [] {
    const boost::math::normal_distribution<long double> unit;
    std::vector<long double> z;
    for (int j = 0; j < kSlices; ++j) z.push_back(boost::math::quantile(unit, (j + 0.5L) / kSlices));
    return z;
  }();
  std::vector<long double> values;
  for (const long double m : set.Misses)
    for (const long double z : middles)
      values.push_back(ThrowPoints(rule, D, halfWidth, m + offset + set.Sd * z));
  values.insert(values.end(), set.Failed * kSlices, 0.0L);
  std::sort(values.begin(), values.end());
  return values;
}

// The expected sum of the best k of n draws from count sorted equally
// likely values, as a weight for each: the j-th least of n is at most the
// i-th value with the chance that at least j of n fall at or below it.
std::vector<long double> BestOfWeights(size_t count, int k, int n) {
  std::vector<long double> weights(count, 0);
  for (int j = n - k + 1; j <= n; ++j) {
    long double below = 0;
    for (size_t i = 0; i < count; ++i) {
      const long double F = static_cast<long double>(i + 1) / count;
      const long double atMost = F >= 1 ? 1 : boost::math::ibeta<long double>(j, n - j + 1, F);
      weights[i] += atMost - below;
      below = atMost;
    }
  }
  return weights;
}

long double Weighted(const std::vector<long double>& values, const std::vector<long double>& weights) {
  long double sum = 0;
  for (size_t i = 0; i < values.size(); ++i) sum += values[i] * weights[i];
  return sum;
}

size_t ValueCount(const TMissSet& set) { return (set.Misses.size() + set.Failed) * kSlices; }

// How far off the centre the rule still gives points.
long double Reach(const TScoreRule& rule, long double D, long double halfWidth) {
  switch (rule.Kind) {
    case TScoreRule::TKind::Falling:
      return rule.PerUnit > 0 ? rule.Base / rule.PerUnit : 0;
    case TScoreRule::TKind::Distance:
      return std::max(D, halfWidth);
    case TScoreRule::TKind::Table:
      break;
  }
  long double reach = 0;
  for (const TScoreRule::TBand& b : rule.Bands) reach = std::max({reach, b.Short, b.Long});
  return reach;
}

}  // namespace

std::optional<std::vector<TScoreRule::TBand>> ScoreBandsOf(std::string_view text,
                                                           char separator) {
  const char* between = separator == '.' ? ";," : ";";
  auto number = [&](std::string_view part) -> std::optional<long double> {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    const std::optional<long double> n = ParseFloat(part, separator);
    if (!n || !std::isfinite(*n) || std::fabs(*n) > std::numeric_limits<double>::max())
      return std::nullopt;
    return n;
  };
  std::vector<TScoreRule::TBand> bands;
  for (;;) {
    const size_t end = text.find_first_of(between);
    const std::string_view band = text.substr(0, end);
    const size_t eq = band.find('='), slash = band.find('/');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::optional<long double> points = number(band.substr(eq + 1));
    const std::optional<long double> shortBy = number(band.substr(0, std::min(eq, slash)));
    const std::optional<long double> longBy =
        slash < eq ? number(band.substr(slash + 1, eq - slash - 1)) : shortBy;
    if (!points || !shortBy || !longBy) return std::nullopt;
    bands.push_back({*shortBy, *longBy, *points});
    if (end == std::string_view::npos) return bands;
    text = text.substr(end + 1);
  }
}

long double TThrowScatter::SdAt(long double distance) const {
  return Kind == TScatterKind::Absolute ? Value : Value * std::fabs(distance);
}

std::string ScoreRuleError(const TScoreRule& rule) {
  auto bad = [](long double v) { return !std::isfinite(v) || v < 0; };
  if (bad(rule.Base) || bad(rule.PerUnit) || bad(rule.Bonus))
    return "a scoring rule's numbers are not 0 or more";
  if (rule.Kind == TScoreRule::TKind::Table && rule.Bands.empty())
    return "a table of points has no row";
  for (const TScoreRule::TBand& b : rule.Bands)
    if (bad(b.Short) || bad(b.Long) || !std::isfinite(b.Points))
      return "a table's misses are not 0 or more";
  if (rule.BestK != 0 && (rule.BestK < 1 || rule.OfN < rule.BestK))
    return "best K of N needs 1 <= K <= N";
  return {};
}

long double ThrowPoints(const TScoreRule& rule, long double D, long double halfWidth,
                        long double m) {
  const long double miss = std::fabs(m);
  switch (rule.Kind) {
    case TScoreRule::TKind::Falling:
      return std::max(0.0L, rule.Base - rule.PerUnit * miss);
    case TScoreRule::TKind::Distance:
      return std::max(0.0L, rule.PerUnit * (D - miss)) + (miss <= halfWidth ? rule.Bonus : 0);
    case TScoreRule::TKind::Table:
      break;
  }
  for (const TScoreRule::TBand& b : rule.Bands)
    if (-b.Short <= m && m <= b.Long) return b.Points;
  return 0;
}

long double HitChance(const TMissSet& set, long double halfWidth, long double offset) {
  const size_t total = set.Misses.size() + set.Failed;
  if (total == 0) return 0;
  long double sum = 0;
  for (const long double miss : set.Misses) {
    const long double m = miss + offset;
    sum += set.Sd == 0 ? (std::fabs(m) <= halfWidth ? 1 : 0)
                       : Phi((halfWidth - m) / set.Sd) - Phi((-halfWidth - m) / set.Sd);
  }
  return sum / total;
}

long double ExpectedScore(const TMissSet& set, const TScoreRule& rule, long double D,
                          long double halfWidth, long double offset) {
  const size_t total = set.Misses.size() + set.Failed;
  if (total == 0) return 0;
  if (rule.BestK > 0)
    return Weighted(PointValues(set, rule, D, halfWidth, offset),
                    BestOfWeights(ValueCount(set), rule.BestK, rule.OfN));
  const std::vector<TPiece> pieces = Pieces(rule, D, halfWidth);
  long double sum = 0;
  for (const long double m : set.Misses)
    sum += set.Sd == 0 ? ThrowPoints(rule, D, halfWidth, m + offset)
                       : NormalPoints(pieces, m + offset, set.Sd);
  return sum / total;
}

TBestOffset BestScoreOffset(const TMissSet& set, const TScoreRule& rule, long double D,
                            long double halfWidth) {
  long double spread = 0;
  for (const long double m : set.Misses) spread = std::max(spread, std::fabs(m));
  const long double reach = Reach(rule, D, halfWidth) + 4 * set.Sd + spread;
  // The best of several throws weighs the sorted points the same at every
  // offset.
  const std::vector<long double> weights =
      rule.BestK > 0 ? BestOfWeights(ValueCount(set), rule.BestK, rule.OfN)
                     : std::vector<long double>{};
  auto score = [&](long double offset) {
    if (rule.BestK > 0 && !set.Misses.empty())
      return Weighted(PointValues(set, rule, D, halfWidth, offset), weights);
    return ExpectedScore(set, rule, D, halfWidth, offset);
  };
  // A grid over every offset that can score finds the best hump; Brent's
  // search then climbs it between the grid's neighbours.
  constexpr int kSteps = 400;
  TBestOffset best{0, score(0)};
  const long double step = reach > 0 ? 2 * reach / kSteps : 0;
  for (int i = 0; step > 0 && i <= kSteps; ++i) {
    const long double offset = -reach + i * step;
    const long double s = score(offset);
    if (s > best.Score || (s == best.Score && std::fabs(offset) < std::fabs(best.Offset)))
      best = {offset, s};
  }
  if (step == 0) return best;
  boost::uintmax_t iterations = 100;
  const auto [offset, negative] = boost::math::tools::brent_find_minima(
      [&](long double x) { return -score(x); }, best.Offset - step, best.Offset + step,
      std::numeric_limits<double>::digits / 2, iterations);
  if (-negative > best.Score) best = {offset, -negative};
  return best;
}

}  // namespace velmora
