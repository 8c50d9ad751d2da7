#include "SettingChart.h"

#include <tbb/task_arena.h>

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "ForEachIndex.h"
#include "MathError.h"
#include "NumberText.h"
#include "StudyStop.h"
#include "ThrowExport.h"
#include "ThrowSummary.h"

namespace velmora {
namespace {

// The refinement of a crossing ends within this share of [Lo, Hi]: some
// 1e-10 degrees of a final angle's interval, far inside 1e-6 m of range.
constexpr long double kRootWidth = 1e-12L;
constexpr boost::uintmax_t kMaxRootSteps = 100;

// A throw's range at one setting, as the entry holds it; absent when the
// throw failed (Error says why) or did not land.
// The range is the target's measure of the throw, its apex the path's
// height there.
struct TProbe {
  long double Value = 0;
  std::optional<long double> Range;
  std::string Error;
  long double Apex = 0;
};

class TChartThrower {
 public:
  TChartThrower(const TSettingChartStudy& study, std::stop_token stop)
      : Study(study), Stop(std::move(stop)), Base(study.Text, study.Separator) {
    if (!IsCatapultKey(study.Across))
      throw std::invalid_argument("no catapult key " + study.Across.Name());
    if (!IsCatapultKey(study.Vary)) throw std::invalid_argument("no catapult key " + study.Vary.Name());
  }

  // With moved, the catapult's own values of other keys changed first.
  TProbe Probe(long double across, long double value,
               std::span<const TKeyOverride> moved = {}) const {
    TProbe probe{TStudyBase::AppliedValue(Study.Vary, value, Study.Separator), std::nullopt, {}};
    probe.Error = ThrowErrorOf([&] {
      std::vector<TKeyOverride> overrides(moved.begin(), moved.end());
      overrides.push_back({Study.Across, across});
      overrides.push_back({Study.Vary, value});
      TSetupValues setup = Base.With(overrides);
      StopIfAsked(Stop);
      const TTargetThrow thrown = TargetThrowOf(Study.Target, Study.Kind, setup, Stop);
      probe.Range = TargetMeasure(Study.Target, thrown);
      probe.Apex = thrown.Summary.ApexHeight;
    });
    if (!probe.Error.empty()) probe.Range.reset();
    return probe;
  }

  // The probe, counted among failures.
  TProbe Counted(long double across, long double value, TThrowFailures& failures,
                 std::span<const TKeyOverride> moved = {}) const {
    TProbe probe = Probe(across, value, moved);
    failures.Count(probe.Error, [&] { return Which(across, probe.Value); });
    return probe;
  }

  // The throw at across and value, in words.
  std::string Which(long double across, long double value) const {
    return "the throw at " + Study.Across.Name() + "=" + ShortestText(across) + ", " +
           Study.Vary.Name() + "=" + ShortestText(value);
  }

  // The setting between two probes whose ranges lie either side of target:
  // TOMS748's bracketing, and of the probes it made the one that lands
  // closest, the lower of equals.
  TProbe Refine(long double across, const TProbe& left, const TProbe& right, long double target,
                TThrowFailures& failures) const {
    TProbe closest = std::fabs(*left.Range - target) <= std::fabs(*right.Range - target) ? left
                                                                                           : right;
    auto keep = [&](const TProbe& p) {
      const long double dp = std::fabs(*p.Range - target), dc = std::fabs(*closest.Range - target);
      if (dp < dc || (dp == dc && p.Value < closest.Value)) closest = p;
    };
    auto g = [&](long double x) {
      const TProbe p = Counted(across, x, failures);
      if (!p.Range) throw std::domain_error("no landing");
      keep(p);
      return *p.Range - target;
    };
    const long double width = kRootWidth * (Study.Hi - Study.Lo);
    try {
      boost::uintmax_t steps = kMaxRootSteps;
      boost::math::tools::toms748_solve(
          g, left.Value, right.Value, *left.Range - target, *right.Range - target,
          [width](long double a, long double b) { return b - a <= width; }, steps);
    } catch (const std::domain_error&) {
      // A throw inside the bracket that does not land: the closest so far.
    }
    return closest;
  }

