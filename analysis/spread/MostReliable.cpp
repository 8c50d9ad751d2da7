#include "MostReliable.h"

#include <algorithm>
#include <boost/math/tools/roots.hpp>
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
      : Study(study), Key(key), Zone(zone), Throws(throws) {
    Plain = study;
    Plain.Tolerances.clear();
  }

  // The run looks for a stop between the blocks of the throws.
  TReliablePoint At(long double value, const TStudyWatch& run, TThrowFailures& failures) const {
    const long double held = TStudyBase::AppliedValue(Key, value, Study.Separator);
    const TKeyOverride fixed{Key, value};
    TSpreadAccumulator sums(Zone, 0);  // the hits alone
    const auto take = [&](const TSpreadBlock& block) {
      for (const TSpreadThrow& t : block.Throws) {
        failures.Count(t.Error, [&] {
          return "throw " + std::to_string(t.Index) + " at " + Key.Name() + "=" + ShortestText(held);
        });
        sums.Add(t.Outcomes);
      }
      return true;
    };
    StreamSpreadThrows(Study, std::span(&fixed, 1), TThrowIndices{0, 1, Throws}, {{}, take}, run);
    return TReliablePoint{held, *sums.Statistics().Hit};
  }

  // The range of the throw without deviations at value, if it lands.
  std::optional<long double> NominalRange(long double value, const TStudyWatch& run) const {
    const uint64_t index = 0;
    const TKeyOverride fixed{Key, value};
    const TSpreadThrow t =
        SpreadThrowsAt(Plain, std::span(&fixed, 1), std::span(&index, 1), run).front();
    return t.Summary ? t.Summary->Range : std::nullopt;
  }

  // The lowest value whose nominal throw lands on the centre: the first
  // crossing over a grid, refined to kSearchTolerance of the interval.
  std::optional<long double> NominalValue(long double lo, long double hi, int count,
                                          const TStudyWatch& run) const {
    std::vector<long double> xs(count + 1);
    std::vector<std::optional<long double>> gs(count + 1);
    for (int i = 0; i <= count; ++i) {
      xs[i] = i == count ? hi : lo + (hi - lo) * i / count;
      if (const auto r = NominalRange(xs[i], run)) gs[i] = *r - Zone.Centre;
    }
    for (int i = 0; i < count; ++i) {
      if (!gs[i] || !gs[i + 1]) continue;
      if (*gs[i] == 0) return xs[i];
      if ((*gs[i] < 0) == (*gs[i + 1] < 0) && *gs[i + 1] != 0) continue;
      auto g = [&](long double x) {
        const auto r = NominalRange(x, run);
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
  uint64_t Throws;
};

bool Better(const TReliablePoint& a, const TReliablePoint& b) {
  if (a.Hit.P != b.Hit.P) return a.Hit.P > b.Hit.P;
  return a.Value < b.Value;
}

}  // namespace

TMostReliable MostReliableSetting(const TSpreadStudy& study, const TCatapultKey& key,
                                  long double lo, long double hi, const TLandingZone& zone,
                                  uint64_t throws, int candidates, const TStudyWatch& run) {
  if (throws == 0 || candidates < 1) throw std::invalid_argument("no throws to judge by");
  const TCandidates judge(study, key, zone, throws);
  TMostReliable result;
  const uint64_t total = 2 * (static_cast<uint64_t>(candidates) + 1) + 1;
  // Told between the blocks of every candidate's throws too, so a stop is
  // never waited for long.
  const TStudyWatch told(run.Stop, [&](uint64_t, uint64_t) {
    if (run.Progress) run.Progress(result.Curve.size(), total);
  });
  // Each candidate's hit probability onto the curve.
  auto grid = [&](long double from, long double to) {
    for (int i = 0; i <= candidates; ++i) {
      result.Curve.push_back(
          judge.At(i == candidates ? to : from + (to - from) * i / candidates, told,
                   result.Failures));
      told.Tell(0, 0);
    }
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
  grid(lo, hi);
  const TReliablePoint coarseBest =
      *std::min_element(result.Curve.begin(), result.Curve.end(), Better);
  // The two intervals around the best, once more as finely: a narrow peak
  // between two candidates is found.
  const long double step = (hi - lo) / candidates;
  grid(std::max(lo, coarseBest.Value - step), std::min(hi, coarseBest.Value + step));
  if (const std::optional<long double> nominal =
          judge.NominalValue(lo, hi, candidates, told)) {
    result.Nominal = judge.At(*nominal, told, result.Failures);
    result.Curve.push_back(*result.Nominal);
  }
  run.Tell(total, total);
  return finish();
}

}  // namespace velmora
