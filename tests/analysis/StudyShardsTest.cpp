// The shares of a study's rows: every row in exactly one shard, dealt out
// as said; and the merge of shard texts: rows in index order from shards in
// any order, and every way a set of texts can fail to be one study refused
// with the file and line it lies in.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "StudyShards.h"

namespace velmora {
namespace {

// Each case deals a study's rows to all its shards in turn and gathers what they hold in one list,
// so a lost row, a doubled one and an uneven share would each show.
TEST(ShardIndices, DealEveryRowToExactlyOneShard) {
  struct TCase {
    uint64_t Count;
    uint32_t Shards;
    TShardSplit Split;
  };
  // Both splits meet the same edges: no rows at all, one shard that holds everything, a count that
  // does not divide evenly, and more shards than rows, where some shards must come out empty.
  const TCase cases[] = {
      {0, 3, TShardSplit::Interleaved}, {10, 1, TShardSplit::Interleaved},
      {10, 3, TShardSplit::Interleaved}, {5, 8, TShardSplit::Interleaved},
      {0, 3, TShardSplit::Blocks},       {10, 1, TShardSplit::Blocks},
      {10, 3, TShardSplit::Blocks},      {5, 8, TShardSplit::Blocks},
      {1000, 7, TShardSplit::Blocks},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Count) + " rows, " + std::to_string(c.Shards) + " shards" +
                 (c.Split == TShardSplit::Blocks ? ", blocks" : ""));
    std::vector<uint64_t> all;
    // The loop runs at least once in each case, so both are replaced by a real size before they
    // are subtracted below.
    size_t fewest = SIZE_MAX, most = 0;
    for (uint32_t k = 1; k <= c.Shards; ++k) {
      // Shards count from 1 while rows count from 0, hence the k - 1 in the interleaved check.
      const std::vector<uint64_t> own = ShardIndices(c.Count, {k, c.Shards}, c.Split);
      EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
      for (const uint64_t i : own) {
        if (c.Split == TShardSplit::Interleaved) {
          // Of 10 rows in 3 shards, shard 1 holds 0, 3, 6, 9, shard 2 holds 1, 4, 7 and shard 3
          // holds 2, 5, 8.
          EXPECT_EQ(i % c.Shards, k - 1);
        } else if (!all.empty()) {
          // A block follows the one before it without a gap.
          EXPECT_EQ(i, all.back() + 1);
        }
        all.push_back(i);
      }
      fewest = std::min(fewest, own.size());
      most = std::max(most, own.size());
    }
    std::vector<uint64_t> expected(c.Count);
    std::iota(expected.begin(), expected.end(), 0);
    // Interleaved shards come one after another as 0, 3, 6, 9, 1, 4 and so on, so the list needs
    // sorting first. Sorting keeps duplicates, so a row dealt twice still makes the list differ
    // from 0 to Count - 1.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, expected);
    // Ten rows in three shards must split as 4, 3 and 3 in some order, whichever way they are
    // dealt.
    EXPECT_LE(most - fewest, 1u);
  }
}

// Shared by the shard writer and the merge below. Its words turn up in the expected errors, such
// as "test study" and "row".
constexpr TShardKind kKind{"test", "test study", "rows", "row", TShardSplit::Interleaved};

// Shard k of 2 of a study of five rows "i,value".
std::string Shard(uint32_t k, const std::string& head = R"({"rows":5,"option":"a"})") {
  std::string text = ShardHeadLine(kKind, head, {k, 2}) + "index,value\n";
  for (uint64_t i = k - 1; i < 5; i += 2) text += std::to_string(i) + ",v" + std::to_string(i) + "\n";
  return text;
}

TEST(MergeShardRows, GivesTheRowsInIndexOrderFromShardsInAnyOrder) {
  // Shard 2 is given first, so rows merely joined in the order of the texts would start at row 1.
  const std::string texts[] = {Shard(2), Shard(1)};
  const std::string names[] = {"two.csv", "one.csv"};
  std::string error;
  const std::optional<TMergedRows> merged = MergeShardRows(kKind, texts, names, error);
  ASSERT_TRUE(merged) << error;
  EXPECT_EQ(merged->CsvHeader, "index,value\n");
  EXPECT_EQ(merged->Rows, (std::vector<std::string>{"0,v0\n", "1,v1\n", "2,v2\n", "3,v3\n",
                                                    "4,v4\n"}));
  // The head as written, without the shard.
  EXPECT_EQ(merged->Head, R"({"option":"a","rows":5})");
  EXPECT_EQ(ShardKindOf(texts[0]), "test");
  ASSERT_EQ(merged->Origins.size(), 5u);
  EXPECT_EQ(NotAShardRow(*merged, 3, kKind, names), "two.csv, line 4: no row of this shard");
}

