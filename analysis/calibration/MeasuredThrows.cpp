#include "MeasuredThrows.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "CatapultFile.h"
#include "CatapultSetup.h"
#include "FloatText.h"
#include "NumberText.h"
#include "OptionLimits.h"
#include "ThrowSummary.h"

namespace velmora {
namespace {

constexpr std::string_view kSdSuffix = "_sd";

// "row 3"; the window's table numbers its throws from 1 under a header it
// calls so.
std::string RowName(int row) { return row == 0 ? "the header" : "row " + std::to_string(row); }

// The rows of a CSV text, each split into its cells, the first numbered
// headerRow.
class TCsvRows {
 public:
  TCsvRows(std::string_view text, int headerRow) : Row(headerRow - 1), Text(text) {
    if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);  // a spreadsheet's BOM
    const std::string_view header = Text.substr(0, Text.find('\n'));
    Delimiter = header.find('\t') != std::string_view::npos   ? '\t'
                : header.find(';') != std::string_view::npos ? ';'
                                                              : ',';
  }

  // The next row's cells; false at the end.
  bool Next(std::vector<std::string>& cells) {
    if (At >= Text.size()) return false;
    cells.assign(1, std::string());
    ++Row;
    bool quoted = false;
    while (At < Text.size()) {
      const char c = Text[At++];
      if (quoted) {
        if (c == '"' && At < Text.size() && Text[At] == '"') cells.back() += '"', ++At;
        else if (c == '"') quoted = false;
        else cells.back() += c;
      } else if (c == '"') {
        quoted = true;
      } else if (c == Delimiter) {
        cells.emplace_back();
      } else if (c == '\n') {
        break;
      } else if (c != '\r') {
        cells.back() += c;
      }
    }
    if (quoted) throw std::invalid_argument(RowName(Row) + ": a quote is not closed");
    return true;
  }

  int Row;

 private:
  std::string_view Text;
  size_t At = 0;
  char Delimiter = ',';
};

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

enum class TColumnKind { Setting, Outcome, Sd };

struct TColumn {
  TColumnKind Kind;
  std::string Name;  // as the header has it
  TCatapultKey Key;  // a setting's
  std::string Outcome;  // an outcome's, or the one an "_sd" belongs to
};

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string Where(int row, size_t column, const std::string& name) {
  return RowName(row) + ", column " + std::to_string(column + 1) + " (" + name +
         ")";
}

TColumn ColumnOf(const std::string& name, size_t index, int headerRow) {
  if (const size_t slash = name.find('/'); slash != std::string::npos) {
    const TCatapultKey key{name.substr(0, slash), name.substr(slash + 1)};
    if (!IsCatapultKey(key))
      throw std::invalid_argument(Where(headerRow, index, name) + ": no catapult key of that name");
    return {TColumnKind::Setting, name, key, {}};
  }
  if (IsMeasurableKey(name)) return {TColumnKind::Outcome, name, {}, name};
  if (EndsWith(name, kSdSuffix)) {
    const std::string outcome = name.substr(0, name.size() - kSdSuffix.size());
    if (IsMeasurableKey(outcome)) return {TColumnKind::Sd, name, {}, outcome};
  }
  throw std::invalid_argument(Where(headerRow, index, name) +
                              ": neither a catapult key (Section/Key) nor a measured outcome "
                              "(range, flight_time, apex_height, release_speed ...) or its _sd");
}

std::vector<TColumn> Columns(const std::vector<std::string>& header, int headerRow) {
  std::vector<TColumn> columns;
  for (size_t i = 0; i < header.size(); ++i) {
    const std::string name = Trimmed(header[i]);
    TColumn column = ColumnOf(name, i, headerRow);
    for (const TColumn& earlier : columns)
      if (earlier.Name == column.Name)
        throw std::invalid_argument(Where(headerRow, i, name) + ": the column comes twice");
    columns.push_back(std::move(column));
  }
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].Kind != TColumnKind::Sd) continue;
    const bool paired = std::any_of(columns.begin(), columns.end(), [&](const TColumn& c) {
      return c.Kind == TColumnKind::Outcome && c.Outcome == columns[i].Outcome;
    });
    if (!paired)
      throw std::invalid_argument(Where(headerRow, i, columns[i].Name) + ": there is no column " +
                                  columns[i].Outcome + " it belongs to");
  }
  if (std::none_of(columns.begin(), columns.end(),
                   [](const TColumn& c) { return c.Kind == TColumnKind::Outcome; }))
    throw std::invalid_argument(RowName(headerRow) +
                                ": no measured outcome among the columns (range, ...)");
  return columns;
}

