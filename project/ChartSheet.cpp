#include "ChartSheet.h"

#include <cmath>
#include <string>

#include "FloatText.h"
#include "PendulumTest.h"
#include "ThrowFailures.h"
#include "ThrowReadout.h"
#include "Units.h"

namespace velmora {

namespace {

// Settings to two places, as the chart window shows them; the arithmetic
// of the sheet's examples is done on the numbers as printed, so a reader
// with a pencil gets the same.
constexpr int kPlaces = 2;

long double Printed(long double value) {
  return std::round(value * 100) / 100;
}

std::string Fixed(long double value, char separator) {
  return ReadoutNumber(value, kPlaces, separator);
}

// A chance as a whole percentage, never "100" or "0" for one that is not
// certain.
std::string Percent(long double p, char separator) {
  if (p > 0.995L && p < 1) return ">99 %";
  if (p < 0.005L && p > 0) return "<1 %";
  return ReadoutNumber(p * 100, 0, separator) + " %";
}

// The settings lowest first; the lowest's miss and chance of a hit follow
// it.
std::string Cell(const TChartCell& cell, char separator) {
  if (cell.OutOfReach()) return kOutOfReach;
  std::string text;
  for (long double setting : cell.Settings) {
    text += (text.empty() ? "" : " or ") + Fixed(setting, separator);
    if (setting != cell.Settings.front()) continue;
    if (cell.MissSd) text += " \u00b1" + SignificantText(*cell.MissSd, 2, separator);
    if (cell.Hit) text += " (" + Percent(cell.Hit->P, separator) + ")";
  }
  return text;
}

bool AnyChance(const TSettingChart& chart) {
  for (const auto& row : chart.Cells)
    for (const TChartCell& cell : row)
      if (cell.Hit) return true;
  return false;
}

// Two neighbouring rows of one column that each have one setting: where
// reading between rows is shown.
struct TExample {
  size_t Column = 0, Row = 0;  // the upper of the two rows
};
std::optional<TExample> ExampleOf(const TSettingChart& chart) {
  for (size_t a = 0; a < chart.Across.size(); ++a)
    for (size_t t = 0; t + 1 < chart.Targets.size(); ++t)
      if (chart.Cells[t][a].Settings.size() == 1 && chart.Cells[t + 1][a].Settings.size() == 1)
        return TExample{a, t};
  return std::nullopt;
}

struct TUnits {
  std::string Length, Vary, Across;
  std::string Of(const std::string& unit) const { return unit.empty() ? "" : " " + unit; }
};

void WriteReading(TChartSheet& sheet, const TReportChart& made, const std::optional<TExample>& ex,
                  const TUnits& units, char separator) {
  const auto n = [&](long double v) { return FormatFloat(v, separator); };
  sheet.Reading.push_back(
      "For a target between two rows, go the same share of the way from the upper row's setting "
      "to the lower row's: S = S1 + (T \u2212 T1) \u00f7 (T2 \u2212 T1) \u00d7 (S2 \u2212 S1). "
      "Between two columns, the same across.");
  if (!ex) {
    sheet.Reading.push_back("No two neighbouring rows of one column have a single setting each, "
                            "so no example is worked.");
    return;
  }
  const TSettingChart& chart = made.Chart;
  const long double t1 = chart.Targets[ex->Row], t2 = chart.Targets[ex->Row + 1];
  const long double s1 = Printed(chart.Cells[ex->Row][ex->Column].Settings[0]);
  const long double s2 = Printed(chart.Cells[ex->Row + 1][ex->Column].Settings[0]);
  const long double t = t1 + (t2 - t1) / 2;
  const long double s = s1 + (t - t1) / (t2 - t1) * (s2 - s1);
  sheet.Reading.push_back(
      "Example: a target of " + n(t) + units.Of(units.Length) + " at " +
      n(chart.Across[ex->Column]) + units.Of(units.Across) + " lies between " + n(t1) +
      units.Of(units.Length) + " (" + Fixed(s1, separator) + ") and " + n(t2) +
      units.Of(units.Length) + " (" + Fixed(s2, separator) + "): " + Fixed(s1, separator) +
      " + (" + n(t) + " \u2212 " + n(t1) + ") \u00f7 (" + n(t2) + " \u2212 " + n(t1) +
      ") \u00d7 (" + Fixed(s2, separator) + " \u2212 " + Fixed(s1, separator) + ") = " +
      Fixed(s, separator) + units.Of(units.Vary) + ".");
}

void WriteCorrection(TChartSheet& sheet, const TReportChart& made, const std::optional<TExample>& ex,
                     const TUnits& units, char separator) {
  sheet.Correction.push_back(
      "A throw that lands a distance m beyond the target (m below 0 when short) asks for the "
      "setting less m \u00d7 the change of setting per " + units.Length +
      " of range between the rows about the target: S' = S \u2212 m \u00d7 (S2 \u2212 S1) \u00f7 "
      "(T2 \u2212 T1).");
  if (!ex) return;
  const TSettingChart& chart = made.Chart;
  const long double t1 = chart.Targets[ex->Row], t2 = chart.Targets[ex->Row + 1];
  const long double s1 = Printed(chart.Cells[ex->Row][ex->Column].Settings[0]);
  const long double s2 = Printed(chart.Cells[ex->Row + 1][ex->Column].Settings[0]);
  const long double m = Printed((t2 - t1) / 10);
  if (const std::optional<long double> model = chart.Cells[ex->Row][ex->Column].Slope;
      model && *model != 0) {
    // The model's own slope at the cell, to three figures as printed.
    const std::string shown = SignificantText(*model, 3, separator);
    const long double slope = std::stold(SignificantText(*model, 3, '.'));
    sheet.Correction.push_back(
        "Example: at " + FormatFloat(chart.Across[ex->Column], separator) +
        units.Of(units.Across) + " and " + FormatFloat(t1, separator) + units.Of(units.Length) +
        " the landing moves " + shown + units.Of(units.Length) + " per" +
        units.Of(units.Vary.empty() ? "unit" : units.Vary) + " of setting (the model's slope " +
        "there); a throw set to " + Fixed(s1, separator) + " that lands " + Fixed(m, separator) +
        units.Of(units.Length) + " long asks for " + Fixed(s1, separator) + " \u2212 " +
        Fixed(m, separator) + " \u00f7 " + shown + " = " + Fixed(s1 - m / slope, separator) +
        units.Of(units.Vary) + ".");
    return;
  }
  const long double slope = Printed((s2 - s1) / (t2 - t1));
  sheet.Correction.push_back(
      "Example: at " + FormatFloat(chart.Across[ex->Column], separator) + units.Of(units.Across) +
      " the setting changes by " + Fixed(slope, separator) + units.Of(units.Vary) + " per " +
      units.Length + " between " + FormatFloat(t1, separator) + " and " +
      FormatFloat(t2, separator) + units.Of(units.Length) + "; a throw set to " +
      Fixed(s1, separator) + " that lands " + Fixed(m, separator) + units.Of(units.Length) +
      " long asks for " + Fixed(s1, separator) + " \u2212 " + Fixed(m, separator) + " \u00d7 " +
      Fixed(slope, separator) + " = " + Fixed(s1 - m * slope, separator) + units.Of(units.Vary) +
      ".");
}

void WriteBasis(TChartSheet& sheet, const TReportChart& made,
                const std::optional<TReportMeasured>& fit, char separator) {
  const TSettingChartStudy& study = made.Study;
  const int32_t units = made.Page.UnitsIndex;
  sheet.Basis.push_back(study.Kind == TThrowKind::Converged
                            ? "Each setting is found on the converged throw."
                            : "Each setting is found on the throw at the file's rates, as "
                              "Fire! throws it.");
  if (fit) {
    const TCalibration& c = fit->Calibration;
    sheet.Basis.push_back("The catapult fitted to " + std::to_string(c.Throws.size()) +
                          " measured throws, RMS of the residuals " +
                          SignificantText(c.Rms, 3, separator) + ", " + std::to_string(c.Dof) +
                          " degrees of freedom" + (c.Converged ? "" : "; the fit did not converge") +
                          ":");
    for (const TFittedValue& v : c.Fit) sheet.Basis.push_back(FittedLine(v, units, separator));
  } else {
    sheet.Basis.push_back("No fit to measured throws: the catapult's values as entered.");
  }
  if (AnyChance(made.Chart)) {
    const std::optional<long double> half = ChartHalfWidth(study);
    sheet.Basis.push_back(
        "(%) in a cell: the chance of a hit" +
        (half ? " within \u00b1" + FormatFloat(*half, separator) + " " +
                    std::string(UnitNames(units).LengthUnit) + " of the target"
              : std::string()) +
        (study.Scatter ? ", the team's own scatter counted" : std::string()) + ".");
  }
  if (!study.Tolerances.empty()) {
    std::string tolerances;
    for (const TTolerance& t : study.Tolerances)
      tolerances += (tolerances.empty() ? "" : ", ") + ToleranceText(t, units, separator);
    sheet.Basis.push_back("\u00b1 in a cell: the landing's standard deviation at its setting, from " +
                          std::to_string(study.Throws) + " throws under " + tolerances + ".");
  }
  if (made.Chart.Failures.Any()) sheet.Basis.push_back(FailuresText(made.Chart.Failures) + ".");
}

// The lowest setting of each column against the target, a curve for each
// run of cells in reach.
void DrawPlot(TChartSheet& sheet, const TReportChart& made, const TUnits& units,
              char separator) {
  const TSettingChart& chart = made.Chart;
  const int32_t u = made.Page.UnitsIndex;
  sheet.Plot.Title = "The setting against the target";
  sheet.Plot.XAxis = WithUnit("Target", units.Length);
  sheet.Plot.YAxis = KeyCaption(made.Study.Vary, u);
  for (size_t a = 0; a < chart.Across.size(); ++a) {
    TReportPlot::TPoints run;
    const auto close = [&] {
      if (run.size() > 1) {
        sheet.Plot.Curves.push_back(run);
        sheet.CurveLabels.push_back(FormatFloat(chart.Across[a], separator) + units.Of(units.Across));
      }
      run.clear();
    };
    for (size_t t = 0; t < chart.Targets.size(); ++t) {
      const TChartCell& cell = chart.Cells[t][a];
      if (cell.OutOfReach()) close();
      else run.emplace_back(chart.Targets[t], cell.Settings.front());
    }
    close();
  }
}

}  // namespace

TChartSheet ChartSheetOf(const TReportChart& made, const std::optional<TReportMeasured>& fit,
                         const std::string& name, const std::string& date, char separator) {
  const TSettingChartStudy& study = made.Study;
  const TSettingChart& chart = made.Chart;
  const int32_t u = made.Page.UnitsIndex;
  const TUnits units{std::string(UnitNames(u).LengthUnit), KeyUnit(study.Vary, u),
                     KeyUnit(study.Across, u)};
  TChartSheet sheet;
  sheet.Title = name.empty() ? "Setting chart" : "Setting chart: " + name;
  sheet.Date = date;
  sheet.Separator = separator;
  sheet.Caption = "The " + KeyCaption(study.Vary, u) + " to set, for each target range (" +
                  units.Length + ") down and each " + KeyCaption(study.Across, u) +
                  " across; \"" + kOutOfReach + "\" where no setting from " +
                  FormatFloat(study.Lo, separator) + " to " + FormatFloat(study.Hi, separator) +
                  " lands on the target.";
  sheet.Table.Header = {WithUnit("Target", units.Length)};
  for (long double across : chart.Across)
    sheet.Table.Header.push_back(FormatFloat(across, separator) + units.Of(units.Across));
  for (size_t t = 0; t < chart.Targets.size(); ++t) {
    std::vector<std::string> row{FormatFloat(chart.Targets[t], separator)};
    for (const TChartCell& cell : chart.Cells[t]) row.push_back(Cell(cell, separator));
    sheet.Table.Rows.push_back(std::move(row));
  }
  const std::optional<TExample> example = ExampleOf(chart);
  WriteReading(sheet, made, example, units, separator);
  DrawPlot(sheet, made, units, separator);
  WriteCorrection(sheet, made, example, units, separator);
  WriteBasis(sheet, made, fit, separator);
  return sheet;
}

}  // namespace velmora
