#include "SpreadShards.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "NumberText.h"
#include "Units.h"

namespace velmora {
namespace {

constexpr TShardKind kSpreadKind{"spread", "spread", "throws", "throw"};

// Where the outcomes a spread sums up stand in a row.
struct TColumns {
  size_t Landed = 0;
  std::optional<size_t> Error;
  std::array<size_t, kSpreadOutcomes.size()> Outcomes{};
};

std::optional<TColumns> ColumnsOf(const std::string& header) {
  std::string line = header;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const std::vector<std::string> names = CsvFields(line);
  auto find = [&](std::string_view name) -> std::optional<size_t> {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return std::nullopt;
    return static_cast<size_t>(it - names.begin());
  };
  TColumns columns;
  const auto landed = find("landed");
  if (!landed) return std::nullopt;
  columns.Landed = *landed;
  columns.Error = find("error");
  for (size_t k = 0; k < kSpreadOutcomes.size(); ++k) {
    const auto at = find(kSpreadOutcomes[k]);
    if (!at) return std::nullopt;
    columns.Outcomes[k] = *at;
  }
  return columns;
}

std::optional<TThrowOutcomes> OutcomesOfRow(const std::vector<std::string>& fields,
                                            const TColumns& columns) {
  TThrowOutcomes outcomes;
  const std::string& landed = fields[columns.Landed];
  if (landed != "true" && landed != "false" && !landed.empty()) return std::nullopt;
  outcomes.Landed = landed == "true";
  for (size_t k = 0; k < kSpreadOutcomes.size(); ++k) {
    const std::string& text = fields[columns.Outcomes[k]];
    if (text.empty()) continue;
    outcomes.Numbers[k] = ExactNumber(text);
    if (!outcomes.Numbers[k]) return std::nullopt;
  }
  return outcomes;
}

// The numbers of a head as their shortest texts: a JSON number would go
// through a double, and the hits are counted with the very values.
std::optional<long double> HeadNumber(const nlohmann::json& j) {
  return ExactNumber(j.get<std::string>());
}

}  // namespace

TThrowIndices ShardThrows(uint64_t count, const TShard& shard) {
  const uint64_t first = shard.Number - 1;
  return {first, shard.Count, first < count ? (count - first + shard.Count - 1) / shard.Count : 0};
}

std::string SpreadShardHead(const TSpreadShardHead& head) {
  nlohmann::json j;
  j["throws"] = head.Throws;
  j["seed"] = head.Seed;
  j["units"] = head.UnitsIndex;
  j["zone"] = head.Zone ? nlohmann::json::array({ShortestText(head.Zone->Centre),
                                                 ShortestText(head.Zone->HalfWidth)})
                        : nlohmann::json();
  j["catapult"] = head.Catapult;
  j["tolerances"] = nlohmann::json::array();
  for (const TTolerance& t : head.Tolerances)
    j["tolerances"].push_back({t.Key.Section, t.Key.Key,
                               t.Kind == TToleranceKind::Uniform ? "uniform" : "normal",
                               ShortestText(t.Width)});
  j["as_animated"] = head.AsAnimated;
  return ShardHeadLine(kSpreadKind, j.dump(), head.Shard);
}

std::optional<TMergedSpread> MergeSpreadShards(std::span<const std::string> texts,
                                               std::span<const std::string> names,
                                               std::string& error) {
  std::optional<TMergedRows> rows = MergeShardRows(kSpreadKind, texts, names, error);
  if (!rows) return std::nullopt;
  const std::string notOne = names[0] + " is no shard of a spread";
  TMergedSpread merged;
  try {
    const nlohmann::json j = nlohmann::json::parse(rows->Head);
    TSpreadShardHead& head = merged.Head;
    head.Throws = j.at("throws").get<uint64_t>();
    head.Seed = j.at("seed").get<uint64_t>();
    head.UnitsIndex = j.at("units").get<int32_t>();
    if (head.Throws == 0 || head.UnitsIndex < 0 || head.UnitsIndex >= kUnitSystemCount) {
      error = notOne;
      return std::nullopt;
    }
    if (!j.at("zone").is_null()) {
      const auto centre = HeadNumber(j.at("zone").at(0)), half = HeadNumber(j.at("zone").at(1));
      if (!centre || !half) {
        error = notOne;
        return std::nullopt;
      }
      head.Zone = TLandingZone{*centre, *half};
    }
  } catch (const nlohmann::json::exception&) {
    error = notOne;
    return std::nullopt;
  }
  const std::optional<TColumns> columns = ColumnsOf(rows->CsvHeader);
  if (!columns) {
    error = notOne;
    return std::nullopt;
  }
  for (size_t i = 0; i < rows->Rows.size(); ++i) {
    const std::string& row = rows->Rows[i];
    const std::vector<std::string> fields =
        CsvFields(std::string_view(row).substr(0, row.size() - 1));
    const std::optional<TThrowOutcomes> outcomes = OutcomesOfRow(fields, *columns);
    if (!outcomes) {
      error = NotAShardRow(*rows, i, kSpreadKind, names);
      return std::nullopt;
    }
    merged.Outcomes.push_back(*outcomes);
    merged.Failures.Count(columns->Error ? fields[*columns->Error] : std::string(),
                          [&] { return "throw " + fields[0]; });
  }
  merged.CsvHeader = std::move(rows->CsvHeader);
  merged.Rows = std::move(rows->Rows);
  return merged;
}

}  // namespace velmora