  const TSettingChartStudy& Study;
  std::stop_token Stop;
  TStudyBase Base;
};

// The settings of one cell: a crossing of the target between each pair of
// neighbouring probes of the sweep, a probe landing exactly on it counted
// once.
std::vector<TProbe> Settings(const TChartThrower& thrower, long double across,
                             const std::vector<TProbe>& sweep, long double target,
                             TThrowFailures& failures) {
  std::vector<TProbe> settings;
  for (size_t i = 0; i < sweep.size(); ++i) {
    const TProbe& left = sweep[i];
    if (!left.Range) continue;
    if (*left.Range == target) {
      settings.push_back(left);
      continue;
    }
    if (i + 1 == sweep.size() || !sweep[i + 1].Range) continue;
    const TProbe& right = sweep[i + 1];
    if (*right.Range == target || (*left.Range < target) == (*right.Range < target)) continue;
    settings.push_back(thrower.Refine(across, left, right, target, failures));
  }
  return settings;
}

// The thrower of the chart's spreads: the target's measure of each throw
// is its range, a throw that never meets the target one that did not land.
TThrower SpreadThrowerOf(const TSettingChartStudy& study, const std::stop_token& stop) {
  if (study.Target.Plain()) return StudyThrower(study.Kind, stop);
  return [&study, stop](TSetupValues& setup) {
    const TTargetThrow thrown = TargetThrowOf(study.Target, study.Kind, setup, stop);
    TThrowSummary s = thrown.Summary;
    s.Range = TargetMeasure(study.Target, thrown);
    s.Landed = s.Range.has_value();
    return s;
  };
}

// The setting's throws under the tolerances: the standard deviation of
// their measure, and their misses of aim.
struct TCellSpread {
  std::optional<long double> Sd;
  TMissSet Misses;
};

TCellSpread CellSpread(const TSettingChartStudy& study, const TChartThrower& thrower,
                       long double across, long double setting, long double aim,
                       TThrowFailures& failures) {
  const std::stop_token& stop = thrower.Stop;
  const TSpreadStudy spread{study.Text, study.Separator, study.Tolerances, study.Seed,
                            SpreadThrowerOf(study, stop)};
  const TKeyOverride fixed[] = {{study.Across, across}, {study.Vary, setting}};
  TSpreadAccumulator sums(std::nullopt, 1);  // the range alone
  TCellSpread cell;
  const auto take = [&](const TSpreadBlock& block) {
    for (const TSpreadThrow& t : block.Throws) {
      failures.Count(t.Error, [&] {
        return "throw " + std::to_string(t.Index) + " of the scatter at " +
               thrower.Which(across, setting).substr(std::string("the throw at ").size());
      });
      sums.Add(t.Outcomes);
      if (t.Summary && t.Summary->Range)
        cell.Misses.Misses.push_back(*t.Summary->Range - aim);
      else
        ++cell.Misses.Failed;
    }
    return true;
  };
  StreamSpreadThrows(spread, fixed, TThrowIndices{0, 1, study.Throws}, {{}, take}, stop);
  const TSpreadStatistics s = sums.Statistics();
  // Below two landings the range has no spread to tell, not one of 0.
  if (s.Landed < 2) return cell;
  for (const TOutcomeStatistics& o : s.Outcomes)
    if (o.Name == "range") cell.Sd = o.Sd;
  return cell;
}

// Runs body(i) for every i below count on every core, a part at a time,
// and after each part tells the run how far the whole is.
class TPartedWork {
 public:
  TPartedWork(size_t total, TStudyWatch run) : Total(total), Watch(std::move(run)) {}

  template <class Body>
  void Run(size_t count, const Body& body) {
    // Parts big enough to keep every core busy, small enough to show how
    // the work goes some fifty times; with no one to tell, one part.
    const size_t cores = static_cast<size_t>(tbb::this_task_arena::max_concurrency());
    const size_t part = Watch.Progress ? std::max({size_t(1), 4 * cores, Total / 50})
                                 : std::max(size_t(1), count);
    for (size_t from = 0; from < count; from += part) {
      const size_t n = std::min(part, count - from);
      ForEachIndex(n, [&](size_t i) { body(from + i); });
      Done += n;
      Watch.Tell(Done, Total);
    }
  }