TEST(MergeShardRows, RefusesWhatIsNotOneWholeStudy) {
  struct TCase {
    std::vector<std::string> Texts;
    // Only a part of the message, looked for anywhere in it.
    std::string Error;
  };
  const std::string one = Shard(1), two = Shard(2);
  const TCase cases[] = {
      {{one}, "shard 2/2 is missing"},
      {{one, two, one}, "shard 1 given twice (c.csv)"},
      {{one, Shard(2, R"({"rows":5,"option":"b"})")}, "b.csv is a shard of another study than a.csv"},
      {{one, Shard(2, R"({"rows":6,"option":"a"})")}, "b.csv is a shard of another study"},
      {{one, ShardHeadLine({"other", "other", "rows", "row"}, R"({"rows":5})", {2, 2})},
       "b.csv is no shard of a test study"},
      {{"index,value\n0,v0\n"}, "a.csv is no shard of a test study"},
      {{one, two + "6,v6\n"}, "b.csv, line 5: no row of this shard"},
      {{one, two + "3,v3\n"}, "row 3 is held twice"},
      {{one + "2,v2,more\n", two}, "a.csv, line 6: no row of this shard"},
      {{one + "x,v\n", two}, "a.csv, line 6: no row of this shard"},
      {{one.substr(0, one.rfind("4,v4")), two}, "row 4 is missing"},
      {{"# velmora-run test {\"rows\":5,\"shard\":[3,2]}\nindex\n"}, "no shard of a test study"},
  };
  const std::string names[] = {"a.csv", "b.csv", "c.csv"};
  for (const TCase& c : cases) {
    std::string error;
    // The names are cut to the number of texts, so that each text has exactly one.
    EXPECT_FALSE(MergeShardRows(kKind, c.Texts, std::span(names, c.Texts.size()), error));
    EXPECT_NE(error.find(c.Error), std::string::npos) << error << " (expected: " << c.Error << ")";
  }
}

// A shard closed with its rows' count and checksum merges as one without;
// one whose rows changed after it was written, by a digit or a row, does
// not. Line ends do not count in the checksum.
TEST(MergeShardRows, ChecksEachShardsRowsAgainstTheLineThatClosesIt) {
  auto closed = [](const std::string& shard) {
    TShardRowsCheck check;
    for (size_t at = shard.find('\n', shard.find('\n') + 1) + 1; at < shard.size();) {
      const size_t end = shard.find('\n', at) + 1;
      check.Add(std::string_view(shard).substr(at, end - at));
      at = end;
    }
    return shard + check.Line();
  };
  const std::string one = closed(Shard(1)), two = closed(Shard(2));
  EXPECT_TRUE(two.substr(two.rfind('#')).starts_with("# velmora-run rows 2 crc32 ")) << two;
  const std::string names[] = {"a.csv", "b.csv"};
  std::string edited = two;
  edited[edited.find("3,v3")] = '1';  // "1,v3": still a row of shard 2
  const struct {
    std::vector<std::string> Texts;
    std::string Error;  // empty: merges
  } cases[] = {
      {{one, two}, ""},
      {{one, Shard(2)}, ""},
      {{one, edited}, "b.csv, line 5: the shard's rows are not those it was written with"},
      {{one, two.substr(0, two.find("3,v3")) + two.substr(two.find("# velmora-run rows"))},
       "b.csv, line 4: the shard's rows are not those it was written with"},
  };
  for (const auto& c : cases) {
    std::string error;
    const bool merged = MergeShardRows(kKind, c.Texts, std::span(names, c.Texts.size()), error)
                            .has_value();
    EXPECT_EQ(merged, c.Error.empty()) << error;
    EXPECT_EQ(error, c.Error);
  }
  TShardRowsCheck lf, crlfCheck;
  lf.Add("1,v1\n");
  crlfCheck.Add("1,v1\r\n");
  EXPECT_EQ(lf.Line(), crlfCheck.Line());
}

TEST(ExactNumber, ReadsWholeFiniteNumbersAlone) {
  struct TCase {
    const char* Text;
    std::optional<long double> Value;
  };
  // The 20-digit number must give the very long double of its literal, so reading it by way of a
  // double would fail. Spaces, a decimal comma, hexadecimal and a value too large to be finite are
  // refused outright.
  const TCase cases[] = {
      {"1.5", 1.5L},      {"-0", -0.0L},       {"1e-05", 1e-5L},     {"16.044148481446441679", 16.044148481446441679L},
      {"", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1,5", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e5000", std::nullopt},
      {"0x10", std::nullopt},
  };
  // Zeros of either sign compare equal, so the "-0" case does not check the sign.
  for (const TCase& c : cases) EXPECT_EQ(ExactNumber(c.Text), c.Value) << c.Text;
}

TEST(StudyFingerprint, TellsCatapultsAndSeparatorsApart) {
  const std::string text = "[Geometry]\nFinal Angle=45\n";
  // The copy has its own storage, so equal prints must come from the content.
  EXPECT_EQ(StudyFingerprint(text, '.'), StudyFingerprint(std::string(text), '.'));
  EXPECT_NE(StudyFingerprint(text, '.'), StudyFingerprint(text, ','));
  EXPECT_NE(StudyFingerprint(text, '.'), StudyFingerprint("[Geometry]\nFinal Angle=46\n", '.'));
}

}  // namespace
}  // namespace velmora
