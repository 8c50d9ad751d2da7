#include "SpreadShards.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "NumberText.h"

namespace velmora {
namespace {

constexpr std::string_view kHeadPrefix = "# velmora-run spread ";

// The fields of one CSV line, quotes undone.
std::vector<std::string> CsvFields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The lines of a text, each with its line break; a last line without one
// gets it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "\n");
      break;
    }
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

std::optional<long double> ExactNumber(const std::string& text) {
  long double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<TShardHead> ReadHead(const std::string& line) {
  if (!line.starts_with(kHeadPrefix)) return std::nullopt;
  try {
    const nlohmann::json j = nlohmann::json::parse(line.substr(kHeadPrefix.size()));
    TShardHead head;
    head.Throws = j.at("throws").get<uint64_t>();
    head.Seed = j.at("seed").get<uint64_t>();
    head.UnitsIndex = j.at("units").get<int32_t>();
    if (!j.at("zone").is_null()) {
      const auto centre = ExactNumber(j.at("zone").at(0).get<std::string>());
      const auto half = ExactNumber(j.at("zone").at(1).get<std::string>());
      if (!centre || !half) return std::nullopt;
      head.Zone = TLandingZone{*centre, *half};
    }
    head.Shard.Number = j.at("shard").at(0).get<uint32_t>();
    head.Shard.Count = j.at("shard").at(1).get<uint32_t>();
    if (head.Shard.Count == 0 || head.Shard.Number == 0 || head.Shard.Number > head.Shard.Count)
      return std::nullopt;
    return head;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

bool SameStudy(const TShardHead& a, const TShardHead& b) {
  const bool sameZone = a.Zone.has_value() == b.Zone.has_value() &&
                        (!a.Zone || (a.Zone->Centre == b.Zone->Centre &&
                                     a.Zone->HalfWidth == b.Zone->HalfWidth));
  return a.Throws == b.Throws && a.Seed == b.Seed && a.UnitsIndex == b.UnitsIndex && sameZone &&
         a.Shard.Count == b.Shard.Count;
}

// Where the outcomes a spread sums up stand in a row.
struct TColumns {
  // Positions count from 0 in the fields that CsvFields returns.
  size_t Landed = 0;
  std::array<size_t, kSpreadOutcomes.size()> Outcomes{};
};

std::optional<TColumns> ColumnsOf(const std::string& header) {
  std::string line = header;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const std::vector<std::string> names = CsvFields(line);
  if (names.empty() || names.front() != "index") return std::nullopt;
  auto find = [&](std::string_view name) -> std::optional<size_t> {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return std::nullopt;
    return static_cast<size_t>(it - names.begin());
  };
  TColumns columns;
  const auto landed = find("landed");
  if (!landed) return std::nullopt;
  columns.Landed = *landed;
  for (size_t k = 0; k < kSpreadOutcomes.size(); ++k) {
    const auto at = find(kSpreadOutcomes[k]);
    if (!at) return std::nullopt;
    columns.Outcomes[k] = *at;
  }
  return columns;
}

struct TRow {
  uint64_t Index = 0;
  std::string Text;
  TThrowOutcomes Outcomes;
};

std::optional<TRow> ReadRow(const std::string& line, const TColumns& columns, size_t width) {
  std::string bare = line;
  bare.pop_back();
  const std::vector<std::string> fields = CsvFields(bare);
  if (fields.size() != width) return std::nullopt;
  TRow row;
  row.Text = line;
  const std::string& index = fields.front();
  const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), row.Index);
  if (ec != std::errc() || end != index.data() + index.size()) return std::nullopt;
  const std::string& landed = fields[columns.Landed];
  if (landed != "true" && landed != "false" && !landed.empty()) return std::nullopt;
  row.Outcomes.Landed = landed == "true";
  for (size_t k = 0; k < kSpreadOutcomes.size(); ++k) {
    const std::string& text = fields[columns.Outcomes[k]];
    if (text.empty()) continue;
    row.Outcomes.Numbers[k] = ExactNumber(text);
    if (!row.Outcomes.Numbers[k]) return std::nullopt;
  }
  return row;
}

}  // namespace

std::vector<uint64_t> ShardIndices(uint64_t throws, const TShard& shard) {
  std::vector<uint64_t> indices;
  for (uint64_t i = shard.Number - 1; i < throws; i += shard.Count) indices.push_back(i);
  return indices;
}

std::string ShardHeadLine(const TShardHead& head) {
  nlohmann::json j;
  j["throws"] = head.Throws;
  j["seed"] = head.Seed;
  j["units"] = head.UnitsIndex;
  // The zone's numbers as their shortest texts: a JSON number would go
  // through a double, and the hits are counted with the very values.
  j["zone"] = head.Zone ? nlohmann::json::array({ShortestText(head.Zone->Centre),
                                                 ShortestText(head.Zone->HalfWidth)})
                        : nlohmann::json();
  j["shard"] = nlohmann::json::array({head.Shard.Number, head.Shard.Count});
  return std::string(kHeadPrefix) + j.dump() + "\n";
}

std::optional<TMergedSpread> MergeShards(std::span<const std::string> texts,
                                         std::span<const std::string> names,
                                         std::string& error) {
  auto fail = [&](const std::string& why) {
    error = why;
    return std::nullopt;
  };
  if (texts.empty()) return fail("no shard to merge");
  TMergedSpread merged;
  std::optional<TColumns> columns;
  size_t width = 0;
  std::vector<bool> shardSeen;
  std::vector<TRow> rows;
  for (size_t f = 0; f < texts.size(); ++f) {
    const std::vector<std::string> lines = Lines(texts[f]);
    const std::optional<TShardHead> head = lines.empty() ? std::nullopt : ReadHead(lines[0]);
    if (!head || lines.size() < 2) return fail(names[f] + " is no shard of a spread");
    if (f == 0) {
      merged.Head = *head;
      merged.CsvHeader = lines[1];
      columns = ColumnsOf(lines[1]);
      if (!columns) return fail(names[f] + " is no shard of a spread");
      std::string bare = lines[1];
      bare.pop_back();
      width = CsvFields(bare).size();
      shardSeen.assign(head->Shard.Count, false);
    } else if (!SameStudy(*head, merged.Head) || lines[1] != merged.CsvHeader) {
      return fail(names[f] + " is a shard of another study than " + names[0]);
    }
    if (shardSeen[head->Shard.Number - 1])
      return fail("shard " + std::to_string(head->Shard.Number) + " given twice (" + names[f] + ")");
    shardSeen[head->Shard.Number - 1] = true;
    for (size_t l = 2; l < lines.size(); ++l) {
      std::optional<TRow> row = ReadRow(lines[l], *columns, width);
      if (!row || row->Index >= head->Throws ||
          row->Index % head->Shard.Count != head->Shard.Number - 1)
        return fail(names[f] + ", line " + std::to_string(l + 1) + ": no throw of this shard");
      rows.push_back(std::move(*row));
    }
  }
  for (uint32_t k = 0; k < shardSeen.size(); ++k)
    if (!shardSeen[k])
      return fail("shard " + std::to_string(k + 1) + "/" + std::to_string(shardSeen.size()) +
                  " is missing");
  std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Index < b.Index; });
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Index != i) return fail("throw " + std::to_string(i) + " is missing or held twice");
  if (rows.size() != merged.Head.Throws)
    return fail("throw " + std::to_string(rows.size()) + " is missing");
  merged.Head.Shard = {};
  for (TRow& row : rows) {
    merged.Rows.push_back(std::move(row.Text));
    merged.Outcomes.push_back(row.Outcomes);
  }
  return merged;
}

}  // namespace velmora
