#pragma once
// One throw per value of a catapult key, on every core, and the searches
// over a key's interval: the value that maximises or minimises a summary
// key, or reaches a target. Every throw is independent of the others and
// the results are put in order by value, so they do not depend on the
// number of threads, bit for bit.
//
// Each of them takes a stop token: once a stop is requested, every throw
// under way ends where it is and the call raises TStudyStopped.

#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "ConvergedThrow.h"
#include "StudyBase.h"
#include "StudyStop.h"
#include "ThrowSummary.h"

namespace velmora {

struct TSweepRow {
  long double Value = 0;  // as the entry holds it
  std::optional<TThrowSummary> Summary;
  std::string Error;  // the error that ended the throw, without a full stop
};

// from, from + step, ... up to to (within a rounding's reach). Empty when
// step does not lead from from to to; at most maxCount values, else
// std::length_error.
std::vector<long double> SweepValues(long double from, long double to, long double step,
                                     size_t maxCount = 1000000);

// The full summary of the throw of kind at each value of key, in the
// values' order.
std::vector<TSweepRow> SweepKey(const TStudyBase& base, const TCatapultKey& key,
                                std::span<const long double> values,
                                TThrowKind kind = TThrowKind::Specified, std::stop_token stop = {});

// The same, each row handed to take as soon as it and every row before it
// are done, in the values' order, with at most window rows under way or
// waiting at once (0: four per thread), so a sweep of any length holds a
// bounded number of rows. take returns false to end the sweep: the rows
// under way are finished, no further one is started, none is handed over.
void SweepKey(const TStudyBase& base, const TCatapultKey& key,
              std::span<const long double> values,
              const std::function<bool(const TSweepRow&)>& take,
              TThrowKind kind = TThrowKind::Specified, size_t window = 0);
// The same with each row first turned into text by format on the thread
// that made it (its CSV row, say; i its value's place in values), so that
// what take does in order is only to pass the text on.
void SweepKeyTexts(const TStudyBase& base, const TCatapultKey& key,
                   std::span<const long double> values,
                   const std::function<std::string(size_t i, const TSweepRow&)>& format,
                   const std::function<bool(const std::string&)>& take,
                   TThrowKind kind = TThrowKind::Specified, size_t window = 0);

// The full summary at one value.
TSweepRow ThrowAt(const TStudyBase& base, const TCatapultKey& key, long double value,
                  TThrowKind kind = TThrowKind::Specified, std::stop_token stop = {});

enum class TGoal { Maximise, Minimise };

// The intervals of a search's first sweep.
constexpr int kCoarseSweepCount = 64;

// The value of key in [lo, hi] that maximises (minimises) the summary's
// number named objective: a sweep of coarseCount intervals, then a
// golden-section search around each of the best few local optima, to
// 1e-9 of the interval. Empty when no throw of the coarse sweep has the
// number.
std::optional<TSweepRow> OptimiseKey(const TStudyBase& base, const TCatapultKey& key,
                                     long double lo, long double hi,
                                     const std::string& objective, TGoal goal,
                                     int coarseCount = kCoarseSweepCount,
                                     TThrowKind kind = TThrowKind::Specified,
                                     std::stop_token stop = {});

// The lowest value of key in [lo, hi] at which the summary's number named
// objective reaches target: the first crossing of a coarse sweep, refined
// to 1e-9 of the interval. When none does, Found is empty and the range the
// number ran through on the coarse sweep is given, if any throw had it.
struct TTargetResult {
  std::optional<TSweepRow> Found;
  std::optional<long double> Lowest, Highest;
};
TTargetResult TargetKey(const TStudyBase& base, const TCatapultKey& key, long double lo,
                        long double hi, const std::string& objective, long double target,
                        int coarseCount = kCoarseSweepCount, TThrowKind kind = TThrowKind::Specified,
                        std::stop_token stop = {});

}  // namespace velmora