 private:
  size_t Total, Done = 0;
  TStudyWatch Watch;
};

// Whether the middle probe of three is the sweep's turn: a greatest (sign
// 1) or least (sign -1) range of the three, above (below) one of the others.
bool TurnsAt(const TProbe& left, const TProbe& middle, const TProbe& right, long double sign) {
  if (!left.Range || !middle.Range || !right.Range) return false;
  const long double l = sign * *left.Range, m = sign * *middle.Range, r = sign * *right.Range;
  return m >= l && m >= r && (m > l || m > r);
}

// The probe of the greatest (least) range between left and right: Brent's
// search, keeping of its probes the one that went farthest (shortest).
TProbe TurnBetween(const TChartThrower& thrower, long double across, const TProbe& left,
                   const TProbe& middle, const TProbe& right, long double sign) {
  TProbe best = middle;
  auto f = [&](long double x) {
    const TProbe p = thrower.Probe(across, x);
    if (!p.Range) return std::numeric_limits<long double>::infinity();
    if (sign * *p.Range > sign * *best.Range) best = p;
    return -sign * *p.Range;
  };
  boost::uintmax_t steps = kMaxRootSteps;
  boost::math::tools::brent_find_minima(f, left.Value, right.Value,
                                        std::numeric_limits<long double>::digits / 2, steps);
  return best;
}

// A coarse sweep steps over a column's greatest (or least) range, and both
// crossings of a target just short of it may fall within one step, so
// neither is bracketed. Each turn of the sweep is located and joins it, so
// the crossings either side of it are.
void AddTurns(const TChartThrower& thrower, long double across, std::vector<TProbe>& sweep) {
  std::vector<TProbe> turns;
  for (size_t i = 1; i + 1 < sweep.size(); ++i)
    for (const long double sign : {1.0L, -1.0L})
      if (TurnsAt(sweep[i - 1], sweep[i], sweep[i + 1], sign)) {
        const TProbe turn = TurnBetween(thrower, across, sweep[i - 1], sweep[i], sweep[i + 1], sign);
        if (turn.Value != sweep[i].Value) turns.push_back(turn);
      }
  sweep.insert(sweep.end(), turns.begin(), turns.end());
  std::stable_sort(sweep.begin(), sweep.end(),
                   [](const TProbe& a, const TProbe& b) { return a.Value < b.Value; });
  // A turn found on a neighbour's own value is that probe again.
  sweep.erase(std::unique(sweep.begin(), sweep.end(),
                          [](const TProbe& a, const TProbe& b) { return a.Value == b.Value; }),
              sweep.end());
}

// One sweep of [Lo, Hi] per across value wanted brackets every target's
// crossings at once, its turns located; the others are left empty.
std::vector<std::vector<TProbe>> Sweeps(const TChartThrower& thrower,
                                        const std::vector<long double>& across,
                                        const std::vector<bool>& wanted, TPartedWork& work) {
  const TSettingChartStudy& study = thrower.Study;
  const size_t points = static_cast<size_t>(study.CoarseCount) + 1;
  std::vector<size_t> columns;
  for (size_t a = 0; a < across.size(); ++a)
    if (wanted[a]) columns.push_back(a);
  std::vector<std::vector<TProbe>> sweeps(across.size());
  for (const size_t a : columns) sweeps[a].resize(points);
  work.Run(columns.size() * points, [&](size_t k) {
    const size_t a = columns[k / points], j = k % points;
    const long double x = j + 1 == points ? study.Hi
                                          : study.Lo + (study.Hi - study.Lo) * j / study.CoarseCount;
    sweeps[a][j] = thrower.Probe(across[a], x);
  });
  ForEachIndex(columns.size(),
               [&](size_t k) { AddTurns(thrower, across[columns[k]], sweeps[columns[k]]); });
  return sweeps;
}

// The probe of those given nearest to value.
const TProbe& Nearest(const std::vector<TProbe>& probes, long double value) {
  return *std::min_element(probes.begin(), probes.end(), [&](const TProbe& a, const TProbe& b) {
    return std::fabs(a.Value - value) < std::fabs(b.Value - value);
  });
}

// The slope of the target's measure against the set quantity at setting:
// a central difference over a ten-thousandth of the interval.
std::optional<long double> SlopeAt(const TChartThrower& thrower, long double across,
                                   long double setting, TThrowFailures& failures) {
  const long double h = (thrower.Study.Hi - thrower.Study.Lo) * 1e-4L;
  const TProbe below = thrower.Counted(across, setting - h, failures);
  const TProbe above = thrower.Counted(across, setting + h, failures);
  if (!below.Range || !above.Range || above.Value == below.Value) return std::nullopt;
  return (*above.Range - *below.Range) / (above.Value - below.Value);
}

// The fit's own uncertainty of the landing at setting: how the landing
// moves with each fitted quantity (a central difference, small against the
// value), through their covariance. Absent when a throw of it fails.
std::optional<long double> FitSdAt(const TChartThrower& thrower, long double across,
                                   long double setting, const TFitCovariance& fit,
                                   TThrowFailures& failures) {
  const size_t m = fit.Keys.size();
  if (m == 0 || fit.Covariance.size() != m * m) return std::nullopt;
  const char separator = thrower.Study.Separator;
  std::vector<long double> slope(m);
  for (size_t k = 0; k < m; ++k) {
    const std::optional<TEntry> entry = EntryOfKey(fit.Keys[k]);
    if (!entry) return std::nullopt;
    TSetupValues page = thrower.Base.Page();
    const long double x = page.EntryValue(*entry);
    const long double h = 1e-5L * std::max<long double>(std::fabs(x), 1);
    const TKeyOverride up[] = {{fit.Keys[k], TStudyBase::AppliedValue(fit.Keys[k], x + h, separator)}};
    const TKeyOverride down[] = {{fit.Keys[k], TStudyBase::AppliedValue(fit.Keys[k], x - h, separator)}};
    const TProbe above = thrower.Counted(across, setting, failures, up);
    const TProbe below = thrower.Counted(across, setting, failures, down);
    if (!above.Range || !below.Range || up[0].Value == down[0].Value) return std::nullopt;
    slope[k] = (*above.Range - *below.Range) / (up[0].Value - down[0].Value);
  }
  long double variance = 0;
  for (size_t i = 0; i < m; ++i)
    for (size_t j = 0; j < m; ++j) variance += slope[i] * fit.Covariance[i * m + j] * slope[j];
  return std::sqrt(std::max<long double>(variance, 0));
}

// The cell's chance of a hit and expected score at its lowest setting,
// and the setting that scores best: the misses' spread moved until the
// expected score is greatest, and the setting that lands that far off.
void JudgeCell(const TChartThrower& thrower, long double across, const std::vector<TProbe>& sweep,
               long double distance, long double aim, TMissSet misses, TChartCell& cell,
               TThrowFailures& failures) {
  const TSettingChartStudy& study = thrower.Study;
  if (study.Scatter) misses.Sd = study.Scatter->SdAt(*cell.Range);
  const std::optional<long double> halfWidth = ChartHalfWidth(study);
  const long double zone = halfWidth.value_or(0);
  if (halfWidth) {
    const long double p = HitChance(misses, zone);
    const size_t n = misses.Misses.size() + misses.Failed;
    const long double se = misses.Sd == 0 && n > 0 ? std::sqrt(p * (1 - p) / n) : 0;
    cell.Hit = THitProbability{p, se};
  }
  if (!study.Score) return;
  cell.Score = ExpectedScore(misses, *study.Score, distance, zone);
  const TBestOffset best = BestScoreOffset(misses, *study.Score, distance, zone);
  cell.BestScore = best.Score;
  if (best.Offset == 0) {
    cell.BestSetting = cell.Settings.front();
    return;
  }
  const std::vector<TProbe> off = Settings(thrower, across, sweep, aim + best.Offset, failures);
  if (!off.empty()) cell.BestSetting = Nearest(off, cell.Settings.front()).Value;
}

// The cell of the target at distance (aim as its measure) at the across
// value whose sweep is given; failures counts the throws it made beyond
// the sweep (its refinement, its range, its scatter).
TChartCell CellAt(const TChartThrower& thrower, long double across,
                  const std::vector<TProbe>& sweep, long double distance, TThrowFailures& failures) {
  const TSettingChartStudy& study = thrower.Study;
  const long double aim = TargetAim(study.Target, distance);
  TChartCell cell;
  for (const TProbe& p : Settings(thrower, across, sweep, aim, failures))
    (OverCeiling(study.Target, p.Apex) ? cell.OverCeiling : cell.Settings).push_back(p.Value);
  if (cell.OutOfReach()) return cell;
  const TProbe lowest = thrower.Counted(across, cell.Settings.front(), failures);
  cell.Range = lowest.Range;
  if (study.Slopes) cell.Slope = SlopeAt(thrower, across, cell.Settings.front(), failures);
  if (study.Fit) cell.FitSd = FitSdAt(thrower, across, cell.Settings.front(), *study.Fit, failures);
  TMissSet misses;
  if (!study.Tolerances.empty() && study.Throws > 0) {
    TCellSpread spread = CellSpread(study, thrower, across, cell.Settings.front(), aim, failures);
    cell.MissSd = spread.Sd;
    misses = std::move(spread.Misses);
  } else if (study.Scatter && cell.Range) {
    misses.Misses = {*cell.Range - aim};
  } else {
    return cell;
  }
  if (cell.Range) JudgeCell(thrower, across, sweep, distance, aim, std::move(misses), cell, failures);
  return cell;
}

// The rows of a table of numbers, each cell written by cell.
template <class Cell>
std::string JsonRows(const TSettingChart& chart, Cell cell) {
  std::string out = "[";
  for (size_t t = 0; t < chart.Targets.size(); ++t) {
    out += t == 0 ? "[" : ",[";
    for (size_t a = 0; a < chart.Across.size(); ++a)
      out += (a == 0 ? "" : ",") + cell(chart.Cells[t][a]);
    out += "]";
  }
  return out + "]";
}

std::string JsonNumbers(const std::vector<long double>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) out += (i == 0 ? "" : ",") + ShortestText(values[i]);
  return out + "]";
}

std::string OptionalNumber(const std::optional<long double>& value) {
  return value ? ShortestText(*value) : "null";
}

}  // namespace

