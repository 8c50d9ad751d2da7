#pragma once
// The parts of a report that the window adds past its catapult's own
// throw, as text, tables and plots: the compared throws with what changed
// and the range change each made, the measured throws against the
// predictions with the fitted values, the setting chart, and the spread of
// throws with its histogram. Each study made before the catapult last
// changed says so, with the changes.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DesignedSetup.h"
#include "ReportExtras.h"
#include "ThrowJournal.h"

namespace velmora {

// A throw of the window's list of compared throws: its label, which says
// what changed from the one before it, its range, and the change of range
// from that throw (absent unless both landed).
struct TComparedThrow {
  std::string Label;  // "3: Final Angle 45 → 50"
  std::optional<long double> Range, RangeChange;
};

// A plot as the report paints it: curves of (x, y) points against axes
// titled with their units, the area under the first filled for a
// histogram, a band across x (a target) where there is one, and points
// each marked on its own (measurements), not joined.
struct TReportPlot {
  using TPoints = std::vector<std::pair<long double, long double>>;
  std::string Title, XAxis, YAxis;  // "Distance (m)"
  std::vector<TPoints> Curves;
  bool Filled = false;
  std::optional<std::pair<long double, long double>> Band;
  TPoints Marks;
};

// Bars side by side, each named below it, against a titled value axis.
struct TReportBars {
  std::string Title, YAxis;
  std::vector<std::string> Names;
  std::vector<long double> Values;
};

// A table: a header row and rows of cells, all as text. The first column
// and those listed in LeftColumns (units, words) align left, the rest
// (numbers) right.
struct TReportTable {
  std::vector<std::string> Header;
  std::vector<std::vector<std::string>> Rows;
  std::vector<size_t> LeftColumns;
  bool operator==(const TReportTable&) const = default;
};

// A part of the report past the catapult's own throw: what the window's
// studies and compared throws add. Each of its pieces is painted when
// there, the plots after the table.
struct TReportSection {
  std::string Title;
  std::vector<std::string> Lines;  // paragraphs
  std::optional<TReportTable> Table;
  std::vector<TReportPlot> Plots;
};

inline constexpr const char* kComparedTitle = "Compared throws";
inline constexpr const char* kMeasuredTitle = "Measured throws against the predictions";
// Followed by the outcome in words: "Measured against predicted: range".
inline constexpr const char* kMeasuredPlotTitle = "Measured against predicted: ";
inline constexpr const char* kTrackedTitle = "Filmed throws: the tracked points over the fitted flight";
inline constexpr const char* kChartTitle = "Setting chart";
inline constexpr const char* kSpreadTitle = "Spread of throws";
inline constexpr const char* kHistogramTitle = "Spread: landing distances";
inline constexpr const char* kOutOfReach = "out of reach";
inline constexpr const char* kJournalTitle = "Throw journal";
inline constexpr const char* kPendulumTitle = "Pendulum test of the beam";

// "Distance (m)"; the name alone without a unit.
std::string WithUnit(const std::string& name, const std::string& unit);
// "Final Angle (deg)" for an entry's key, the key's own name otherwise;
// and the unit alone, empty for none.
std::string KeyCaption(const TCatapultKey& key, int32_t units);
std::string KeyUnit(const TCatapultKey& key, int32_t units);
// "Spring K: 1234.6 ± 12 Newtons/m": a fitted value with its error.
std::string FittedLine(const TFittedValue& v, int32_t units, char separator);
// "Spring K ±5 N/m (normal, 1 sd)".
std::string ToleranceText(const TTolerance& t, int32_t units, char separator);

// The sections for what compared and extras hold, in that order (the
// pendulum test first of the extras), the
// catapult on the Setup page now being now; numbers written with
// separator. None for what is not there.
std::vector<TReportSection> ReportSections(const std::vector<TComparedThrow>& compared,
                                           const TReportExtras& extras, const TSetupData& now,
                                           char separator);

// Every throw of the journal: its number, what changed and its range, each
// in the length unit it was thrown in; numbers written with separator.
TReportSection JournalSection(const TThrowJournal& journal, char separator);

}  // namespace velmora
