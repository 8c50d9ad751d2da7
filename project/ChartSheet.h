#pragma once
// The one-page sheet of a setting chart, as a team takes it to an event:
// the catapult's name and the date, the table of settings (targets down,
// the announced values across) with their units, each cell's miss where
// tolerances were set, how to read between rows with a worked example, the
// plot of the settings, how to correct after a throw that missed, and what
// the chart rests on. Plain text and numbers; the window and
// `velmora --sheet` paint it.

#include <optional>
#include <string>
#include <vector>

#include "ReportExtras.h"
#include "ReportSections.h"

namespace velmora {

struct TChartSheet {
  std::string Title;    // "Setting chart: Sample.cat"
  std::string Date;
  char Separator = '.';  // of every number in it
  std::string Caption;  // what the table holds, with the units
  TReportTable Table;   // the target and one column per value across
  std::string ReadingTitle = "Between rows";
  std::vector<std::string> Reading;  // the rule, then its worked example
  TReportPlot Plot;     // the setting against the target, a curve per column
  std::vector<std::string> CurveLabels;  // each curve's value across, with its unit
  std::string CorrectionTitle = "After a throw that missed";
  std::vector<std::string> Correction;
  std::string BasisTitle = "What the chart rests on";
  std::vector<std::string> Basis;
};

// The sheet of chart, made of the catapult called name (its file's name)
// and dated date; fit is the fit to measured throws the catapult carries,
// if any. Numbers written with separator.
TChartSheet ChartSheetOf(const TReportChart& chart, const std::optional<TReportMeasured>& fit,
                         const std::string& name, const std::string& date, char separator);

}  // namespace velmora