std::optional<long double> CorrectedSetting(const TChartCell& cell, long double setting,
                                            long double miss) {
  if (!cell.Slope || *cell.Slope == 0) return std::nullopt;
  return setting - miss / *cell.Slope;
}

std::optional<long double> ChartHalfWidth(const TSettingChartStudy& study) {
  if (study.HalfWidth) return study.HalfWidth;
  if (study.Target.BoxWidth) return *study.Target.BoxWidth / 2;
  return std::nullopt;
}

std::vector<long double> SettingChartAcross(const TSettingChartStudy& study) {
  std::vector<long double> across;
  for (const long double a : study.AcrossValues)
    across.push_back(TStudyBase::AppliedValue(study.Across, a, study.Separator));
  return across;
}

TSettingChart MakeSettingChart(const TSettingChartStudy& study, const TStudyWatch& run) {
  const TChartThrower thrower(study, run.Stop);
  TSettingChart chart;
  chart.Across = SettingChartAcross(study);
  chart.Targets = study.Targets;
  const size_t cells = chart.Targets.size() * chart.Across.size();
  TPartedWork work(chart.Across.size() * (static_cast<size_t>(study.CoarseCount) + 1) + cells,
                   run);
  const std::vector<std::vector<TProbe>> sweeps =
      Sweeps(thrower, chart.Across, std::vector<bool>(chart.Across.size(), true), work);
  for (size_t a = 0; a < sweeps.size(); ++a) {
    std::optional<long double> shortest, longest;
    for (const TProbe& p : sweeps[a]) {
      chart.Failures.Count(p.Error, [&] { return thrower.Which(chart.Across[a], p.Value); });
      if (!p.Range) continue;
      if (!shortest || *p.Range < *shortest) shortest = p.Range;
      if (!longest || *p.Range > *longest) longest = p.Range;
    }
    chart.Shortest.push_back(shortest);
    chart.Longest.push_back(longest);
  }

  chart.Cells.assign(chart.Targets.size(), std::vector<TChartCell>(chart.Across.size()));
  std::vector<TThrowFailures> failures(cells);
  work.Run(cells, [&](size_t k) {
    const size_t t = k / chart.Across.size(), a = k % chart.Across.size();
    chart.Cells[t][a] = CellAt(thrower, chart.Across[a], sweeps[a], chart.Targets[t], failures[k]);
  });
  for (const TThrowFailures& cell : failures) chart.Failures.Add(cell);
  return chart;
}

