#pragma once
// Throws the user made with the real catapult: for each, the settings that
// differed from the catapult file (Final Angle, Projectile Mass ...) and what
// was measured (range, flight time ...), optionally with its standard
// deviation. They are kept as CSV: a header row of "Section/Key" names
// (settings), summary keys (outcomes) and "KEY_sd" (an outcome's standard
// deviation), then one row per throw, as a spreadsheet exports it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "StudyBase.h"

namespace velmora {

struct TMeasuredOutcome {
  std::string Key;  // a summary key: range, flight_time ...
  long double Value = 0;
  std::optional<long double> Sd;
};

struct TMeasuredThrow {
  int Row = 0;  // its row, the header being headerRow (1 in a CSV file)
  std::vector<TKeyOverride> Settings;
  std::vector<TMeasuredOutcome> Outcomes;
};

// The outcomes a throw can be measured by: the summary's numbers but the
// range change, which is no property of a real throw.
bool IsMeasurableKey(std::string_view key);

// Reads the CSV's text. Cells are separated by ",", or by ";" or a tab when
// the header row holds one (as spreadsheets with a decimal comma export);
// a cell may be quoted. Numbers are read with "." and with separator. An
// empty setting is the catapult's own value; an empty outcome was not
// measured. Raises std::invalid_argument naming the row and the column of
// the first cell that cannot be read. The rows are numbered from the
// header's, headerRow: a file's lines from 1; a table whose rows are the
// throws, numbered from 1 under its header, gives 0, and the header is
// called "the header".
std::vector<TMeasuredThrow> ReadMeasuredThrows(std::string_view text, char separator,
                                               int headerRow = 1);

// The throws as CSV with "." that reads back to the same values: the
// settings' columns, then each outcome and its "_sd" where any has one.
std::string MeasuredThrowsCsv(const std::vector<TMeasuredThrow>& throws);

}  // namespace velmora
