#include "ThrowExport.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "NumberText.h"
#include "Units.h"

namespace velmora {
namespace {

// Both arrays share one N, so a column name without a field, or a field without a name, does not
// compile.
template <class Sample, size_t N>
std::string SamplesCsv(const char* const (&names)[N], const std::vector<Sample>& samples,
                       int32_t count, long double Sample::*const (&fields)[N]) {
  std::string out = "i";
  for (const char* name : names) out += std::string(",") + name;
  out += '\n';
  // Element 0 is skipped, and the second test stops at the vector's end: with count 5 and four
  // elements, rows 1 to 3 are written. A count of 0 or an empty vector gives the header alone.
  for (int32_t i = 1; i <= count && static_cast<size_t>(i) < samples.size(); ++i) {
    out += std::to_string(i);
    for (auto field : fields) out += "," + ShortestText(samples[i].*field);
    out += '\n';
  }
  return out;
}

}  // namespace

// dump() adds the surrounding quotes as well as the escapes, and by default it throws on text that
// is not valid UTF-8.
std::string JsonString(std::string_view text) { return nlohmann::json(std::string(text)).dump(); }

std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string out = "{";
  for (const auto& [key, value] : members) {
    // Before the first member out holds just the brace, so its length tells whether a comma is
    // due. Values are copied as they stand and must already be JSON; a key given twice is written
    // twice.
    if (out.size() > 1) out += ',';
    out += JsonString(key) + ':' + value;
  }
  return out + "}";
}

// A quote inside a quoted field is doubled: a"b,c becomes "a""b,c". A text without commas, quotes
// or line breaks, the empty one included, comes back unchanged.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The first pass finds the widest key and value, the second pads to those widths plus two spaces:
// beside a key of 7, a key of 4 gets 5 spaces. Widths count bytes, not characters.
std::string AlignedLines(const std::vector<TTextLine>& lines) {
  size_t keyWidth = 0, valueWidth = 0;
  for (const TTextLine& l : lines) {
    keyWidth = std::max(keyWidth, l.Key.size());
    valueWidth = std::max(valueWidth, l.Value.size());
  }
  std::string out;
  for (const TTextLine& l : lines) {
    std::string line = l.Key + std::string(keyWidth - l.Key.size() + 2, ' ') + l.Value;
    // Without a unit the line ends at its value, so no trailing spaces are written.
    if (!l.Unit.empty()) line += std::string(valueWidth - l.Value.size() + 2, ' ') + l.Unit;
    out += line + '\n';
  }
  return out;
}

void AddUnitMembers(std::vector<std::pair<std::string, std::string>>& members,
                    int32_t unitsIndex) {
  const TUnitNames& names = UnitNames(unitsIndex);
  members.emplace_back("length_unit", JsonString(names.LengthUnit));
  members.emplace_back("mass_unit", JsonString(names.MassUnit));
  members.emplace_back("force_unit", JsonString(names.ForceUnit));
}

namespace {

// The summary's values as its text and JSON show them.
std::vector<TSummaryValue> ShownValues(const TThrowSummary& summary) {
  std::vector<TSummaryValue> values = SummaryValues(summary);
  for (const TSummaryValue& loss : LossValues(summary)) values.push_back(loss);
  return values;
}

}  // namespace

std::string SummaryText(const TThrowSummary& summary, int32_t unitsIndex,
                        const std::optional<TFoundValue>& found, const std::string& options) {
  std::vector<TTextLine> lines;
  // The name of the key varied goes in the unit column, as in "value  12.5  Section/Key".
  if (found) lines.push_back({"value", ShortestText(found->Value), found->KeyName});
  for (const TSummaryValue& v : ShownValues(summary)) {
    // An entry with neither flag nor number is an absent key and gets no line.
    if (v.Flag) lines.push_back({std::string(v.Name), *v.Flag ? "true" : "false", ""});
    else if (v.Number)
      lines.push_back({std::string(v.Name), ShortestText(*v.Number), UnitText(v.Unit, unitsIndex)});
  }
  // A line of its own: aligned with the others, it would push their units
  // out by its length.
  return (options.empty() ? "" : "options: " + options + "\n") + AlignedLines(lines);
}