std::vector<TChartCell> SettingChartCells(const TSettingChartStudy& study,
                                          std::span<const uint64_t> cells,
                                          std::vector<TChartCellFailures>* failures) {
  const TChartThrower thrower(study, {});
  const std::vector<long double> across = SettingChartAcross(study);
  const size_t targets = study.Targets.size();
  std::vector<bool> wanted(across.size(), false);
  for (const uint64_t k : cells) {
    if (k >= across.size() * targets) throw std::out_of_range("no cell " + std::to_string(k));
    wanted[k / targets] = true;
  }
  TPartedWork whole(0, {});
  const std::vector<std::vector<TProbe>> sweeps = Sweeps(thrower, across, wanted, whole);
  std::vector<TChartCell> made(cells.size());
  std::vector<TChartCellFailures> failed(cells.size());
  ForEachIndex(cells.size(), [&](size_t i) {
    const size_t a = cells[i] / targets, t = cells[i] % targets;
    made[i] = CellAt(thrower, across[a], sweeps[a], study.Targets[t], failed[i].Cell);
    if (t == 0)
      for (const TProbe& p : sweeps[a])
        failed[i].Sweep.Count(p.Error, [&] { return thrower.Which(across[a], p.Value); });
  });
  if (failures) *failures = std::move(failed);
  return made;
}

