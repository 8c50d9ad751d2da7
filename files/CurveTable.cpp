#include "CurveTable.h"

#include <stdexcept>
#include <string>

#include "FloatText.h"

namespace velmora {
namespace {

// Tabs from a spreadsheet, semicolons where the comma is the decimal
// separator, commas otherwise.
char CellSeparator(std::string_view text) {
  if (text.find('\t') != std::string_view::npos) return '\t';
  if (text.find(';') != std::string_view::npos) return ';';
  return ',';
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> cells;
  for (size_t start = 0;;) {
    const size_t end = line.find(separator, start);
    cells.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) return cells;
    start = end + 1;
  }
}

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \r\"");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \r\"") - first + 1);
}

[[noreturn]] void Refuse(int row, size_t column, const std::string& why) {
  throw std::invalid_argument("Row " + std::to_string(row) + ", column " +
                              std::to_string(column + 1) + ": " + why);
}

// A cell's number, with either decimal separator where the cells are not
// between commas.
std::optional<long double> CellNumber(std::string_view cell, char cellSeparator) {
  if (const auto value = ParseFloat(cell, '.')) return value;
  if (cellSeparator != ',') return ParseFloat(cell, ',');
  return std::nullopt;
}

}  // namespace

TCurveTable ReadCurveTable(std::string_view text, bool mayHaveHeader) {
  const char separator = CellSeparator(text);
  TCurveTable table;
  size_t columns = 0;
  int row = 0;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++row;
    if (Trimmed(line).empty()) continue;
    const std::vector<std::string_view> cells = Split(line, separator);
    // A first line that does not begin with a number is the header.
    if (mayHaveHeader && row == 1 && !CellNumber(Trimmed(cells[0]), separator)) continue;
    if (columns == 0) columns = cells.size() >= 3 ? 3 : 2;
    if (cells.size() < columns) Refuse(row, cells.size(), "no value");
    long double values[3] = {};
    for (size_t c = 0; c < columns; ++c) {
      const std::string_view cell = Trimmed(cells[c]);
      if (cell.empty()) Refuse(row, c, "no value");
      const auto value = CellNumber(cell, separator);
      if (!value) Refuse(row, c, "\"" + std::string(cell) + "\" is not a number");
      values[c] = *value;
    }
    if (!table.Loading.empty() && values[0] <= table.Loading.back().X)
      Refuse(row, 0, FormatFloat(values[0], '.') + " does not grow from the row above's " +
                          FormatFloat(table.Loading.back().X, '.'));
    const double x = static_cast<double>(values[0]);
    table.Loading.push_back({x, static_cast<double>(values[1])});
    if (columns == 3) table.Unloading.push_back({x, static_cast<double>(values[2])});
  }
  if (table.Loading.size() < 2)
    throw std::invalid_argument("A curve needs two rows or more; the table has " +
                                std::to_string(table.Loading.size()));
  return table;
}

}  // namespace velmora
