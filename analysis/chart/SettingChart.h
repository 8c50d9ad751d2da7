#pragma once
// A setting chart: for every value of one quantity announced on the day
// (the projectile's mass, say) and every target distance, the value of the
// quantity the team sets (the final angle, say) that throws the projectile
// to that distance, read off a printed sheet. Each cell is found on the
// converged throw (or the throw at the file's rates) and, given tolerances,
// carries the landing's scatter at that setting. Every cell lands in its own
// place, so a chart is the same, bit for bit, on any number of threads.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "ConvergedThrow.h"
#include "EventScore.h"
#include "FitCovariance.h"
#include "Spread.h"
#include "StudyBase.h"
#include "Target.h"
#include "StudyStop.h"
#include "ThrowFailures.h"

namespace velmora {

struct TSettingChartStudy {
  // The catapult every throw starts from: a file's text and its separator.
  std::string Text;
  char Separator = '.';
  TCatapultKey Across;                   // the announced quantity, one column each
  std::vector<long double> AcrossValues;
  std::vector<long double> Targets;      // the targets' distances, one row each
  // How the targets are set: taped from the release point on the ground,
  // unless the event says otherwise. A setting whose apex passes the
  // ceiling is refused.
  TTargetForm Target;
  TCatapultKey Vary;                     // the quantity set, searched over [Lo, Hi]
  long double Lo = 0, Hi = 0;
  TThrowKind Kind = TThrowKind::Converged;
  // With tolerances, each cell's setting is thrown Throws times under them
  // (seeded as a spread), and the range's standard deviation is its miss.
  std::vector<TTolerance> Tolerances;
  uint64_t Seed = 0;
  uint64_t Throws = 200;
  // The team's own throw-to-throw scatter, on top of the tolerances.
  std::optional<TThrowScatter> Scatter;
  // The event's hit zone (± its half-width about each target; a box's own
  // half width when none is given) and scoring rule: with a scatter or
  // tolerances, each cell's chance of a hit and expected score.
  std::optional<long double> HalfWidth;
  std::optional<TScoreRule> Score;
  // Each cell's slope, for correcting the next throw after a miss.
  bool Slopes = false;
  // The fit to measured throws the catapult's values came from: each cell
  // then says how far the fit's own uncertainty may move its landing.
  std::optional<TFitCovariance> Fit;
  // The intervals of the sweep of [Lo, Hi] that brackets the crossings;
  // where its ranges turn, the greatest or least is located between its
  // neighbours, so a target short of it by any amount is bracketed too.
  int CoarseCount = 64;
};

struct TChartCell {
  // Every value of the set quantity whose throw lands at the target, lowest
  // first, each as its entry holds it; empty when none in [Lo, Hi] does.
  std::vector<long double> Settings;
  // The range the lowest setting throws.
  std::optional<long double> Range;
  // The standard deviation of the range under the tolerances at the lowest
  // setting (given tolerances and a landing throw).
  std::optional<long double> MissSd;
  // Settings that land on the target but throw over the ceiling: refused,
  // lowest first.
  std::vector<long double> OverCeiling = {};
  // The chance of landing within the hit zone at the lowest setting, under
  // the tolerances and the scatter (Se the spread's standard error, 0 under
  // the scatter alone).
  std::optional<THitProbability> Hit = {};
  // The expected score there under the rule, and the setting (beside the
  // lowest) of the highest expected score, with that score.
  std::optional<long double> Score = {}, BestSetting = {}, BestScore = {};
  // How far the target's measure moves per unit of the set quantity at the
  // lowest setting: a throw landing m long is corrected by -m / Slope.
  std::optional<long double> Slope = {};
  // The standard deviation of the lowest setting's landing from the fit's
  // covariance (given a fit): how far off the fitted catapult itself may
  // be there, beside the throws' own scatter.
  std::optional<long double> FitSd = {};

  bool OutOfReach() const { return Settings.empty(); }
  bool MoreSettings() const { return Settings.size() > 1; }
};

// The setting for the next throw after one at setting landed miss long
// (short: negative) of a cell: absent without a slope, or a flat one.
std::optional<long double> CorrectedSetting(const TChartCell& cell, long double setting,
                                            long double miss);

// The zone's half-width a chart judges hits by: the study's, or the box's.
std::optional<long double> ChartHalfWidth(const TSettingChartStudy& study);

struct TSettingChart {
  std::vector<long double> Across;   // as their entries hold them
  std::vector<long double> Targets;
  // Cells[t][a]: target t, across value a.
  std::vector<std::vector<TChartCell>> Cells;
  // The shortest and longest ranges at each across value, its turns
  // located (absent when no throw of it landed): what an out-of-reach cell
  // misses.
  std::vector<std::optional<long double>> Shortest, Longest;
  // Every throw of the chart, the sweeps' column by column and then the
  // cells' row by row: a cell left empty beside a throw that failed is not
  // known to be out of reach.
  TThrowFailures Failures;
};

// The chart of the study, on every core. The keys must be catapult keys
// (std::invalid_argument), the tolerances' entry quantities.
// The work comes in parts: the sweep's throws, then the cells. After each
// part the run is told how far the whole is, in units of a sweep's throw or
// a cell; a stop ends the chart within a throw's step (TStudyStopped).
TSettingChart MakeSettingChart(const TSettingChartStudy& study, const TStudyWatch& run = {});

// The across values as their entries hold them: the chart's Across.
std::vector<long double> SettingChartAcross(const TSettingChartStudy& study);

// The throws a cell of the chart made: its column's sweep, held by the
// column's first target (the others' empty), and the cell's own beyond it.
// Summed as the whole chart sums them (every sweep in the across order,
// then the cells target by target), they are the whole chart's Failures.
struct TChartCellFailures {
  TThrowFailures Sweep, Cell;
};

// The chart's cells numbered column by column, cell a * Targets.size() + t
// being target t at across value a: those of the indices given, in their
// order, the same bits as the whole chart's. Only the columns that hold one
// of them are swept, so a run of consecutive cells sweeps few columns.
// With failures, each cell's throws that failed, in the same order.
std::vector<TChartCell> SettingChartCells(const TSettingChartStudy& study,
                                          std::span<const uint64_t> cells,
                                          std::vector<TChartCellFailures>* failures = nullptr);

// The chart as CSV: "target", then one column per across value (and with
// tolerances one "miss_sd@VALUE" column per across value after them), one
// row per target; a cell of several settings lists them, lowest first,
// separated by blanks; an out-of-reach cell is empty.
std::string SettingChartCsv(const TSettingChart& chart, const TSettingChartStudy& study);

// The chart as one JSON object: "across", "targets", "cells" (rows of the
// lowest setting, or null), "settings" (rows of every setting), "vary",
// and with tolerances "miss_sd" (rows of numbers or null).
std::string SettingChartJson(const TSettingChart& chart, const TSettingChartStudy& study,
                             int32_t unitsIndex);

}  // namespace velmora
