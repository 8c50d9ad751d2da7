#pragma once
// A study split over many runs. A study (a spread, a sweep, a setting chart)
// is a pure function of the catapult, its options and the indices of its
// rows, so shard K of N makes only its share of the rows and prints them as
// CSV, each led by its index, after a first line
//
//   # velmora-run KIND {...}
//
// whose JSON object says what the merge needs: the study's options, its
// size and the shard, as "shard": [K, N]. A shard run to its end closes with
//
//   # velmora-run rows COUNT crc32 XXXXXXXX
//
// its rows' count and checksum, so a row edited or lost after the shard was
// written is found (a shard without it, of an earlier version, still
// merges). The merge takes the shards in any
// order, checks that they are of one study and hold every row once, and
// gives the rows in index order; each kind of study then prints from them
// what its unsharded run prints.

#include <boost/crc.hpp>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct TShard {
  uint32_t Number = 1, Count = 1;  // K and N of "K/N"
};

// How the rows are dealt out: index i to shard i mod N + 1, or the rows in
// N runs of consecutive indices, as even as they go (for rows that share
// work with their neighbours).
enum class TShardSplit { Interleaved, Blocks };

// The row indices below count that the shard holds, rising.
std::vector<uint64_t> ShardIndices(uint64_t count, const TShard& shard,
                                   TShardSplit split = TShardSplit::Interleaved);

// What a kind of study calls itself in the first line ("chart") and in the
// messages ("setting chart"), the member of its head that holds how many
// rows it has, what a row is in the messages ("cell"), and how its rows are
// dealt out.
struct TShardKind {
  std::string_view Name, Title, CountMember, Row;
  TShardSplit Split = TShardSplit::Interleaved;
};

// The first line of a shard: head, a JSON object of the study, with the
// shard added. Raises std::invalid_argument when head is no JSON object.
std::string ShardHeadLine(const TShardKind& kind, const std::string& head, const TShard& shard);

// The kind a shard's text names in its first line; empty when it opens
// with no such line.
std::string ShardKindOf(std::string_view text);

// A shard's rows as they are written, each with its line break, for the
// line that closes the shard. The checksum is over the rows without their
// line ends, so a shard whose lines came to end in CR LF checks the same.
class TShardRowsCheck {
 public:
  void Add(std::string_view row);
  std::string Line() const;  // with its line break

 private:
  boost::crc_32_type Crc;
  uint64_t Rows = 0;
};

// A short text that tells one catapult (its text, read with its decimal
// separator) from another: what a shard carries instead of the file.
std::string StudyFingerprint(const std::string& text, char separator);

struct TMergedRows {
  std::string Head;               // the study's JSON object, without "shard"
  std::string CsvHeader;          // with its line break
  std::vector<std::string> Rows;  // in index order, each with its line break
  // Where each row was read, for the messages.
  struct TOrigin {
    size_t File = 0, Line = 0;  // of texts; from 1
  };
  std::vector<TOrigin> Origins;
};

// "shard.csv, line 7: no cell of this shard", of the row at index.
std::string NotAShardRow(const TMergedRows& rows, size_t index, const TShardKind& kind,
                         std::span<const std::string> names);

// The shards' texts (names for the messages), in any order. Empty, with
// error set, when one is no shard of kind, they are of different studies,
// a shard is missing or given twice, a row is not its shard's, missing or
// held twice, or a shard's rows are not those it closed with.
std::optional<TMergedRows> MergeShardRows(const TShardKind& kind,
                                          std::span<const std::string> texts,
                                          std::span<const std::string> names, std::string& error);

// The fields of one CSV line (without its line break), quotes undone.
std::vector<std::string> CsvFields(std::string_view line);

// A number written as its shortest text, read back to the same bits; empty
// unless the whole text is one finite number.
std::optional<long double> ExactNumber(std::string_view text);

}  // namespace velmora
