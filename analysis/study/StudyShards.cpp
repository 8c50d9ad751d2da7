#include "StudyShards.h"

#include <algorithm>
#include <boost/crc.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace velmora {
namespace {

constexpr std::string_view kHeadStart = "# velmora-run ";
constexpr std::string_view kRowsStart = "# velmora-run rows ";

// The lines of a text, each with its line break "\n"; a last line without
// one gets it, and one ended by "\r\n" (a shard that passed through Windows)
// ends as the others.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start) + "\n");
    start = end + 1;
  }
  return lines;
}

std::string_view Bare(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

std::optional<uint64_t> WholeNumber(std::string_view text) {
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

struct THead {
  nlohmann::json Study;  // without "shard"
  TShard Shard;
  uint64_t Count = 0;
};

std::optional<THead> ReadHead(const TShardKind& kind, const std::string& line) {
  const std::string start = std::string(kHeadStart) + std::string(kind.Name) + " ";
  if (!line.starts_with(start)) return std::nullopt;
  try {
    THead head;
    head.Study = nlohmann::json::parse(line.substr(start.size()));
    if (!head.Study.is_object()) return std::nullopt;
    const nlohmann::json& shard = head.Study.at("shard");
    const nlohmann::json& count = head.Study.at(std::string(kind.CountMember));
    if (!shard.is_array() || shard.size() != 2 || !shard[0].is_number_unsigned() ||
        !shard[1].is_number_unsigned() || !count.is_number_unsigned())
      return std::nullopt;
    const uint64_t k = shard[0].get<uint64_t>(), n = shard[1].get<uint64_t>();
    if (n == 0 || k == 0 || k > n || n > UINT32_MAX) return std::nullopt;
    head.Shard = {static_cast<uint32_t>(k), static_cast<uint32_t>(n)};
    head.Count = count.get<uint64_t>();
    head.Study.erase("shard");
    return head;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

// The first index past the shard's block.
uint64_t BlockEnd(uint64_t count, uint32_t number, uint32_t shards) {
  // count * number may pass 64 bits for the largest studies.
  return static_cast<uint64_t>(static_cast<unsigned __int128>(count) * number / shards);
}

bool Holds(uint64_t index, uint64_t count, const TShard& shard, TShardSplit split) {
  if (index >= count) return false;
  if (split == TShardSplit::Interleaved) return index % shard.Count == shard.Number - 1;
  return BlockEnd(count, shard.Number - 1, shard.Count) <= index &&
         index < BlockEnd(count, shard.Number, shard.Count);
}

struct TRow {
  uint64_t Index = 0;
  std::string Text;
  size_t File = 0, Line = 0;
};

}  // namespace

std::vector<uint64_t> ShardIndices(uint64_t count, const TShard& shard, TShardSplit split) {
  std::vector<uint64_t> indices;
  if (split == TShardSplit::Interleaved) {
    for (uint64_t i = shard.Number - 1; i < count; i += shard.Count) indices.push_back(i);
    return indices;
  }
  const uint64_t end = BlockEnd(count, shard.Number, shard.Count);
  for (uint64_t i = BlockEnd(count, shard.Number - 1, shard.Count); i < end; ++i)
    indices.push_back(i);
  return indices;
}

std::string ShardHeadLine(const TShardKind& kind, const std::string& head, const TShard& shard) {
  nlohmann::json j = nlohmann::json::parse(head, nullptr, false);
  if (!j.is_object()) throw std::invalid_argument("a shard's head is a JSON object");
  j["shard"] = nlohmann::json::array({shard.Number, shard.Count});
  return std::string(kHeadStart) + std::string(kind.Name) + " " + j.dump() + "\n";
}

std::string ShardKindOf(std::string_view text) {
  if (!text.starts_with(kHeadStart)) return {};
  text.remove_prefix(kHeadStart.size());
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank == 0 || text.substr(blank + 1, 1) != "{") return {};
  return std::string(text.substr(0, blank));
}

void TShardRowsCheck::Add(std::string_view row) {
  row = Bare(row);
  if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
  Crc.process_bytes(row.data(), row.size());
  Crc.process_byte('\n');
  ++Rows;
}

std::string TShardRowsCheck::Line() const {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(Crc.checksum()));
  return std::string(kRowsStart) + std::to_string(Rows) + " crc32 " + hex + "\n";
}

std::string StudyFingerprint(const std::string& text, char separator) {
  boost::crc_32_type crc;
  crc.process_bytes(text.data(), text.size());
  crc.process_byte(static_cast<unsigned char>(separator));
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(crc.checksum()));
  return std::string(hex) + "-" + std::to_string(text.size());
}

