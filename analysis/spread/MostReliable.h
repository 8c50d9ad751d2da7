#pragma once
// The setting that hits most often: over an interval of one quantity, the
// value whose spread of throws lands inside the zone the most, beside the
// value whose ideal throw lands on the zone's centre. Every candidate
// throws the same deviations (common random numbers), so the curve of hit
// probabilities moves with the value, not with the luck of its draws.

#include <cstdint>
#include <optional>
#include <vector>

#include "Spread.h"
#include "ThrowFailures.h"

namespace velmora {

struct TReliablePoint {
  long double Value = 0;  // as the entry holds it
  THitProbability Hit;
};

struct TMostReliable {
  std::vector<TReliablePoint> Curve;  // every candidate, by value
  std::optional<TReliablePoint> Best;
  // The lowest value whose throw without deviations lands on the centre,
  // with its hit probability under the tolerances; absent when none in the
  // interval does.
  std::optional<TReliablePoint> Nominal;
  // The candidates' throws, in the order they were judged: a failed throw
  // counts as a miss.
  TThrowFailures Failures;
};

// throws throws (indices 0 up) at each of candidates + 1 values evenly over
// [lo, hi], as many again over the two intervals around the best, and at
// the nominal value. The best is the greatest hit probability, of equals
// the lowest value; the nominal value is a candidate, so the best hits at
// least as often. The run is told after each candidate, in candidates; a
// stop ends the search with TStudyStopped.
TMostReliable MostReliableSetting(const TSpreadStudy& study, const TCatapultKey& key,
                                  long double lo, long double hi, const TLandingZone& zone,
                                  uint64_t throws, int candidates = 40,
                                  const TStudyWatch& run = {});

}  // namespace velmora
