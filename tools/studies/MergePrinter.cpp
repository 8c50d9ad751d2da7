// --merge SHARD.csv...: the shards of one spread, sweep or setting chart,
// in any order, printed as the unsharded run prints them.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ChartShards.h"
#include "SettingChart.h"
#include "SpreadShards.h"
#include "StudyRun.h"
#include "SweepShards.h"
#include "WholeFile.h"

namespace velmora {
namespace {

int PrintSpreadMerge(const TRunOptions& options, const std::vector<std::string>& texts) {
  std::string error;
  const std::optional<TMergedSpread> merged = MergeSpreadShards(texts, options.MergeFiles, error);
  if (!merged) return Refusal("--merge: " + error);
  if (options.Format == TRunFormat::Csv) {
    std::string out = merged->CsvHeader;
    for (const std::string& row : merged->Rows) out += row;
    std::cout << out;
    return 0;
  }
  const TSpreadShardHead& head = merged->Head;
  return Guarded([&] {
    std::cout << SpreadReport(options, SpreadStatisticsOf(merged->Outcomes, head.Zone), head.Seed,
                              head.UnitsIndex);
    return FailedThrows(merged->Failures);
  });
}

// A sweep prints its CSV alone, as its unsharded run does.
int PrintSweepMerge(const TRunOptions& options, const std::vector<std::string>& texts) {
  if (options.Format != TRunFormat::Text)
    return Refusal(std::string("--merge: a sweep is printed as its CSV rows alone, without --format=") +
                   (options.Format == TRunFormat::Json ? "json" : "csv"));
  std::string error;
  const std::optional<std::string> csv = MergeSweepShards(texts, options.MergeFiles, error);
  if (!csv) return Refusal("--merge: " + error);
  std::cout << *csv;
  return 0;
}

int PrintChartMerge(const TRunOptions& options, const std::vector<std::string>& texts) {
  std::string error;
  const std::optional<TMergedChart> merged = MergeChartShards(texts, options.MergeFiles, error);
  if (!merged) return Refusal("--merge: " + error);
  return Guarded([&] {
    std::cout << (options.Format == TRunFormat::Json
                      ? SettingChartJson(merged->Chart, merged->Study, merged->UnitsIndex)
                      : SettingChartCsv(merged->Chart, merged->Study));
    return FailedThrows(merged->Chart.Failures);
  });
}

// The largest shard read: well beyond the rows of any study one machine
// makes in a day, and still short of memory running out unasked.
constexpr size_t kMaxShardSize = size_t{16} << 30;

}  // namespace

// The shards' study is the one the first of them names.
int PrintMerge(const TStudyRun& run) {
  const TRunOptions& options = run.Options;
  std::vector<std::string> texts;
  for (const std::string& name : options.MergeFiles) {
    TFileText file = ReadFileText(name, kMaxShardSize);
    if (file.Status == TFileText::TStatus::TooBig)
      return Refusal("cannot read " + name + ": it is beyond the size limit of " +
                     std::to_string(kMaxShardSize) + " bytes");
    if (struct stat status{}; file.Status == TFileText::TStatus::NotAFile &&
                              ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      return Refusal("cannot read " + name + ": " + std::strerror(EISDIR));
    if (file.Status != TFileText::TStatus::Read)
      return Refusal("cannot read " + name + ": " + WhyNotOpened(name, file));
    texts.push_back(std::move(file.Text));
  }
  const std::string kind = ShardKindOf(texts.front());
  if (kind == "spread") return PrintSpreadMerge(options, texts);
  if (kind == "sweep") return PrintSweepMerge(options, texts);
  if (kind == "chart") return PrintChartMerge(options, texts);
  return Refusal("--merge: " + options.MergeFiles.front() +
                 " is no shard of a spread, a sweep or a setting chart");
}

}  // namespace velmora