std::optional<TMergedRows> MergeShardRows(const TShardKind& kind,
                                          std::span<const std::string> texts,
                                          std::span<const std::string> names, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = why;
    return std::nullopt;
  };
  if (texts.empty()) return fail("no shard to merge");
  const std::string row(kind.Row);
  TMergedRows merged;
  std::optional<THead> first;
  size_t width = 0;
  std::vector<bool> shardSeen;
  std::vector<TRow> rows;
  for (size_t f = 0; f < texts.size(); ++f) {
    const std::vector<std::string> lines = Lines(texts[f]);
    const std::optional<THead> head = lines.empty() ? std::nullopt : ReadHead(kind, lines[0]);
    const std::string notOne = names[f] + " is no shard of a " + std::string(kind.Title);
    if (!head || lines.size() < 2) return fail(notOne);
    if (!first) {
      const std::vector<std::string> columns = CsvFields(Bare(lines[1]));
      if (columns.front() != "index") return fail(notOne);
      first = head;
      merged.Head = head->Study.dump();
      merged.CsvHeader = lines[1];
      width = columns.size();
      shardSeen.assign(head->Shard.Count, false);
    } else if (head->Study != first->Study || head->Shard.Count != first->Shard.Count ||
               lines[1] != merged.CsvHeader) {
      return fail(names[f] + " is a shard of another study than " + names[0]);
    }
    if (shardSeen[head->Shard.Number - 1])
      return fail("shard " + std::to_string(head->Shard.Number) + " given twice (" + names[f] + ")");
    shardSeen[head->Shard.Number - 1] = true;
    TShardRowsCheck check;
    for (size_t l = 2; l < lines.size(); ++l) {
      if (l + 1 == lines.size() && lines[l].starts_with(kRowsStart)) {
        std::string_view closing = Bare(lines[l]);
        if (!closing.empty() && closing.back() == '\r') closing.remove_suffix(1);
        if (closing != Bare(check.Line()))
          return fail(names[f] + ", line " + std::to_string(l + 1) +
                      ": the shard's rows are not those it was written with");
        break;
      }
      const std::vector<std::string> fields = CsvFields(Bare(lines[l]));
      const std::optional<uint64_t> index = WholeNumber(fields.front());
      if (fields.size() != width || !index ||
          !Holds(*index, head->Count, head->Shard, kind.Split))
          return fail(names[f] + ", line " + std::to_string(l + 1) + ": no " + row +
                    " of this shard");
      rows.push_back({*index, lines[l], f, l + 1});
      check.Add(lines[l]);
    }
  }
  for (uint32_t k = 0; k < shardSeen.size(); ++k)
    if (!shardSeen[k])
      return fail("shard " + std::to_string(k + 1) + "/" + std::to_string(shardSeen.size()) +
                  " is missing");
  std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.Index < b.Index; });
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && rows[i].Index == rows[i - 1].Index)
      return fail(row + " " + std::to_string(rows[i].Index) + " is held twice");
    if (rows[i].Index != i) return fail(row + " " + std::to_string(i) + " is missing");
  }
  if (rows.size() != first->Count) return fail(row + " " + std::to_string(rows.size()) + " is missing");
  merged.Rows.reserve(rows.size());
  merged.Origins.reserve(rows.size());
  for (TRow& r : rows) {
    merged.Rows.push_back(std::move(r.Text));
    merged.Origins.push_back({r.File, r.Line});
  }
  return merged;
}

std::string NotAShardRow(const TMergedRows& rows, size_t index, const TShardKind& kind,
                         std::span<const std::string> names) {
  const TMergedRows::TOrigin& o = rows.Origins[index];
  return names[o.File] + ", line " + std::to_string(o.Line) + ": no " + std::string(kind.Row) +
         " of this shard";
}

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

std::optional<long double> ExactNumber(std::string_view text) {
  long double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // No output shows a NaN or an infinity, so no shard holds one.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace velmora
