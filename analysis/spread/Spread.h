#pragma once
// A spread of throws: a real catapult never throws twice alike, so each of
// N throws draws the quantities given a tolerance from it, and the outcomes
// are summed up as a user judges a setting: how far on average, how widely
// scattered, how often inside a landing zone. Each throw draws from a stream
// of its own, made from the seed and the throw's index, so a throw is the
// same whichever thread runs it and whichever shard of a study holds it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "CatapultSetup.h"
#include "EventScore.h"
#include "QuantileSketch.h"
#include "StudyBase.h"
#include "StudyStop.h"
#include "ThrowFailures.h"
#include "ThrowSummary.h"

namespace velmora {

// How one entry quantity varies from throw to throw, in the unit the file
// holds it in (degrees for an angle): a normal law of standard deviation
// Width, or a uniform one of half-width Width about the nominal value.
enum class TToleranceKind { Normal, Uniform };
struct TTolerance {
  TCatapultKey Key;
  TToleranceKind Kind = TToleranceKind::Normal;
  long double Width = 0;
};

// The entry a catapult file key holds (names match regardless of case);
// empty for a key that is no entry quantity (the unit system, the drive, the
// spin values).
std::optional<TEntry> EntryOfKey(const TCatapultKey& key);

// Where a throw hits: a landing distance from the release point within
// HalfWidth of Centre, edges included.
struct TLandingZone {
  long double Centre = 0, HalfWidth = 0;
  bool Holds(long double range) const;
};

// The throw "Fire!" makes, at the file's rates.
TThrowSummary SpecifiedSummary(TSetupValues& setup);
// The converged throw, which answers how far the catapult throws.
TThrowSummary ConvergedSpreadSummary(TSetupValues& setup);

// The catapult every throw starts from (a file's text and its separator),
// and what varies.
struct TSpreadStudy {
  std::string Text;
  char Separator = '.';
  std::vector<TTolerance> Tolerances;
  uint64_t Seed = 0;
  // Give it the run's stop token too (StudyThrower) to end the throws under
  // way when the study is stopped.
  TThrower Thrower = ConvergedSpreadSummary;
  // The team's own throw-to-throw scatter on top of the tolerances: each
  // landing moved along the line of throw by a normal draw of it, from the
  // throw's own stream after the tolerances' draws.
  std::optional<TThrowScatter> Scatter = {};
};

// The deviations from nominal of throw index, one per tolerance in their
// order, each in its tolerance's unit.
std::vector<long double> Deviations(std::span<const TTolerance> tolerances, uint64_t seed,
                                    uint64_t index);

// The outcomes a spread sums up, in their order, and a throw's numbers of
// them (absent when the throw did not land or failed).
inline constexpr std::array<std::string_view, 5> kSpreadOutcomes = {
    "range", "landing_x", "flight_time", "apex_height", "impact_speed"};
struct TThrowOutcomes {
  bool Landed = false;
  std::array<std::optional<long double>, kSpreadOutcomes.size()> Numbers;
};

struct TSpreadThrow {
  uint64_t Index = 0;
  // The drawn values, one per tolerance, as their entries hold them.
  std::vector<long double> Values;
  std::optional<TThrowSummary> Summary;
  TThrowOutcomes Outcomes;  // of Summary, taken where the throw was made
  std::string Error;  // what ended the throw, without a full stop
};

// The throws of the given indices, on every core; throw i is at place i.
// The study's keys must be entry quantities (std::invalid_argument).
std::vector<TSpreadThrow> SpreadThrows(const TSpreadStudy& study,
                                       std::span<const uint64_t> indices);
// The same in blocks of a few hundred throws, the run told after each in
// throws; a stop requested on it ends the spread with TStudyStopped, no
// throw starting after it.
std::vector<TSpreadThrow> SpreadThrows(const TSpreadStudy& study,
                                       std::span<const uint64_t> indices, const TStudyWatch& run);
// Throws 0 to count - 1.
std::vector<TSpreadThrow> SpreadThrows(const TSpreadStudy& study, uint64_t count);

// The same throws with the nominal value of key replaced by value (its
// tolerance, if any, still applied about it): throws of two values with one
// study draw the same deviations, so their difference is the value's alone.
std::vector<TSpreadThrow> SpreadThrowsAt(const TSpreadStudy& study, const TCatapultKey& key,
                                         long double value, std::span<const uint64_t> indices);
std::vector<TSpreadThrow> SpreadThrowsAt(const TSpreadStudy& study, const TCatapultKey& key,
                                         long double value, std::span<const uint64_t> indices,
                                         const TStudyWatch& run);
// The same with several nominal values replaced, the later of two of one
// key, all at once; a stop on run ends it with TStudyStopped.
std::vector<TSpreadThrow> SpreadThrowsAt(const TSpreadStudy& study,
                                         std::span<const TKeyOverride> fixed,
                                         std::span<const uint64_t> indices,
                                         const TStudyWatch& run = {});

TThrowOutcomes OutcomesOf(const TSpreadThrow& thrown);

// Throws First, First + Step, ..., Count of them: a whole spread, or the
// share of it a shard makes.
struct TThrowIndices {
  uint64_t First = 0, Step = 1, Count = 0;
  uint64_t operator[](uint64_t i) const { return First + i * Step; }
};

// A few throws of a spread in their order, and what a study makes of them
// on the thread that made them (their rows of a table, say).
struct TSpreadBlock {
  std::vector<TSpreadThrow> Throws;
  std::string Text;
};
struct TSpreadStream {
  // Called on the thread that made the block; may be empty.
  std::function<void(TSpreadBlock&)> Digest;
  // Called with every block in the throws' order, one at a time; false
  // ends the spread there: the blocks under way are finished, none is
  // handed over, no further one is started.
  std::function<bool(const TSpreadBlock&)> Take;
};
// The throws of indices, the nominal values of fixed replaced (the later
// of two of one key), made on every core and handed over as they are done
// with a few blocks a thread under way, so a spread of any size holds a
// bounded number of throws. The study's keys must be entry quantities
// (std::invalid_argument). A stop requested on run ends the spread with
// TStudyStopped, no throw starting after it; a run with progress is told
// from the calling thread after every few hundred throws, in throws.
void StreamSpreadThrows(const TSpreadStudy& study, std::span<const TKeyOverride> fixed,
                        const TThrowIndices& indices, const TSpreadStream& stream,
                        const TStudyWatch& run = {});

struct TOutcomeStatistics {
  std::string_view Name;
  size_t Count = 0;  // the throws that have the number
  long double Mean = 0, Sd = 0, P05 = 0, P50 = 0, P95 = 0, Min = 0, Max = 0;
};
struct THitProbability {
  long double P = 0, Se = 0;
};
// The hit probability of throws as a reader takes it: "62.4 % ± 1.5 %
// (624 of 1000)"; where every throw hits or none does, its standard error
// says nothing, so "> 99.9 % (1000 of 1000)" or "< 0.1 % (0 of 1000)".
std::string HitProbabilityText(const THitProbability& hit, size_t throws, char separator);
struct TSpreadStatistics {
  size_t Throws = 0, Landed = 0;
  // The percentage points were estimated from a sketch, within RankError
  // ranks of the true ones: of more than kExactPercentiles throws.
  bool Sketched = false;
  uint64_t RankError = 0;
  // One per outcome that some throw has, in kSpreadOutcomes' order.
  std::vector<TOutcomeStatistics> Outcomes;
  std::optional<THitProbability> Hit;  // with a landing zone
};

// The statistics of throws in the order given (so their last bits do not
// depend on who made the throws): the sample standard deviation, the
// percentage points interpolated between order statistics (of more than
// kExactPercentiles throws, sketched: see TSpreadAccumulator), and the share
// of all throws (a failed one a miss) whose range the zone holds, with its
// binomial standard error.
TSpreadStatistics SpreadStatisticsOf(std::span<const TThrowOutcomes> throws,
                                     const std::optional<TLandingZone>& zone);

// The throws whose outcomes are kept to give their percentage points
// exactly; beyond, each outcome's points come from a TQuantileSketch.
inline constexpr size_t kExactPercentiles = 30000;

// The same statistics summed up one throw at a time, in the throws' order,
// holding at most kExactPercentiles numbers of each outcome: up to there
// every figure is SpreadStatisticsOf's, bit for bit; beyond, the mean is
// still the sum's over the count, the standard deviation comes from
// Welford's running sums, the least and greatest are exact, and the
// percentage points are sketched. Only the first outcomes of
// kSpreadOutcomes are summed up (the hit probability needs none).
class TSpreadAccumulator {
 public:
  explicit TSpreadAccumulator(const std::optional<TLandingZone>& zone,
                              size_t outcomes = kSpreadOutcomes.size(),
                              size_t exactUpTo = kExactPercentiles);

