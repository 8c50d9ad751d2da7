// The merge of a study's shards: the input is the shards' texts, separated
// by NUL bytes. Whatever they hold, the merge of a spread, of a sweep and of
// a setting chart each gives a study, or an error text to show, and raises
// nothing. What it gives follows from the texts: a spread has a throw's
// outcomes per row and one row per throw, a sweep its header and a line per
// row, a chart a cell for every target and across value; each prints as the
// unsharded run would (a spread's sums may overflow, as the unsharded
// run's would), without a NaN or an infinity to stop it; and the
// shards given the other way round merge into the very same.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChartShards.h"
#include "FuzzCheck.h"
#include "MathError.h"
#include "SettingChart.h"
#include "SpreadExport.h"
#include "SpreadShards.h"
#include "StudyShards.h"
#include "SweepShards.h"
#include "SweepExport.h"
#include "ThrowExport.h"

namespace {

using namespace velmora;
using velmora::fuzz::Require;

std::vector<std::string> Texts(std::string_view input) {
  std::vector<std::string> texts;
  size_t start = 0;
  for (;;) {
    const size_t end = input.find('\0', start);
    texts.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return texts;
    start = end + 1;
  }
}

// What a merge printed, or its error.
struct TOutcome {
  std::optional<std::string> Printed;
  std::string Error;
};

TOutcome Spread(const std::vector<std::string>& texts, const std::vector<std::string>& names) {
  TOutcome outcome;
  const std::optional<TMergedSpread> merged = MergeSpreadShards(texts, names, outcome.Error);
  if (!merged) return outcome;
  Require(merged->Rows.size() == merged->Head.Throws && merged->Outcomes.size() == merged->Head.Throws,
          "a merged spread holds one row and one outcome per throw");
  try {
    const TSpreadStatistics s = SpreadStatisticsOf(merged->Outcomes, merged->Head.Zone);
    outcome.Printed = SpreadText(s, merged->Head.Seed, merged->Head.UnitsIndex) +
                      SpreadJson(s, merged->Head.Seed, merged->Head.UnitsIndex);
  } catch (const EMathError& e) {
    // Outcomes near the largest number overflow the sums, as they would
    // in the unsharded run: velmora-run says so.
    outcome.Printed = e.what();
  }
  *outcome.Printed += merged->CsvHeader;
  for (const std::string& row : merged->Rows) *outcome.Printed += row;
  return outcome;
}

TOutcome Sweep(const std::vector<std::string>& texts, const std::vector<std::string>& names) {
  TOutcome outcome;
  outcome.Printed = MergeSweepShards(texts, names, outcome.Error);
  if (outcome.Printed)
    Require(outcome.Printed->starts_with(SweepCsvHeader()) && outcome.Printed->ends_with('\n'),
            "a merged sweep is the sweep's header and whole lines", *outcome.Printed);
  return outcome;
}

TOutcome Chart(const std::vector<std::string>& texts, const std::vector<std::string>& names) {
  TOutcome outcome;
  const std::optional<TMergedChart> merged = MergeChartShards(texts, names, outcome.Error);
  if (!merged) return outcome;
  const TSettingChart& chart = merged->Chart;
  Require(chart.Cells.size() == chart.Targets.size(), "a merged chart has a row per target");
  for (const std::vector<TChartCell>& row : chart.Cells)
    Require(row.size() == chart.Across.size(), "a merged chart has a cell per across value");
  outcome.Printed = SettingChartCsv(chart, merged->Study) +
                    SettingChartJson(chart, merged->Study, merged->UnitsIndex);
  return outcome;
}

void Check(TOutcome (*merge)(const std::vector<std::string>&, const std::vector<std::string>&),
           std::vector<std::string> texts) {
  std::vector<std::string> names;
  for (size_t i = 0; i < texts.size(); ++i) names.push_back("shard" + std::to_string(i) + ".csv");
  const TOutcome forth = merge(texts, names);
  Require(forth.Printed.has_value() != !forth.Error.empty(), "a merge gives a study or an error");
  std::reverse(texts.begin(), texts.end());
  std::reverse(names.begin(), names.end());
  const TOutcome back = merge(texts, names);
  Require(back.Printed == forth.Printed, "the shards in the other order merge into the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> texts =
      Texts(std::string_view(reinterpret_cast<const char*>(data), size));
  Check(Spread, texts);
  Check(Sweep, texts);
  Check(Chart, texts);
  return 0;
}
