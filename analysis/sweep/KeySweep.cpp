#include "KeySweep.h"

#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

#include "ForEachIndex.h"
#include "MathError.h"

namespace velmora {
namespace {

constexpr long double kSearchTolerance = 1e-9L;  // of the interval

// The throw at one value: the full summary, or only what objective needs
// (the range change alone takes a second throw).
struct TProbe {
  long double Value = 0;
  std::optional<long double> Number;
};

// What a search throws: the kind of throw and the number it reads, until
// it is asked to stop.
struct TProbing {
  std::string Objective;
  TThrowKind Kind;
  std::stop_token Stop;
};

TProbe Probe(const TStudyBase& base, const TCatapultKey& key, long double value,
             const TProbing& probing) {
  const std::string& objective = probing.Objective;
  TProbe probe{value, std::nullopt};
  ThrowErrorOf([&] {
    probe.Value = TStudyBase::AppliedValue(key, value, base.Separator());
    TSetupValues setup = base.With(key, value);
    if (probing.Kind == TThrowKind::Converged) {
      probe.Number = SummaryNumber(ConvergedSummary(setup, probing.Stop), objective);
      return;
    }
    TStudyListener listener(probing.Stop);
    TCatapult thrown;
    thrown.Fire(setup, listener);
    const TThrowSummary s = objective == "range_change_at_double_rate"
                                ? AnalyseThrow(thrown, setup, listener)
                                : SummariseThrow(thrown);
    probe.Number = SummaryNumber(s, objective);
  });
  return probe;
}

// Larger is better; a throw without the number is worst of all.
long double Score(const TProbe& p, TGoal goal) {
  if (!p.Number) return -std::numeric_limits<long double>::infinity();
  return goal == TGoal::Maximise ? *p.Number : -*p.Number;
}

// Of two probes the better, and of equals the lower value, so the answer
// does not depend on the order the probes were made in.
const TProbe& Better(const TProbe& a, const TProbe& b, TGoal goal) {
  const long double sa = Score(a, goal), sb = Score(b, goal);
  if (sa != sb) return sa > sb ? a : b;
  return a.Value <= b.Value ? a : b;
}

std::vector<TProbe> CoarseSweep(const TStudyBase& base, const TCatapultKey& key, long double lo,
                                long double hi, const TProbing& objective, int count) {
  std::vector<TProbe> probes(count + 1);
  ForEachIndex(probes.size(), [&](size_t i) {
    const long double x = i == static_cast<size_t>(count) ? hi : lo + (hi - lo) * i / count;
    probes[i] = Probe(base, key, x, objective);
  });
  return probes;
}

// Each step keeps 0.618 of the interval, so 1e-9 of it takes 44 steps; an
// interval already narrow takes more to reach a width a fraction of its own.
constexpr int kMaxGoldenSteps = 200;

// The golden-section search over [a, b] to width, keeping the best probe
// it made. Written here rather than taken from Boost.Math: its Brent
// minimiser's tolerance is relative to the abscissa and capped at half the
// bits of the type, coarser than 1e-9 of an interval away from zero.
//
// Near the spacing of the numbers about a and b the inner points round
// onto each other or onto the ends and the interval stops shrinking: the
// search ends there, as it does after kMaxGoldenSteps.
TProbe GoldenSection(long double a, long double b, long double width, TGoal goal,
                     const std::function<TProbe(long double)>& probe) {
  const long double inv = (std::sqrt(5.0L) - 1) / 2;
  long double c = b - inv * (b - a), d = a + inv * (b - a);
  TProbe pc = probe(c), pd = probe(d);
  TProbe best = Better(pc, pd, goal);
  for (int step = 0; step < kMaxGoldenSteps && b - a > width; ++step) {
    const long double before = b - a;
    const bool left = Score(pc, goal) >= Score(pd, goal);
    if (left) {
      b = d;
      d = c;
      pd = pc;
      c = b - inv * (b - a);
    } else {
      a = c;
      c = d;
      pc = pd;
      d = a + inv * (b - a);
    }
    if (!(b - a < before) || !(a < c && c < d && d < b)) break;
    TProbe& made = left ? pc : pd;
    made = probe(left ? c : d);
    best = Better(best, made, goal);
  }
  return best;
}

}  // namespace

std::vector<long double> SweepValues(long double from, long double to, long double step,
                                     size_t maxCount) {
  if (!(step != 0) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step))
    return {};
  const long double steps = (to - from) / step;
  if (steps < 0) return {};
  // A last value a rounding short of to still counts.
  const long double count = std::floor(steps + 1e-9L) + 1;
  if (count > maxCount) throw std::length_error("more than " + std::to_string(maxCount) + " values");
  std::vector<long double> values(static_cast<size_t>(count));
  for (size_t i = 0; i < values.size(); ++i) values[i] = from + step * i;
  return values;
}