  void Add(const TThrowOutcomes& thrown);
  TSpreadStatistics Statistics() const;

 private:
  struct TOutcomeSums {
    size_t Count = 0;
    long double Sum = 0, Mean = 0, Squares = 0, Min = 0, Max = 0;  // Welford's Mean, Squares
    std::vector<long double> Kept;  // until there are too many
    TQuantileSketch Sketch;         // from then on
  };
  size_t ExactUpTo;
  std::optional<TLandingZone> Zone;
  size_t Throws = 0, Landed = 0, Hits = 0;
  std::vector<TOutcomeSums> Sums;
};

// A spread's statistics and the throws of it that failed (each named
// "throw 17"), summed up as the throws come on every core: none is kept.
struct TSummedSpread {
  TSpreadStatistics Statistics;
  TThrowFailures Failures;
};
TSummedSpread SummedSpread(const TSpreadStudy& study, const TThrowIndices& indices,
                           const std::optional<TLandingZone>& zone);

// The landing distances of the throws in bins equal wide from the least to
// the greatest; empty when no throw landed.
struct TRangeHistogram {
  long double From = 0, BinWidth = 0;
  std::vector<size_t> Counts;
};
TRangeHistogram RangeHistogram(std::span<const TThrowOutcomes> throws, int bins);

}  // namespace velmora
