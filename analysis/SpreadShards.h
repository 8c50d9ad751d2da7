#pragma once
// A spread of throws split over many runs: shard K of N throws the indices
// i with i mod N = K - 1 and prints them as CSV after a first line that says
// what the merge needs (the study, its seed, its size, the landing zone, the
// unit system, the shard). The merge checks that the shards are of one study
// and hold every throw once, and prints what the unsharded run prints.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Spread.h"

namespace velmora {

struct TShard {
  uint32_t Number = 1, Count = 1;  // K and N of "K/N"
};

// The throw indices below throws that the shard holds.
std::vector<uint64_t> ShardIndices(uint64_t throws, const TShard& shard);

struct TShardHead {
  uint64_t Throws = 0, Seed = 0;
  int32_t UnitsIndex = 0;
  std::optional<TLandingZone> Zone;
  TShard Shard;
};

// "# velmora-run spread {...}" and a line break.
std::string ShardHeadLine(const TShardHead& head);

struct TMergedSpread {
  TShardHead Head;              // Shard is 1/1
  std::string CsvHeader;        // with its line break
  std::vector<std::string> Rows;  // in index order, each with its line break
  std::vector<TThrowOutcomes> Outcomes;  // the same order
};

// The shards' texts (names for the messages), in any order. Empty, with
// error set, when one is no shard of a spread, they are of different
// studies, or a throw is missing or held twice.
std::optional<TMergedSpread> MergeShards(std::span<const std::string> texts,
                                         std::span<const std::string> names,
                                         std::string& error);

}  // namespace velmora