TSweepRow ThrowAt(const TStudyBase& base, const TCatapultKey& key, long double value,
                  TThrowKind kind, std::stop_token stop) {
  TSweepRow row;
  row.Value = value;
  row.Error = ThrowErrorOf([&] {
    row.Value = TStudyBase::AppliedValue(key, value, base.Separator());
    TSetupValues setup = base.With(key, value);
    row.Summary = SummaryOf(kind, setup, stop);
  });
  if (!row.Error.empty()) row.Summary.reset();
  return row;
}

std::vector<TSweepRow> SweepKey(const TStudyBase& base, const TCatapultKey& key,
                                std::span<const long double> values, TThrowKind kind,
                                std::stop_token stop) {
  std::vector<TSweepRow> rows(values.size());
  ForEachIndex(values.size(),
               [&](size_t i) { rows[i] = ThrowAt(base, key, values[i], kind, stop); });
  return rows;
}

namespace {

// The rows of values, made on every core and turned there into what
// make(i, row) gives, handed to take in the values' order.
template <class Made, class Make, class Take>
void Pipeline(const TStudyBase& base, const TCatapultKey& key, std::span<const long double> values,
              const Make& make, const Take& take, TThrowKind kind, size_t window) {
  if (window == 0) window = 4 * static_cast<size_t>(tbb::this_task_arena::max_concurrency());
  size_t next = 0;
  // Set by the rows' taker, read where the indices are handed out: two
  // serial stages that may run on different threads.
  std::atomic<bool> ended{false};
  // The pipeline's tokens bound the rows in flight; its last stage takes
  // them in the values' order.
  tbb::parallel_pipeline(
      window,
      tbb::make_filter<void, size_t>(tbb::filter_mode::serial_in_order,
                                     [&](tbb::flow_control& flow) -> size_t {
                                       if (next == values.size() || ended) {
                                         flow.stop();
                                         return 0;
                                       }
                                       return next++;
                                     }) &
          tbb::make_filter<size_t, Made>(
              tbb::filter_mode::parallel,
              [&](size_t i) { return make(i, ThrowAt(base, key, values[i], kind)); }) &
          tbb::make_filter<Made, void>(tbb::filter_mode::serial_in_order, [&](const Made& made) {
            if (!ended && !take(made)) ended = true;
          }));
}

}  // namespace

void SweepKey(const TStudyBase& base, const TCatapultKey& key,
              std::span<const long double> values,
              const std::function<bool(const TSweepRow&)>& take, TThrowKind kind,
              size_t window) {
  Pipeline<TSweepRow>(
      base, key, values, [](size_t, TSweepRow row) { return row; }, take, kind, window);
}

void SweepKeyTexts(const TStudyBase& base, const TCatapultKey& key,
                   std::span<const long double> values,
                   const std::function<std::string(size_t i, const TSweepRow&)>& format,
                   const std::function<bool(const std::string&)>& take, TThrowKind kind,
                   size_t window) {
  Pipeline<std::string>(base, key, values, format, take, kind, window);
}

