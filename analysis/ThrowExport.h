#pragma once
// A throw's answers as texts to keep: the summary as aligned lines or one
// JSON object, the samples as CSV. velmora-run prints them
// and the Results window exports them, so both give the same bytes. Every
// number is the shortest text that reads back to the engine's 80-bit value,
// with ".".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SampleRecords.h"
#include "ThrowSummary.h"

namespace velmora {

// A search's answer, shown before the summary: the value of the key varied.
struct TFoundValue {
  long double Value;
  std::string KeyName;  // "Section/Key"
};

// "key value unit" lines, aligned; absent keys left out, the losses of
// the options after the keys. options (ModelOptionsText), when not empty,
// goes first, on a line "options: ..." of its own.
std::string SummaryText(const TThrowSummary& summary, int32_t unitsIndex,
                        const std::optional<TFoundValue>& found = std::nullopt,
                        const std::string& options = {});

// One JSON object: "options" when not empty, "value" for a search's answer,
// the summary's keys (absent ones left out), the losses of the options,
// then length_unit, mass_unit and force_unit.
std::string SummaryJson(const TThrowSummary& summary, int32_t unitsIndex,
                        const std::optional<TFoundValue>& found = std::nullopt,
                        const std::string& options = {});

// Elements 1 to count, with a header row: "i", then every field of the
// sample record under its own name, in the record's order.
std::string FiringCsv(const std::vector<TFireSample>& samples, int32_t count);
std::string FlightCsv(const std::vector<TFlightSample>& samples, int32_t count);

// The pieces of every output: "key value unit" lines aligned in columns, a
// JSON string escaped and an object of members already written, the unit
// names of a JSON object, a CSV field quoted where it must be.
struct TTextLine {
  std::string Key, Value, Unit;
};
std::string AlignedLines(const std::vector<TTextLine>& lines);
std::string JsonString(std::string_view text);
std::string JsonObject(const std::vector<std::pair<std::string, std::string>>& members);
void AddUnitMembers(std::vector<std::pair<std::string, std::string>>& members,
                    int32_t unitsIndex);
std::string CsvField(const std::string& text);
// A row's summary fields, each after a ",", and the error: empty fields for
// a throw without a summary.
std::string SummaryCsvFields(const std::optional<TThrowSummary>& summary,
                             const std::string& error);

}  // namespace velmora