// nlohmann-json writes the keys and strings; the numbers are our own text.
// Its serializer writes a long double number_float_t with printf's "%.*g"
// at max_digits10 (21 digits, and not through the L length modifier), and a
// double would drop the last 11 bits: neither reads back to the engine's
// value. The shortest round-trip text is a JSON number as it stands.
std::string SummaryJson(const TThrowSummary& summary, int32_t unitsIndex,
                        const std::optional<TFoundValue>& found, const std::string& options) {
  std::vector<std::pair<std::string, std::string>> members;
  if (!options.empty()) members.emplace_back("options", JsonString(options));
  if (found) members.emplace_back("value", ShortestText(found->Value));
  for (const TSummaryValue& v : ShownValues(summary)) {
    if (v.Flag) members.emplace_back(v.Name, nlohmann::json(*v.Flag).dump());
    else if (v.Number) members.emplace_back(v.Name, ShortestText(*v.Number));
  }
  AddUnitMembers(members, unitsIndex);
  return JsonObject(members) + "\n";
}

std::string FiringCsv(const std::vector<TFireSample>& samples, int32_t count) {
  // names and fields pair up by position, so a new field has to go into both at the same place.
  static const char* const names[] = {"Time",         "Angle",    "AngVel",       "ProjX",
                                      "ProjXRate",    "ProjY",    "ProjYRate",    "AngVelChange",
                                      "ForcePtX",     "ForcePtY", "SpringLength", "SpringAngle",
                                      "ForceAngle"};
  static long double TFireSample::*const fields[] = {
      &TFireSample::Time,         &TFireSample::Angle,       &TFireSample::AngVel,
      &TFireSample::ProjX,        &TFireSample::ProjXRate,   &TFireSample::ProjY,
      &TFireSample::ProjYRate,    &TFireSample::AngVelChange, &TFireSample::ForcePtX,
      &TFireSample::ForcePtY,     &TFireSample::SpringLength, &TFireSample::SpringAngle,
      &TFireSample::ForceAngle};
  // Compares the record's size with the number of fields listed, so a field added to the record
  // stops the build until it is listed here. The order is not checked.
  static_assert(sizeof(TFireSample) == std::size(fields) * sizeof(long double),
                "every field of the record, once");
  return SamplesCsv(names, samples, count, fields);
}

std::string FlightCsv(const std::vector<TFlightSample>& samples, int32_t count) {
  static const char* const names[] = {"Time", "X", "VX", "Y", "VY"};
  static long double TFlightSample::*const fields[] = {&TFlightSample::Time, &TFlightSample::X,
                                                        &TFlightSample::VX, &TFlightSample::Y,
                                                        &TFlightSample::VY};
  static_assert(sizeof(TFlightSample) == std::size(fields) * sizeof(long double),
                "every field of the record, once");
  return SamplesCsv(names, samples, count, fields);
}

std::string SummaryCsvFields(const std::optional<TThrowSummary>& summary,
                             const std::string& error) {
  std::string out;
  if (!summary) {
    // One comma per key keeps the error in its own column: with three keys this gives ",,,", and
    // the return adds the fourth comma before the error.
    out.assign(kSummaryKeys.size(), ',');
  } else {
    for (const TSummaryValue& v : SummaryValues(*summary)) {
      // The comma is written before the value is looked at, so an absent value still holds its
      // column.
      out += ',';
      if (v.Flag) out += *v.Flag ? "true" : "false";
      else if (v.Number) out += ShortestText(*v.Number);
    }
  }
  return out + "," + CsvField(error);
}

}  // namespace velmora