namespace {

// The columns a chart's options add beside its settings.
struct TChartColumns {
  bool Miss, Hit, Score, Slope, Fit;
  explicit TChartColumns(const TSettingChartStudy& study)
      : Miss(!study.Tolerances.empty()),
        Hit(ChartHalfWidth(study) && (Miss || study.Scatter)),
        Score(study.Score && (Miss || study.Scatter)),
        Slope(study.Slopes),
        Fit(study.Fit.has_value()) {}
};

std::string NumberOrEmpty(const std::optional<long double>& value) {
  return value ? ShortestText(*value) : std::string();
}

std::string TargetFormJson(const TTargetForm& form) {
  static const char* const kMarks[] = {"release", "pivot", "line"};
  std::vector<std::pair<std::string, std::string>> members{
      {"from", JsonString(kMarks[static_cast<int>(form.From)])}};
  if (form.From == TTargetMark::Line) members.emplace_back("mark", ShortestText(form.MarkDistance));
  if (form.Height) members.emplace_back("height", ShortestText(*form.Height));
  if (form.Rising) members.emplace_back("rising", "true");
  if (form.Side != 0) members.emplace_back("side", ShortestText(form.Side));
  if (form.BoxWidth) members.emplace_back("box", ShortestText(*form.BoxWidth));
  if (form.Ceiling) members.emplace_back("ceiling", ShortestText(*form.Ceiling));
  return JsonObject(members);
}

}  // namespace