// A number written whole with the decimal separator point: digits with at
// most one point among or before them, and an exponent with digits, so that
// neither "." nor "1e" passes for one.
bool IsWrittenNumber(std::string_view cell, char point) {
  size_t i = 0;
  auto digits = [&] {
    const size_t start = i;
    while (i < cell.size() && cell[i] >= '0' && cell[i] <= '9') ++i;
    return i - start;
  };
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
  size_t mantissa = digits();
  if (i < cell.size() && cell[i] == point) {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
    ++i;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == cell.size();
}

// A cell's number, with "." or with the locale's separator.
std::optional<long double> CellNumber(const std::string& cell, char separator) {
  for (const char point : {'.', separator})
    if (IsWrittenNumber(cell, point)) return ParseFloat(cell, point);
  return std::nullopt;
}

// Measured values beyond this are no measurement: their squares in the fit
// would pass the largest number a double holds.
constexpr long double kLargestMeasured = 1e150L;

// Why a setting's value is none its key can have: a whole-number key given
// a fraction or a number it does not take, an option that no catapult can
// have, a number beyond a double; empty when it is one.
std::string WhyNoSetting(const TCatapultKey& key, long double value) {
  const TCatapultField field = *CatapultField(key.Section, key.Key);
  if (field.Kind == TCatapultField::TKind::Entry) {
    if (!(std::fabs(value) <= DBL_MAX)) return "beyond the largest number a value holds";
    const std::string why = WhyImpossible(field.Entry, value);
    return why.empty() ? why : "impossible: " + why;
  }
  const bool whole = value == std::trunc(value) && std::fabs(value) < 2147483648.0L;
  if (!whole || LoadedWholeNumber(field, static_cast<int32_t>(value)) != value)
    return "not one of its values, " + WholeNumbersText(field);
  return {};
}

void AddCell(TMeasuredThrow& thrown, const TColumn& column, long double value,
             const std::string& where) {
  const std::string shown = "'" + FormatFloat(value, '.') + "' is ";
  if (column.Kind != TColumnKind::Setting && !(std::fabs(value) <= kLargestMeasured))
    throw std::invalid_argument(where + ": " + shown + "no measurement (at most 1e150)");
  switch (column.Kind) {
    case TColumnKind::Setting:
      if (const std::string why = WhyNoSetting(column.Key, value); !why.empty())
        throw std::invalid_argument(where + ": " + shown + why);
      thrown.Settings.push_back({column.Key, value});
      return;
    case TColumnKind::Outcome:
      thrown.Outcomes.push_back({column.Outcome, value, std::nullopt});
      return;
    case TColumnKind::Sd:
      if (!(value > 0)) throw std::invalid_argument(where + ": a standard deviation is above 0");
      for (TMeasuredOutcome& o : thrown.Outcomes)
        if (o.Key == column.Outcome) o.Sd = value;
      return;
  }
}

TMeasuredThrow ThrowOf(const std::vector<TColumn>& columns, const std::vector<std::string>& cells,
                       int row, char separator) {
  if (cells.size() > columns.size())
    throw std::invalid_argument(RowName(row) + ": " + std::to_string(cells.size()) +
                                " cells under " +
                                std::to_string(columns.size()) + " columns");
  TMeasuredThrow thrown;
  thrown.Row = row;
  // Outcomes first, so an "_sd" left of its outcome still finds it.
  for (const TColumnKind pass : {TColumnKind::Setting, TColumnKind::Outcome, TColumnKind::Sd}) {
    for (size_t i = 0; i < cells.size(); ++i) {
      if (columns[i].Kind != pass) continue;
      const std::string cell = Trimmed(cells[i]);
      if (cell.empty()) continue;
      const std::string where = Where(row, i, columns[i].Name);
      const std::optional<long double> value = CellNumber(cell, separator);
      if (!value) throw std::invalid_argument(where + ": '" + cell + "' is not a number");
      if (pass == TColumnKind::Sd &&
          std::none_of(thrown.Outcomes.begin(), thrown.Outcomes.end(),
                       [&](const TMeasuredOutcome& o) { return o.Key == columns[i].Outcome; }))
        throw std::invalid_argument(where + ": a standard deviation of an outcome not measured");
      AddCell(thrown, columns[i], *value, where);
    }
  }
  if (thrown.Outcomes.empty())
    throw std::invalid_argument(RowName(row) + ": nothing measured");
  return thrown;
}

bool IsBlank(const std::vector<std::string>& cells) {
  return std::all_of(cells.begin(), cells.end(),
                     [](const std::string& c) { return Trimmed(c).empty(); });
}

}  // namespace