std::optional<TSweepRow> OptimiseKey(const TStudyBase& base, const TCatapultKey& key,
                                     long double lo, long double hi,
                                     const std::string& objective, TGoal goal,
                                     int coarseCount, TThrowKind kind, std::stop_token stop) {
  const TProbing probing{objective, kind, stop};
  const std::vector<TProbe> grid = CoarseSweep(base, key, lo, hi, probing, coarseCount);
  // The local optima of the grid, best first: each is refined within its
  // neighbours, so a higher peak between two grid points is not lost to a
  // lower one that a single search would climb.
  std::vector<size_t> peaks;
  for (size_t i = 0; i < grid.size(); ++i) {
    const long double s = Score(grid[i], goal);
    if (!grid[i].Number) continue;
    if ((i == 0 || s > Score(grid[i - 1], goal)) &&
        (i + 1 == grid.size() || s >= Score(grid[i + 1], goal)))
      peaks.push_back(i);
  }
  if (peaks.empty()) return std::nullopt;
  std::stable_sort(peaks.begin(), peaks.end(), [&](size_t a, size_t b) {
    return Score(grid[a], goal) > Score(grid[b], goal);
  });
  peaks.resize(std::min<size_t>(peaks.size(), 4));

  const long double width = kSearchTolerance * (hi - lo);
  std::vector<TProbe> refined(peaks.size());
  ForEachIndex(peaks.size(), [&](size_t p) {
    const size_t i = peaks[p];
    const long double a = i == 0 ? lo : lo + (hi - lo) * (i - 1) / coarseCount;
    const long double b = i + 1 >= grid.size() ? hi : lo + (hi - lo) * (i + 1) / coarseCount;
    refined[p] = GoldenSection(a, b, width, goal, [&](long double x) {
      return Probe(base, key, x, probing);
    });
  });
  TProbe best = grid[peaks.front()];
  for (const TProbe& p : refined) best = Better(best, p, goal);
  return ThrowAt(base, key, best.Value, kind, stop);
}

TTargetResult TargetKey(const TStudyBase& base, const TCatapultKey& key, long double lo,
                        long double hi, const std::string& objective, long double target,
                        int coarseCount, TThrowKind kind, std::stop_token stop) {
  const TProbing probing{objective, kind, stop};
  const std::vector<TProbe> grid = CoarseSweep(base, key, lo, hi, probing, coarseCount);
  TTargetResult result;
  for (const TProbe& p : grid) {
    if (!p.Number) continue;
    if (!result.Lowest || *p.Number < *result.Lowest) result.Lowest = p.Number;
    if (!result.Highest || *p.Number > *result.Highest) result.Highest = p.Number;
  }
  for (size_t i = 0; i + 1 < grid.size(); ++i) {
    const TProbe &left = grid[i], &right = grid[i + 1];
    if (!left.Number || !right.Number) continue;
    const long double gl = *left.Number - target, gr = *right.Number - target;
    if (gl == 0) {
      result.Found = ThrowAt(base, key, left.Value, kind, stop);
      return result;
    }
    if ((gl < 0) == (gr < 0) && gr != 0) continue;

    std::vector<TProbe> probes{left, right};
    auto g = [&](long double x) {
      const TProbe p = Probe(base, key, x, probing);
      if (!p.Number) throw std::domain_error("no number");
      probes.push_back(p);
      return *p.Number - target;
    };
    const long double width = kSearchTolerance * (hi - lo);
    try {
      boost::uintmax_t iterations = 200;
      boost::math::tools::toms748_solve(
          g, left.Value, right.Value, gl, gr,
          [width](long double a, long double b) { return b - a <= width; }, iterations);
    } catch (const std::domain_error&) {
      // A throw inside the bracket without the number: the nearest probe.
    }
    // The probe that came closest, the lower value of equals.
    const TProbe* closest = &probes.front();
    for (const TProbe& p : probes) {
      const long double dp = std::fabs(*p.Number - target), dc = std::fabs(*closest->Number - target);
      if (dp < dc || (dp == dc && p.Value < closest->Value)) closest = &p;
    }
    result.Found = ThrowAt(base, key, closest->Value, kind, stop);
    return result;
  }
  return result;
}

}  // namespace velmora
