#pragma once
// A sweep split over many runs (see StudyShards.h): shard K of N throws the
// values of index i with i mod N = K - 1 and prints their rows, each led by
// its index, after a first line that holds the sweep's key, its values'
// FROM:TO:STEP and their count, the kind of throw and the catapult's
// fingerprint. The merge prints the rows, in order, as the unsharded sweep
// prints them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "CatapultSetup.h"
#include "KeySweep.h"
#include "StudyShards.h"

namespace velmora {

struct TSweepShardHead {
  TCatapultKey Key;
  long double From = 0, To = 0, Step = 0;
  uint64_t Values = 0;
  bool Converged = false;
  std::string Catapult;  // StudyFingerprint
  TShard Shard;
};

// The shard's first line and its CSV header ("index", then the sweep's).
std::string SweepShardHead(const TSweepShardHead& head);
// The row of the value of index i.
std::string SweepShardRow(uint64_t index, const TSweepRow& row);

// The shards' texts (names for the messages), in any order: the CSV the
// unsharded sweep prints. Empty, with error set, as MergeShardRows.
std::optional<std::string> MergeSweepShards(std::span<const std::string> texts,
                                            std::span<const std::string> names,
                                            std::string& error);

}  // namespace velmora
