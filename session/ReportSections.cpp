#include "ReportSections.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "FitNumbers.h"
#include "FitWarnings.h"
#include "FloatText.h"
#include "NumberText.h"
#include "SetupChanges.h"
#include "ThrowReadout.h"
#include "ThrowSummary.h"
#include "Units.h"

namespace velmora {

// A quantity without a unit gets no empty brackets.
std::string WithUnit(const std::string& name, const std::string& unit) {
  return unit.empty() ? name : name + " (" + unit + ")";
}

// "Final Angle (deg)" for an entry's key, the key's own name otherwise.
std::string KeyCaption(const TCatapultKey& key, int32_t units) {
  if (const std::optional<TEntry> entry = EntryOfKey(key))
    return WithUnit(std::string(EntryShortName(*entry)), EntryUnitText(*entry, units));
  return key.Key;
}

// Empty for a key that is no entry of the page; callers then leave out the space before the unit
// too.
std::string KeyUnit(const TCatapultKey& key, int32_t units) {
  const std::optional<TEntry> entry = EntryOfKey(key);
  return entry ? EntryUnitText(*entry, units) : std::string();
}

std::string ToleranceText(const TTolerance& t, int32_t units, char separator) {
  const std::string unit = KeyUnit(t.Key, units);
  // The name comes without its unit, unlike KeyCaption's, because the unit follows the width
  // instead.
  return std::string(EntryOfKey(t.Key) ? EntryShortName(*EntryOfKey(t.Key)) : t.Key.Key) +
         " \u00b1" + FormatFloat(t.Width, separator) + (unit.empty() ? "" : " " + unit) +
         (t.Kind == TToleranceKind::Normal ? " (normal, 1 sd)" : " (even)");
}

namespace {

// value to decimals places, as the readout writes its numbers.
std::string Fixed(long double value, int decimals, char separator) {
  return ReadoutNumber(value, decimals, separator);
}

// Only a gain needs its sign added: a loss brings its own minus, and zero stays unsigned.
std::string Signed(long double value, int decimals, char separator) {
  return (value > 0 ? "+" : "") + Fixed(value, decimals, separator);
}


// A key that is not among the summary's gives an empty unit, so its numbers are written bare
// instead of failing.
std::string OutcomeUnit(const std::string& key, int32_t units) {
  for (const TSummaryKey& k : kSummaryKeys)
    if (k.Name == key) return UnitText(k.Unit, units);
  return "";
}

std::string LengthOf(int32_t units) { return std::string(UnitNames(units).LengthUnit); }

// What a study made from another catapult than the report's says first.
void SayIfChanged(const TSetupData& made, const TSetupData& now, char separator,
                  TReportSection& section) {
  // Adds nothing when the two pages agree. Builders call this before adding lines of their own, so
  // the notice heads the section.
  const std::string changes = SetupChangesText(made, now, separator);
  if (changes != kNoChange)
    section.Lines.push_back("Made before these changes to the catapult: " + changes + ".");
}

TReportSection Compared(const std::vector<TComparedThrow>& compared, int32_t units,
                        char separator) {
  const std::string length = LengthOf(units);
  TReportSection section{kComparedTitle, {}, TReportTable{}, {}};
  section.Lines.push_back(
      "The window's latest throws, each with what changed from the throw before it and the "
      "change of range that made; each range as animated, at the listing's rates (the "
      "throw's readout is the converged throw's).");
  section.Table->Header = {"Throw: what changed", WithUnit("Range as animated", length),
                           WithUnit("Range change", length)};
  for (const TComparedThrow& thrown : compared)
    section.Table->Rows.push_back(
        {thrown.Label, thrown.Range ? Fixed(*thrown.Range, 2, separator) : kDidNotLand,
         thrown.RangeChange ? Signed(*thrown.RangeChange, 2, separator) : "-"});
  return section;
}

}  // namespace

// A fitted value to the figures its error leaves.
std::string FittedLine(const TFittedValue& v, int32_t units, char separator) {
  return FittedValueLine(v, units, separator);
}

namespace {

// "Spring K 20 to 50 Newtons/m; Bearing Friction prior 0.05 ± 0.05": what
// the user knew of the fitted values before the throws.
std::string BoundsAndPriors(const TCalibration& c, int32_t units, char separator) {
  std::string used;
  for (const TFittedValue& v : c.Fit) {
    if (!v.BoundsGiven && !v.Prior) continue;
    const std::string unit = KeyUnit(v.Key, units);
    const auto number = [&](const std::optional<long double>& x) {
      return x ? Significant(*x, 6, separator) : std::string();
    };
    std::string said = std::string(EntryOfKey(v.Key) ? EntryShortName(*EntryOfKey(v.Key)) : v.Key.Key);
    if (v.BoundsGiven) said += " " + number(v.Lo) + " to " + number(v.Hi);
    if (v.Prior) said += " prior " + number(v.Prior) + " \u00b1 " + number(v.PriorSd);
    used += (used.empty() ? "" : "; ") + said + (unit.empty() ? "" : " " + unit);
  }
  return used;
}

// "range", "apex_height", "release_angle_deg" as words: "range", "apex
// height", "release angle" (its unit says degrees).
std::string OutcomeWords(const std::string& key) {
  std::string words = key;
  // The suffix must go before the underscores are replaced, since afterwards it would read " deg"
  // and no longer match.
  if (words.ends_with("_deg")) words.resize(words.size() - 4);
  for (char& c : words)
    if (c == '_') c = ' ';
  return words;
}

// Each measured outcome against its prediction, one plot for each outcome,
// in the order the table first has it, with the line on which they agree
// from 0 (or the lowest value below it).
std::vector<TReportPlot> MeasuredPlots(const TCalibration& c, int32_t units) {
  std::vector<TReportPlot> plots;
  // The distinct outcomes in order of first appearance. A linear search keeps that order, which a
  // sorted set would lose, and each key found has at least one mark to plot.
  std::vector<std::string> keys;
  for (const TThrowFit& t : c.Throws)
    for (const TOutcomeFit& o : t.Outcomes)
      if (std::find(keys.begin(), keys.end(), o.Key) == keys.end()) keys.push_back(o.Key);
  for (const std::string& key : keys) {
    const std::string words = OutcomeWords(key), unit = OutcomeUnit(key, units);
    TReportPlot plot{kMeasuredPlotTitle + words, WithUnit("Measured " + words, unit),
                     WithUnit("Predicted " + words, unit), {}, false, {}, {}};
    // Starting both at 0 keeps the origin on the line of agreement, whatever the signs of the
    // values.
    long double lo = 0, hi = 0;
    for (const TThrowFit& t : c.Throws)
      for (const TOutcomeFit& o : t.Outcomes) {
        if (o.Key != key) continue;
        // Measured runs across and predicted up, so a mark above the line is an outcome predicted
        // too high.
        plot.Marks.emplace_back(o.Measured, o.Predicted);
        lo = std::min({lo, o.Measured, o.Predicted});
        hi = std::max({hi, o.Measured, o.Predicted});
      }
    // A little past the highest, so that no mark sits on the plot's frame.
    const long double end = hi + (hi - lo) / 20;
    // Both ends have equal coordinates, which makes this the line of agreement. For values from
    // 100 to 200, lo stays 0, hi is 200 and end is 210, so it runs from (0, 0) to (210, 210).
    plot.Curves.push_back({{lo, lo}, {end, end}});
    plots.push_back(std::move(plot));
  }
  return plots;
}

bool SameKeys(const std::vector<TCatapultKey>& keys, const TCalibration& c) {
  return keys.size() == c.Fit.size() &&
         std::equal(keys.begin(), keys.end(), c.Fit.begin(),
                    [](const TCatapultKey& k, const TFittedValue& v) { return k.Name() == v.Key.Name(); });
}

// Which quantities were fitted, and when sets of them were compared, each
// set's scores, best first, the one fitted marked.
void ChosenSet(const TReportMeasured& measured, char separator, TReportSection& section) {
  std::string names;
  for (const TFittedValue& v : measured.Calibration.Fit)
    names += (names.empty() ? "" : ", ") + QuantityName(v.Key);
  if (measured.Models.empty()) {
    section.Lines.push_back("The quantities fitted, as chosen: " + names + ".");
    return;
  }
  section.Lines.push_back(
      "The quantities fitted: " + names + ". The sets compared, best first, by how well each "
      "predicts a throw left out of its fit (the RMS of those misses in standard deviations) "
      "and by AICc:");
  for (size_t i = 0; i < measured.Models.size(); ++i) {
    const TModelScore& m = measured.Models[i];
    std::string line = std::to_string(i + 1) + ". " + ModelName(m) + ": ";
    if (!m.Refused.empty()) line += "cannot be fitted: " + m.Refused;
    else
      line += "leave-one-out " + (m.LeaveOneOut ? Significant(*m.LeaveOneOut, 3, separator) : "none") +
              ", AICc " + (m.Aicc ? Significant(*m.Aicc, 3, separator) : "none");
    const bool fitted = SameKeys(m.Keys, measured.Calibration);
    if (i == 0 || fitted)
      line += std::string(" (") + (i == 0 ? "best" : "") + (i == 0 && fitted ? ", " : "") +
              (fitted ? "fitted" : "") + ")";
    section.Lines.push_back(line);
  }
}

// How far off each outcome's predictions may be: by the fit's own error,
// least to greatest over the throws, and throw to throw, by the scatter
// about them. "The range predicted ± 0.013 to 0.019 m by the fit; throw to
// throw ± 0.031 m about that."
void PredictionErrors(const TCalibration& c, int32_t units, char separator,
                      TReportSection& section) {
  std::vector<std::string> keys;
  for (const TThrowFit& t : c.Throws)
    for (const TOutcomeFit& o : t.Outcomes)
      if (std::find(keys.begin(), keys.end(), o.Key) == keys.end()) keys.push_back(o.Key);
  for (const std::string& key : keys) {
    std::optional<long double> least, most;
    for (const TThrowFit& t : c.Throws)
      for (const TOutcomeFit& o : t.Outcomes)
        if (o.Key == key && o.PredictedSigma) {
          least = std::min(least.value_or(*o.PredictedSigma), *o.PredictedSigma);
          most = std::max(most.value_or(*o.PredictedSigma), *o.PredictedSigma);
        }
    const std::optional<long double> scatter = ScatterOf(c, key);
    if (!least && !scatter) continue;
    const std::string unit = OutcomeUnit(key, units), withUnit = unit.empty() ? "" : " " + unit;
    const auto figure = [&](long double x) { return Significant(x, 2, separator, true); };
    std::string line = "The " + OutcomeWords(key) + " predicted";
    if (least)
      line += " \u00b1 " + figure(*least) +
              (figure(*least) == figure(*most) ? "" : " to " + figure(*most)) + withUnit +
              " by the fit" + (scatter ? ";" : ".");
    if (scatter)
      line += std::string(least ? " throw" : ": throw") + " to throw \u00b1 " + figure(*scatter) +
              withUnit + " about that.";
    section.Lines.push_back(line);
  }
}

TReportSection Measured(const TReportMeasured& measured, const TSetupData& now, char separator) {
  const TCalibration& c = measured.Calibration;
  const int32_t units = measured.Page.UnitsIndex;
  TReportSection section{kMeasuredTitle, {}, TReportTable{}, {}};
  SayIfChanged(measured.Page, now, separator, section);
  ChosenSet(measured, separator, section);
  section.Lines.push_back("The catapult fitted to the throws measured on the real one:");
  for (const TFittedValue& v : c.Fit) section.Lines.push_back(FittedLine(v, units, separator));
  section.Lines.push_back("RMS of the residuals " + Significant(c.Rms, 3, separator) + ", " +
                          std::to_string(c.Dof) + " degrees of freedom" +
                          (c.Converged ? "" : "; the fit did not converge") + ".");
  if (const std::string used = BoundsAndPriors(c, units, separator); !used.empty())
    section.Lines.push_back("Bounds and priors used: " + used + ".");
  for (const std::string& w : c.Warnings) section.Lines.push_back("Warning: " + w);
  PredictionErrors(c, units, separator, section);
  section.Table->Header = {"Row", "Outcome", "Measured", "Predicted", "Error (%)"};
  for (const TThrowFit& t : c.Throws)
    for (const TOutcomeFit& o : t.Outcomes) {
      const std::string unit = OutcomeUnit(o.Key, units);
      const auto withUnit = [&](long double value) {
        return Significant(value, 6, separator) + (unit.empty() ? "" : " " + unit);
      };
      section.Table->Rows.push_back(
          {std::to_string(t.Row), o.Key, withUnit(o.Measured), withUnit(o.Predicted),
           o.Measured != 0 ? Signed((o.Predicted - o.Measured) / o.Measured * 100, 2, separator)
                           : "-"});
    }
  section.Plots = MeasuredPlots(c, units);
  return section;
}

// The settings lowest first; the miss is the lowest setting's, so it
// follows that one, in the length unit, its two figures both shown.
std::string ChartCell(const TChartCell& cell, const std::string& length, char separator) {
  if (cell.OutOfReach()) return kOutOfReach;
  std::string text;
  for (long double setting : cell.Settings) {
    text += (text.empty() ? "" : " or ") + Fixed(setting, 2, separator);
    if (cell.MissSd && setting == cell.Settings.front())
      text += " (miss \u00b1 " + Significant(*cell.MissSd, 2, separator, true) + " " + length + ")";
    if (cell.FitSd && setting == cell.Settings.front())
      text += " (fit \u00b1 " + Significant(*cell.FitSd, 2, separator, true) + " " + length + ")";
  }
  return text;
}

TReportSection Chart(const TReportChart& made, const TSetupData& now, char separator) {
  const TSettingChartStudy& study = made.Study;
  const int32_t units = made.Page.UnitsIndex;
  const std::string length = LengthOf(units);
  TReportSection section{kChartTitle, {}, TReportTable{}, {}};
  SayIfChanged(made.Page, now, separator, section);
  section.Lines.push_back("The " + KeyCaption(study.Vary, units) + " to set, found from " +
                          FormatFloat(study.Lo, separator) + " to " +
                          FormatFloat(study.Hi, separator) + ", for each " +
                          KeyCaption(study.Across, units) + " across and each target range (" +
                          length + ") down; \"" + kOutOfReach +
                          "\" where no setting in that interval lands on the target.");
  if (!study.Tolerances.empty())
    section.Lines.push_back("The miss of the lowest setting: the landing's standard deviation "
                            "under the tolerances, from " + std::to_string(study.Throws) +
                            " throws.");
  if (study.Fit)
    section.Lines.push_back("The fit \u00b1 of the lowest setting: how far its landing may be off "
                            "by the uncertainty of the values fitted to measured throws, from "
                            "their covariance.");
  const std::string acrossUnit = KeyUnit(study.Across, units);
  section.Table->Header = {WithUnit("Target", length)};
  for (long double across : made.Chart.Across)
    section.Table->Header.push_back(FormatFloat(across, separator) +
                                    (acrossUnit.empty() ? "" : " " + acrossUnit));
  for (size_t t = 0; t < made.Chart.Targets.size(); ++t) {
    std::vector<std::string> row{FormatFloat(made.Chart.Targets[t], separator)};
    for (const TChartCell& cell : made.Chart.Cells[t])
      row.push_back(ChartCell(cell, length, separator));
    section.Table->Rows.push_back(std::move(row));
  }
  return section;
}


// The bars as one outline stepping from bin to bin, down to the axis at
// both ends.
TReportPlot Histogram(const TReportSpread& spread, const std::string& length) {
  // Curves starts with one empty curve, which the front() below relies on; the true marks it as
  // filled.
  TReportPlot plot{kHistogramTitle, WithUnit("Landing distance", length), "Throws", {{}}, true,
                   {}, {}};
  const TRangeHistogram& h = spread.Histogram;
  TReportPlot::TPoints& outline = plot.Curves.front();
  long double left = h.From;
  outline.emplace_back(left, 0);
  // Each bin adds its left and right top corners, and the next starts at the same x, which draws
  // the upright step. From 10 with width 2 and counts 3 and 5, the outline is (10, 0), (10, 3),
  // (12, 3), (12, 5), (14, 5), (14, 0).
  for (size_t count : h.Counts) {
    outline.emplace_back(left, count);
    outline.emplace_back(left + h.BinWidth, count);
    left += h.BinWidth;
  }
  outline.emplace_back(left, 0);
  // A target of 100 with half width 5 becomes the band from 95 to 105.
  if (spread.Zone)
    plot.Band.emplace(spread.Zone->Centre - spread.Zone->HalfWidth,
                      spread.Zone->Centre + spread.Zone->HalfWidth);
  return plot;
}

TReportSection Spread(const TReportSpread& spread, const TSetupData& now, char separator) {
  const int32_t units = spread.Page.UnitsIndex;
  const std::string length = LengthOf(units);
  const TSpreadStatistics& s = spread.Statistics;
  TReportSection section{kSpreadTitle, {}, {}, {}};
  SayIfChanged(spread.Page, now, separator, section);
  std::string tolerances;
  for (const TTolerance& t : spread.Tolerances)
    tolerances += (tolerances.empty() ? "" : ", ") + ToleranceText(t, units, separator);
  section.Lines.push_back(std::to_string(s.Throws) + " throws under the tolerances " +
                          tolerances + ": " + std::to_string(s.Landed) + " landed.");
  for (const TOutcomeStatistics& o : s.Outcomes) {
    if (o.Name != "range") continue;
    const auto m = [&](long double value) { return Fixed(value, 2, separator) + " " + length; };
    section.Lines.push_back("Landing distance: mean " + m(o.Mean) + ", standard deviation " +
                            Significant(o.Sd, 3, separator) + " " + length + ", 90 % between " +
                            m(o.P05) + " and " + m(o.P95) + ".");
  }
  if (s.Hit && spread.Zone)
    section.Lines.push_back(
        "Hit probability " + HitProbabilityText(*s.Hit, s.Throws, separator) + " for the target " +
        FormatFloat(spread.Zone->Centre, separator) + " \u00b1 " +
        FormatFloat(spread.Zone->HalfWidth, separator) + " " + length + ".");
  if (!spread.Histogram.Counts.empty()) section.Plots.push_back(Histogram(spread, length));
  return section;
}

TReportSection Pendulum(const TReportPendulum& made, const TSetupData& now, char separator) {
  TReportSection section{kPendulumTitle, {}, {}, {}};
  SayIfChanged(made.Page, now, separator, section);
  section.Lines.push_back(
      made.Test.Form == TPendulumForm::Compound
          ? "The arm swung through small angles on its own pivot, its swings timed:"
          : "The arm hung level from two threads and twisted through small angles, its swings "
            "timed:");
  for (std::string& line :
       PendulumLines(made.Test, made.Result, made.Page.UnitsIndex, separator))
    section.Lines.push_back(std::move(line));
  return section;
}

}  // namespace

TReportSection JournalSection(const TThrowJournal& journal, char separator) {
  TReportSection section{kJournalTitle, {}, TReportTable{}, {}};
  section.Lines.push_back(
      "Every throw of this run, with what changed from the throw before it and where it landed "
      "as animated, at the listing's rates; the count starts again where the results window's "
      "list was cleared.");
  section.Table->Header = {"Throw", "What changed", "Range as animated"};
  for (const TJournalThrow& t : journal.Throws())
    section.Table->Rows.push_back(
        {std::to_string(t.Number), t.Changes,
         t.Range ? Fixed(*t.Range, 2, separator) + " " + LengthOf(t.Setup.UnitsIndex)
                 : kDidNotLand});
  return section;
}

// Each filmed throw's release and how closely its points follow the
// flight fitted to them, and the points over that flight.
TReportSection Tracked(const TReportMeasured& measured, char separator) {
  const int32_t units = measured.Page.UnitsIndex;
  const std::string length = UnitText(TUnitKind::Length, units);
  const std::string speed = UnitText(TUnitKind::Speed, units);
  TReportSection section{kTrackedTitle, {}, TReportTable{}, {}};
  section.Lines.push_back(
      "Each path's release fitted by least squares to its tracked positions; the release "
      "speed and angle, with their standard errors, are measured throws of the fit above.");
  section.Table->Header = {"Track", "Points", "Release speed", "Release angle",
                           "Off the flight (RMS)"};
  const auto withError = [&](const TFittedNumber& n, const std::string& unit) {
    return ValueWithError(n.Value, n.Sigma, separator) + " " + unit;
  };
  for (const TPathFit& f : measured.Tracked) {
    section.Table->Rows.push_back({f.Name, std::to_string(f.Points),
                                   withError(f.ReleaseSpeed, speed),
                                   withError(f.ReleaseAngleDeg, "deg"),
                                   Significant(f.Rms, 2, separator) + " " + length});
    TReportPlot plot{"Tracked: " + f.Name, "Distance from the pivot (" + length + ")",
                     "Height over the pivot (" + length + ")", {{}}, false, std::nullopt, {}};
    for (const TTrackPoint& p : f.Fitted) plot.Curves[0].emplace_back(p.X, p.Y);
    for (const TTrackPoint& p : f.Tracked) plot.Marks.emplace_back(p.X, p.Y);
    section.Plots.push_back(std::move(plot));
  }
  section.Table->LeftColumns = {2, 3, 4};
  return section;
}

std::vector<TReportSection> ReportSections(const std::vector<TComparedThrow>& compared,
                                           const TReportExtras& extras, const TSetupData& now,
                                           char separator) {
  std::vector<TReportSection> sections;
  if (!compared.empty()) sections.push_back(Compared(compared, now.UnitsIndex, separator));
  if (extras.Pendulum()) sections.push_back(Pendulum(*extras.Pendulum(), now, separator));
  if (extras.Measured()) sections.push_back(Measured(*extras.Measured(), now, separator));
  if (extras.Measured() && !extras.Measured()->Tracked.empty())
    sections.push_back(Tracked(*extras.Measured(), separator));
  if (extras.Chart()) sections.push_back(Chart(*extras.Chart(), now, separator));
  if (extras.Spread()) sections.push_back(Spread(*extras.Spread(), now, separator));
  return sections;
}

}  // namespace velmora
