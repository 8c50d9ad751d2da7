#pragma once
// A spread of throws, the range's sensitivities and the most reliable
// setting, as velmora-run prints them and the window exports them: "key value unit" lines or one JSON object,
// and a spread's throws as CSV rows. Every number is the shortest text that
// reads back to the engine's 80-bit value, with ".".

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "MostReliable.h"
#include "Sensitivity.h"
#include "Spread.h"

namespace velmora {

// A spread's statistics with the seed its throws were drawn from; numbers
// of an outcome come as "range.mean" lines, a JSON object per outcome.
// Percentage points sketched (of more than kExactPercentiles throws) add
// "percentile_rank_error", the most ranks they may be from the true ones.
std::string SpreadText(const TSpreadStatistics& s, uint64_t seed, int32_t unitsIndex);
std::string SpreadJson(const TSpreadStatistics& s, uint64_t seed, int32_t unitsIndex);

// "index", the drawn values under their keys' names, the summary's keys and
// "error"; a row per throw, absent values empty.
std::string SpreadCsvHeader(std::span<const TTolerance> tolerances);
std::string SpreadCsvRow(const TSpreadThrow& thrown, size_t toleranceCount);
// The CSV rows of the throws of indices, each made on the thread that
// threw it, handed to take in order a few rows at a time, each row with its
// line break; false from take ends the spread there.
void StreamSpreadCsvRows(const TSpreadStudy& study, const TThrowIndices& indices,
                         const std::function<bool(const std::string& rows)>& take);

// The quantities ranked, one line each (key, d_range, elasticity,
// range_change), or {"sensitivity": [{"key", "d_range", "elasticity",
// "range_change"}, ...]}; a quantity whose throws failed shows its error.
std::string SensitivityText(std::span<const TSensitivity> rows, int32_t unitsIndex);
std::string SensitivityJson(std::span<const TSensitivity> rows, int32_t unitsIndex);

// The best value and its hit probability, then the nominal value and its.
std::string MostReliableText(const TMostReliable& found, const TCatapultKey& key);
std::string MostReliableJson(const TMostReliable& found, const TCatapultKey& key);

}  // namespace velmora
