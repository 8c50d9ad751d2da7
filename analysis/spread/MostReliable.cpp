#include "MostReliable.h"

#include <algorithm>
#include <boost/math/tools/roots.hpp>
#include <numeric>
#include <stdexcept>

#include "NumberText.h"
#include "StudyBase.h"

namespace velmora {
namespace {

constexpr long double kSearchTolerance = 1e-9L;  // of the interval

class TCandidates {
 public:
  TCandidates(const TSpreadStudy& study, const TCatapultKey& key, const TLandingZone& zone,
              uint64_t throws)
      : Study(study), Key(key), Zone(zone), Indices(throws) {
    std::iota(Indices.begin(), Indices.end(), uint64_t(0));
    Plain = study;
    Plain.Tolerances.clear();
  }

  // Empty when going() turned false before every throw was made.
  std::optional<TReliablePoint> At(long double value, const std::function<bool()>& going,
                                   TThrowFailures& failures) const {
    const std::vector<TSpreadThrow> throws = SpreadThrowsAt(
        Study, Key, value, Indices, [&](uint64_t, uint64_t) { return going(); });
    if (throws.size() < Indices.size()) return std::nullopt;
    const long double held = TStudyBase::AppliedValue(Key, value, Study.Separator);
    std::vector<TThrowOutcomes> outcomes;
    for (const TSpreadThrow& t : throws) {
      failures.Count(t.Error, [&] {
        return "throw " + std::to_string(t.Index) + " at " + Key.Name() + "=" + ShortestText(held);
      });
      outcomes.push_back(OutcomesOf(t));
    }
    return TReliablePoint{held, *SpreadStatisticsOf(outcomes, Zone).Hit};
  }

  // The range of the throw without deviations at value, if it lands.
  std::optional<long double> NominalRange(long double value) const {
    const uint64_t index = 0;
    const TSpreadThrow t = SpreadThrowsAt(Plain, Key, value, std::span(&index, 1)).front();
    return t.Summary ? t.Summary->Range : std::nullopt;
  }

  // The lowest value whose nominal throw lands on the centre: the first
  // crossing over a grid, refined to kSearchTolerance of the interval.
  std::optional<long double> NominalValue(long double lo, long double hi, int count) const {
    std::vector<long double> xs(count + 1);
    std::vector<std::optional<long double>> gs(count + 1);
    for (int i = 0; i <= count; ++i) {
      xs[i] = i == count ? hi : lo + (hi - lo) * i / count;
      if (const auto r = NominalRange(xs[i])) gs[i] = *r - Zone.Centre;
    }
    for (int i = 0; i < count; ++i) {
      if (!gs[i] || !gs[i + 1]) continue;
      if (*gs[i] == 0) return xs[i];
      if ((*gs[i] < 0) == (*gs[i + 1] < 0) && *gs[i + 1] != 0) continue;
      auto g = [&](long double x) {
        const auto r = NominalRange(x);
        if (!r) throw std::domain_error("no landing");
        return *r - Zone.Centre;
      };
      const long double width = kSearchTolerance * (hi - lo);
      try {
        boost::uintmax_t iterations = 200;
        const auto [a, b] = boost::math::tools::toms748_solve(
            g, xs[i], xs[i + 1], *gs[i], *gs[i + 1],
            [width](long double a, long double b) { return b - a <= width; }, iterations);
        return std::fabs(g(a)) <= std::fabs(g(b)) ? a : b;
      } catch (const std::domain_error&) {
        return std::fabs(*gs[i]) <= std::fabs(*gs[i + 1]) ? xs[i] : xs[i + 1];
      }
    }
    return std::nullopt;
  }

 private:
  const TSpreadStudy& Study;
  TSpreadStudy Plain;
  TCatapultKey Key;
  TLandingZone Zone;
  std::vector<uint64_t> Indices;
};

bool Better(const TReliablePoint& a, const TReliablePoint& b) {
  if (a.Hit.P != b.Hit.P) return a.Hit.P > b.Hit.P;
  return a.Value < b.Value;
}

}  // namespace

TMostReliable MostReliableSetting(const TSpreadStudy& study, const TCatapultKey& key,
                                  long double lo, long double hi, const TLandingZone& zone,
                                  uint64_t throws, int candidates) {
  return MostReliableSetting(study, key, lo, hi, zone, throws, candidates,
                             [](int, int) { return true; });
}

TMostReliable MostReliableSetting(const TSpreadStudy& study, const TCatapultKey& key,
                                  long double lo, long double hi, const TLandingZone& zone,
                                  uint64_t throws, int candidates,
                                  const std::function<bool(int done, int total)>& progress) {
  if (throws == 0 || candidates < 1) throw std::invalid_argument("no throws to judge by");
  const TCandidates judge(study, key, zone, throws);
  TMostReliable result;
  const int total = 2 * (candidates + 1) + 1;
  // Asked between the blocks of every candidate's throws too, so a stop is
  // never waited for long.
  auto going = [&] { return progress(static_cast<int>(result.Curve.size()), total); };
  // Each candidate's hit probability onto the curve; false once stopped.
  auto grid = [&](long double from, long double to) {
    for (int i = 0; i <= candidates; ++i) {
      const std::optional<TReliablePoint> point =
          judge.At(i == candidates ? to : from + (to - from) * i / candidates, going,
                   result.Failures);
      if (!point) return false;
      result.Curve.push_back(*point);
      if (!going()) return false;
    }
    return true;
  };
  auto finish = [&] {
    std::sort(result.Curve.begin(), result.Curve.end(),
              [](const TReliablePoint& a, const TReliablePoint& b) { return a.Value < b.Value; });
    result.Curve.erase(std::unique(result.Curve.begin(), result.Curve.end(),
                                   [](const TReliablePoint& a, const TReliablePoint& b) {
                                     return a.Value == b.Value;
                                   }),
                       result.Curve.end());
    if (!result.Curve.empty())
      result.Best = *std::min_element(result.Curve.begin(), result.Curve.end(), Better);
    return result;
  };
  if (!grid(lo, hi)) {
    result.Cancelled = true;
    return finish();
  }
  const TReliablePoint coarseBest =
      *std::min_element(result.Curve.begin(), result.Curve.end(), Better);
  // The two intervals around the best, once more as finely: a narrow peak
  // between two candidates is found.
  const long double step = (hi - lo) / candidates;
  if (!grid(std::max(lo, coarseBest.Value - step), std::min(hi, coarseBest.Value + step))) {
    result.Cancelled = true;
    return finish();
  }
  if (const std::optional<long double> nominal = judge.NominalValue(lo, hi, candidates)) {
    result.Nominal = judge.At(*nominal, going, result.Failures);
    if (!result.Nominal) {
      result.Cancelled = true;
      return finish();
    }
    result.Curve.push_back(*result.Nominal);
  }
  progress(total, total);
  return finish();
}

}  // namespace velmora