std::string SettingChartCsv(const TSettingChart& chart, const TSettingChartStudy& study) {
  const TChartColumns with(study);
  std::string out = "target";
  auto header = [&](bool wanted, const std::string& name) {
    if (wanted)
      for (const long double a : chart.Across) out += "," + name + "@" + ShortestText(a);
  };
  for (const long double a : chart.Across) out += "," + ShortestText(a);
  header(with.Miss, "miss_sd");
  header(with.Hit, "hit");
  header(with.Score, "score");
  header(with.Score, "best");
  header(with.Slope, "slope");
  header(with.Fit, "fit_sd");
  out += "\n";
  for (size_t t = 0; t < chart.Targets.size(); ++t) {
    out += ShortestText(chart.Targets[t]);
    for (const TChartCell& cell : chart.Cells[t]) {
      out += ",";
      for (size_t i = 0; i < cell.Settings.size(); ++i)
        out += (i == 0 ? "" : " ") + ShortestText(cell.Settings[i]);
    }
    auto column = [&](bool wanted, auto value) {
      if (wanted)
        for (const TChartCell& cell : chart.Cells[t]) out += "," + NumberOrEmpty(value(cell));
    };
    column(with.Miss, [](const TChartCell& c) { return c.MissSd; });
    column(with.Hit, [](const TChartCell& c) {
      return c.Hit ? std::optional<long double>(c.Hit->P) : std::nullopt;
    });
    column(with.Score, [](const TChartCell& c) { return c.Score; });
    column(with.Score, [](const TChartCell& c) { return c.BestSetting; });
    column(with.Slope, [](const TChartCell& c) { return c.Slope; });
    column(with.Fit, [](const TChartCell& c) { return c.FitSd; });
    out += "\n";
  }
  return out;
}

std::string SettingChartJson(const TSettingChart& chart, const TSettingChartStudy& study,
                             int32_t unitsIndex) {
  const TChartColumns with(study);
  std::vector<std::pair<std::string, std::string>> members{
      {"across", JsonObject({{"key", JsonString(study.Across.Name())},
                             {"values", JsonNumbers(chart.Across)}})},
      {"targets", JsonNumbers(chart.Targets)},
      {"vary", JsonObject({{"key", JsonString(study.Vary.Name())},
                           {"lo", ShortestText(study.Lo)},
                           {"hi", ShortestText(study.Hi)}})},
      {"cells", JsonRows(chart, [](const TChartCell& c) {
         return c.OutOfReach() ? std::string("null") : ShortestText(c.Settings.front());
       })},
      {"settings", JsonRows(chart, [](const TChartCell& c) { return JsonNumbers(c.Settings); })},
  };
  auto rows = [&](bool wanted, const char* name, auto value) {
    if (wanted) members.emplace_back(name, JsonRows(chart, [&](const TChartCell& c) {
                                       return OptionalNumber(value(c));
                                     }));
  };
  rows(with.Miss, "miss_sd", [](const TChartCell& c) { return c.MissSd; });
  if (!study.Target.Plain()) members.emplace_back("target", TargetFormJson(study.Target));
  if (study.Target.Side != 0) {
    std::vector<long double> turns;
    for (const long double d : chart.Targets) turns.push_back(TurnAngleDeg(study.Target, d));
    members.emplace_back("turn_deg", JsonNumbers(turns));
  }
  if (study.Target.Ceiling)
    members.emplace_back("over_ceiling", JsonRows(chart, [](const TChartCell& c) {
                           return JsonNumbers(c.OverCeiling);
                         }));
  if (with.Hit) {
    members.emplace_back("half_width", ShortestText(*ChartHalfWidth(study)));
    members.emplace_back("hit", JsonRows(chart, [](const TChartCell& c) {
                           return c.Hit ? JsonObject({{"p", ShortestText(c.Hit->P)},
                                                      {"se", ShortestText(c.Hit->Se)}})
                                        : std::string("null");
                         }));
  }
  rows(with.Score, "score", [](const TChartCell& c) { return c.Score; });
  rows(with.Score, "best_setting", [](const TChartCell& c) { return c.BestSetting; });
  rows(with.Score, "best_score", [](const TChartCell& c) { return c.BestScore; });
  rows(with.Slope, "slope", [](const TChartCell& c) { return c.Slope; });
  rows(with.Fit, "fit_sd", [](const TChartCell& c) { return c.FitSd; });
  AddUnitMembers(members, unitsIndex);
  return JsonObject(members) + "\n";
}

}  // namespace velmora
