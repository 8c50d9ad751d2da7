#include "SweepShards.h"

#include <nlohmann/json.hpp>

#include "NumberText.h"
#include "SweepExport.h"
#include "ThrowExport.h"

namespace velmora {
namespace {

constexpr TShardKind kSweepKind{"sweep", "sweep", "values", "value"};
constexpr std::string_view kIndexColumn = "index,";

// A line without its first field, which the shard added.
std::string WithoutIndex(const std::string& line) { return line.substr(line.find(',') + 1); }

}  // namespace

std::string SweepShardHead(const TSweepShardHead& head) {
  nlohmann::json j;
  j["key"] = {head.Key.Section, head.Key.Key};
  // The numbers as their shortest texts, which read back to the same bits.
  j["values"] = head.Values;
  j["from"] = ShortestText(head.From);
  j["to"] = ShortestText(head.To);
  j["step"] = ShortestText(head.Step);
  j["converged"] = head.Converged;
  j["catapult"] = head.Catapult;
  return ShardHeadLine(kSweepKind, j.dump(), head.Shard) + std::string(kIndexColumn) +
         SweepCsvHeader();
}

std::string SweepShardRow(uint64_t index, const TSweepRow& row) {
  return std::to_string(index) + "," + SweepCsvRow(row);
}

std::optional<std::string> MergeSweepShards(std::span<const std::string> texts,
                                            std::span<const std::string> names,
                                            std::string& error) {
  const std::optional<TMergedRows> rows = MergeShardRows(kSweepKind, texts, names, error);
  if (!rows) return std::nullopt;
  if (rows->CsvHeader != std::string(kIndexColumn) + SweepCsvHeader()) {
    error = names[0] + " is no shard of a sweep";
    return std::nullopt;
  }
  std::string out = WithoutIndex(rows->CsvHeader);
  for (const std::string& row : rows->Rows) out += WithoutIndex(row);
  return out;
}

}  // namespace velmora