bool IsMeasurableKey(std::string_view key) {
  return IsNumericSummaryKey(key) && key != "range_change_at_double_rate";
}

std::vector<TMeasuredThrow> ReadMeasuredThrows(std::string_view text, char separator,
                                               int headerRow) {
  TCsvRows rows(text, headerRow);
  std::vector<std::string> cells;
  if (!rows.Next(cells) || IsBlank(cells))
    throw std::invalid_argument(RowName(headerRow) + ": no header row");
  const std::vector<TColumn> columns = Columns(cells, headerRow);
  std::vector<TMeasuredThrow> throws;
  while (rows.Next(cells)) {
    if (IsBlank(cells)) continue;
    throws.push_back(ThrowOf(columns, cells, rows.Row, separator));
  }
  if (throws.empty()) throw std::invalid_argument("no measured throw below the header row");
  return throws;
}

std::string MeasuredThrowsCsv(const std::vector<TMeasuredThrow>& throws) {
  std::vector<std::string> settings, outcomes, withSd;
  auto addOnce = [](std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (const TMeasuredThrow& t : throws) {
    for (const TKeyOverride& s : t.Settings) addOnce(settings, s.Key.Name());
    for (const TMeasuredOutcome& o : t.Outcomes) {
      addOnce(outcomes, o.Key);
      if (o.Sd) addOnce(withSd, o.Key);
    }
  }
  std::string csv;
  auto cell = [&](bool first, const std::string& text) { csv += (first ? "" : ",") + text; };
  bool first = true;
  for (const std::string& s : settings) cell(first, s), first = false;
  for (const std::string& o : outcomes) {
    cell(first, o), first = false;
    if (std::find(withSd.begin(), withSd.end(), o) != withSd.end())
      cell(false, o + std::string(kSdSuffix));
  }
  csv += '\n';
  for (const TMeasuredThrow& t : throws) {
    first = true;
    for (const std::string& name : settings) {
      std::string text;
      for (const TKeyOverride& s : t.Settings)
        if (s.Key.Name() == name) text = ShortestText(s.Value);
      cell(first, text), first = false;
    }
    for (const std::string& name : outcomes) {
      const TMeasuredOutcome* found = nullptr;
      for (const TMeasuredOutcome& o : t.Outcomes)
        if (o.Key == name) found = &o;
      cell(first, found ? ShortestText(found->Value) : std::string()), first = false;
      if (std::find(withSd.begin(), withSd.end(), name) != withSd.end())
        cell(false, found && found->Sd ? ShortestText(*found->Sd) : std::string());
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace velmora
