#pragma once
// A spread of throws split over many runs (see StudyShards.h): shard K of N
// throws the indices i with i mod N = K - 1 and prints their CSV rows after
// a first line that holds the study: its seed, its size, the landing zone,
// the unit system, and what tells the study's catapult and tolerances from
// another's. The merge gives the rows and each throw's outcomes, from which
// the unsharded run's output is made again.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Spread.h"
#include "StudyShards.h"
#include "ThrowFailures.h"

namespace velmora {

struct TSpreadShardHead {
  uint64_t Throws = 0, Seed = 0;
  int32_t UnitsIndex = 0;
  std::optional<TLandingZone> Zone;
  TShard Shard;
  // What the rows do not show: the catapult's fingerprint
  // (StudyFingerprint), the tolerances and whether the throws are the
  // file's rather than converged. Shards made before they were written have
  // none, and merge with each other still.
  std::string Catapult;
  std::vector<TTolerance> Tolerances;
  bool AsAnimated = false;
};

// The throws shard makes of a spread of count.
TThrowIndices ShardThrows(uint64_t count, const TShard& shard);

// "# velmora-run spread {...}" and a line break.
std::string SpreadShardHead(const TSpreadShardHead& head);

struct TMergedSpread {
  TSpreadShardHead Head;         // Shard is 1/1; Throws, Seed, UnitsIndex and Zone read
  std::string CsvHeader;         // with its line break
  std::vector<std::string> Rows;  // in index order, each with its line break
  std::vector<TThrowOutcomes> Outcomes;  // the same order
  TThrowFailures Failures;               // of the rows, by their error column
};

// The shards' texts (names for the messages), in any order. Empty, with
// error set, when one is no shard of a spread, they are of different
// studies, or a throw is missing or held twice.
std::optional<TMergedSpread> MergeSpreadShards(std::span<const std::string> texts,
                                               std::span<const std::string> names,
                                               std::string& error);

}  // namespace velmora
