#include "Spread.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_pipeline.h>

#include <algorithm>
#include <atomic>
#include <boost/histogram.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/normal_distribution.hpp>
#include <boost/random/seed_seq.hpp>
#include <boost/random/uniform_real_distribution.hpp>
#include <cmath>
#include <new>
#include <stdexcept>

#include "CatapultFile.h"
#include "ConvergedThrow.h"
#include "MathError.h"
#include "StudyBase.h"
#include "StudyStop.h"
#include "ThrowReadout.h"

namespace velmora {
namespace {

// The throw's own stream: a seed sequence of the seed and the index, both
// in full, so streams of neighbouring throws or seeds share nothing. The
// generator and both distributions are Boost's, whose algorithms are fixed,
// so a draw is the same with any compiler and standard library.
class TThrowStream {
 public:
  TThrowStream(uint64_t seed, uint64_t index) {
    const uint32_t words[] = {uint32_t(seed), uint32_t(seed >> 32), uint32_t(index),
                              uint32_t(index >> 32)};
    boost::random::seed_seq sequence(std::begin(words), std::end(words));
    Engine.seed(sequence);
  }

  long double Normal() { return boost::random::normal_distribution<double>(0, 1)(Engine); }

  long double Deviation(const TTolerance& t) {
    if (t.Kind == TToleranceKind::Normal)
      return t.Width * boost::random::normal_distribution<double>(0, 1)(Engine);
    return t.Width * boost::random::uniform_real_distribution<double>(-1, 1)(Engine);
  }

 private:
  boost::random::mt19937_64 Engine;
};

TEntry EntryOrRefuse(const TCatapultKey& key) {
  const std::optional<TEntry> entry = EntryOfKey(key);
  if (!entry) throw std::invalid_argument(key.Name() + " is no entry quantity");
  return *entry;
}

// The base catapult, loaded once, with the nominal values the tolerances
// vary about; fixed replaces nominal values first.
struct TLoadedStudy {
  TLoadedStudy(const TSpreadStudy& study, std::span<const TKeyOverride> fixed,
               std::stop_token stop = {})
      : Study(study),
        Stop(std::move(stop)),
        Base(study.Text, study.Separator),
        Fixed(fixed.begin(), fixed.end()) {
    TSetupValues page = Base.With(Fixed);
    for (const TTolerance& t : study.Tolerances) {
      Entries.push_back(EntryOrRefuse(t.Key));
      Nominal.push_back(page.EntryValue(Entries.back()));
    }
  }

  TSpreadThrow Throw(uint64_t index) const {
    StopIfAsked(Stop);
    TSpreadThrow thrown;
    thrown.Index = index;
    thrown.Error = ThrowErrorOf([&] {
      std::vector<TKeyOverride> overrides = Fixed;
      TThrowStream stream(Study.Seed, index);
      for (size_t i = 0; i < Nominal.size(); ++i) {
        const TTolerance& t = Study.Tolerances[i];
        overrides.push_back({t.Key, Nominal[i] + stream.Deviation(t)});
      }
      TSetupValues setup = PageOf(overrides, thrown.Values);
      // As the entries hold the values, so the drawn value a user reads
      // gives this very throw.
      for (const TEntry entry : Entries) thrown.Values.push_back(setup.EntryValue(entry));
      thrown.Summary = Study.Thrower(setup);
      if (Study.Scatter && thrown.Summary->Range) Scatter(*thrown.Summary, stream.Normal());
    });
    if (!thrown.Error.empty()) thrown.Summary.reset();
    thrown.Outcomes = OutcomesOf(thrown);
    return thrown;
  }

  // The page of the throw; where a drawn value is beyond a double, the
  // values drawn before it are still given, as their entries hold them.
  TSetupValues PageOf(const std::vector<TKeyOverride>& overrides,
                      std::vector<long double>& values) const {
    try {
      return Base.With(overrides);
    } catch (const EMathError&) {
      for (size_t i = Fixed.size(); i < overrides.size(); ++i)
        values.push_back(TStudyBase::AppliedValue(overrides[i].Key, overrides[i].Value, Study.Separator));
      throw;
    }
  }

  // The landing moved by z of the scatter at its range.
  void Scatter(TThrowSummary& s, long double z) const {
    const long double by = Study.Scatter->SdAt(*s.Range) * z;
    *s.Range += by;
    *s.LandingX += by;
  }

  const TSpreadStudy& Study;
  std::stop_token Stop;
  TStudyBase Base;
  std::vector<TKeyOverride> Fixed;
  std::vector<TEntry> Entries;       // by tolerance
  std::vector<long double> Nominal;  // by tolerance
};

std::vector<TSpreadThrow> ThrowAll(const TLoadedStudy& loaded, std::span<const uint64_t> indices) {
  std::vector<TSpreadThrow> throws(indices.size());
  tbb::parallel_for(tbb::blocked_range<size_t>(0, indices.size(), 1),
                    [&](const tbb::blocked_range<size_t>& r) {
                      for (size_t i = r.begin(); i != r.end(); ++i)
                        throws[i] = loaded.Throw(indices[i]);
                    });
  return throws;
}

// The throws in blocks small enough that a block of converged throws takes
// a few milliseconds on every core, so a stop is never waited for long.
std::vector<TSpreadThrow> ThrowInBlocks(const TLoadedStudy& loaded,
                                        std::span<const uint64_t> indices,
                                        const TStudyWatch& run) {
  constexpr size_t kBlock = 256;
  std::vector<TSpreadThrow> throws;
  for (size_t start = 0; start < indices.size(); start += kBlock) {
    const size_t count = std::min(kBlock, indices.size() - start);
    for (TSpreadThrow& t : ThrowAll(loaded, indices.subspan(start, count)))
      throws.push_back(std::move(t));
    run.Tell(throws.size(), indices.size());
  }
  return throws;
}

// The p-th fraction point of sorted values, interpolated linearly between
// the order statistics around (n - 1) p.
long double PercentagePoint(const std::vector<long double>& sorted, long double p) {
  const long double at = (sorted.size() - 1) * p;
  const size_t below = static_cast<size_t>(std::floor(at));
  if (below + 1 >= sorted.size()) return sorted.back();
  return sorted[below] + (sorted[below + 1] - sorted[below]) * (at - below);
}

TOutcomeStatistics StatisticsOf(std::string_view name, std::vector<long double> values) {
  TOutcomeStatistics s;
  s.Name = name;
  s.Count = values.size();
  long double sum = 0;
  for (long double v : values) sum += v;
  s.Mean = sum / values.size();
  long double squares = 0;
  for (long double v : values) squares += (v - s.Mean) * (v - s.Mean);
  s.Sd = values.size() > 1 ? std::sqrt(squares / (values.size() - 1)) : 0;
  std::sort(values.begin(), values.end());
  s.Min = values.front();
  s.Max = values.back();
  s.P05 = PercentagePoint(values, 0.05L);
  s.P50 = PercentagePoint(values, 0.5L);
  s.P95 = PercentagePoint(values, 0.95L);
  return s;
}

}  // namespace

std::optional<TEntry> EntryOfKey(const TCatapultKey& key) {
  const std::optional<TCatapultField> field = CatapultField(key.Section, key.Key);
  if (!field || field->Kind != TCatapultField::TKind::Entry) return std::nullopt;
  return field->Entry;
}

bool TLandingZone::Holds(long double range) const {
  return std::fabs(range - Centre) <= HalfWidth;
}

TThrowSummary SpecifiedSummary(TSetupValues& setup) {
  TCatapult thrown;
  FireSilently(setup, thrown);
  return SummariseThrow(thrown);
}

TThrowSummary ConvergedSpreadSummary(TSetupValues& setup) { return ConvergedSummary(setup); }

std::vector<long double> Deviations(std::span<const TTolerance> tolerances, uint64_t seed,
                                    uint64_t index) {
  TThrowStream stream(seed, index);
  std::vector<long double> deviations;
  for (const TTolerance& t : tolerances) deviations.push_back(stream.Deviation(t));
  return deviations;
}

std::vector<TSpreadThrow> SpreadThrows(const TSpreadStudy& study,
                                       std::span<const uint64_t> indices) {
  return ThrowAll(TLoadedStudy(study, {}), indices);
}

std::vector<TSpreadThrow> SpreadThrows(const TSpreadStudy& study,
                                       std::span<const uint64_t> indices, const TStudyWatch& run) {
  return ThrowInBlocks(TLoadedStudy(study, {}, run.Stop), indices, run);
}

std::vector<TSpreadThrow> SpreadThrows(const TSpreadStudy& study, uint64_t count) {
  std::vector<uint64_t> indices(count);
  for (uint64_t i = 0; i < count; ++i) indices[i] = i;
  return SpreadThrows(study, indices);
}

std::vector<TSpreadThrow> SpreadThrowsAt(const TSpreadStudy& study, const TCatapultKey& key,
                                         long double value, std::span<const uint64_t> indices) {
  const TKeyOverride fixed{key, value};
  return SpreadThrowsAt(study, std::span(&fixed, 1), indices);
}

std::vector<TSpreadThrow> SpreadThrowsAt(const TSpreadStudy& study,
                                         std::span<const TKeyOverride> fixed,
                                         std::span<const uint64_t> indices,
                                         const TStudyWatch& run) {
  return ThrowAll(TLoadedStudy(study, fixed, run.Stop), indices);
}

std::vector<TSpreadThrow> SpreadThrowsAt(const TSpreadStudy& study, const TCatapultKey& key,
                                         long double value, std::span<const uint64_t> indices,
                                         const TStudyWatch& run) {
  const TKeyOverride fixed{key, value};
  return ThrowInBlocks(TLoadedStudy(study, std::span(&fixed, 1), run.Stop), indices, run);
}

namespace {

// The throws from first up to end of indices through the pipeline; false
// once the taker has had enough.
bool StreamPart(const TLoadedStudy& loaded, const TThrowIndices& indices, uint64_t first,
                uint64_t end, const TSpreadStream& stream) {
  // Blocks of a fraction of a millisecond of converged throws: the hand-over
  // costs little against them, and a few of them a thread keep every core
  // busy while the blocks before are taken.
  constexpr uint64_t kBlock = 8;
  const size_t tokens = 4 * static_cast<size_t>(tbb::this_task_arena::max_concurrency());
  uint64_t next = first;
  // Set by the taker, read where the blocks are handed out: two serial
  // stages that may run on different threads.
  std::atomic<bool> ended{false};
  tbb::parallel_pipeline(
      tokens,
      tbb::make_filter<void, uint64_t>(tbb::filter_mode::serial_in_order,
                                       [&](tbb::flow_control& flow) -> uint64_t {
                                         if (next >= end || ended) {
                                           flow.stop();
                                           return 0;
                                         }
                                         const uint64_t from = next;
                                         next += kBlock;
                                         return from;
                                       }) &
          tbb::make_filter<uint64_t, TSpreadBlock>(
              tbb::filter_mode::parallel,
              [&](uint64_t from) {
                TSpreadBlock block;
                const uint64_t to = std::min(from + kBlock, end);
                for (uint64_t i = from; i < to; ++i) block.Throws.push_back(loaded.Throw(indices[i]));
                if (stream.Digest) stream.Digest(block);
                return block;
              }) &
          tbb::make_filter<TSpreadBlock, void>(tbb::filter_mode::serial_in_order,
                                               [&](const TSpreadBlock& block) {
                                                 if (!ended && !stream.Take(block)) ended = true;
                                               }));
  return !ended;
}

}  // namespace

void StreamSpreadThrows(const TSpreadStudy& study, std::span<const TKeyOverride> fixed,
                        const TThrowIndices& indices, const TSpreadStream& stream,
                        const TStudyWatch& run) {
  const TLoadedStudy loaded(study, fixed, run.Stop);
  if (!run.Progress) {
    StreamPart(loaded, indices, 0, indices.Count, stream);
    return;
  }
  // Told from this thread, between parts of a few hundred throws.
  constexpr uint64_t kPart = 256;
  for (uint64_t from = 0; from < indices.Count; from += kPart) {
    const uint64_t end = std::min(from + kPart, indices.Count);
    if (!StreamPart(loaded, indices, from, end, stream)) return;
    run.Tell(end, indices.Count);
  }
}

TThrowOutcomes OutcomesOf(const TSpreadThrow& thrown) {
  TThrowOutcomes outcomes;
  if (!thrown.Summary) return outcomes;
  outcomes.Landed = thrown.Summary->Landed;
  for (size_t k = 0; k < kSpreadOutcomes.size(); ++k)
    outcomes.Numbers[k] = SummaryNumber(*thrown.Summary, kSpreadOutcomes[k]);
  return outcomes;
}

TSpreadStatistics SpreadStatisticsOf(std::span<const TThrowOutcomes> throws,
                                     const std::optional<TLandingZone>& zone) {
  TSpreadAccumulator sums(zone);
  for (const TThrowOutcomes& t : throws) sums.Add(t);
  return sums.Statistics();
}

TSpreadAccumulator::TSpreadAccumulator(const std::optional<TLandingZone>& zone, size_t outcomes,
                                       size_t exactUpTo)
    : ExactUpTo(exactUpTo), Zone(zone), Sums(std::min(outcomes, kSpreadOutcomes.size())) {}

void TSpreadAccumulator::Add(const TThrowOutcomes& thrown) {
  ++Throws;
  Landed += thrown.Landed;
  Hits += Zone && thrown.Numbers[0] && Zone->Holds(*thrown.Numbers[0]);
  for (size_t k = 0; k < Sums.size(); ++k) {
    if (!thrown.Numbers[k]) continue;
    const long double v = *thrown.Numbers[k];
    TOutcomeSums& s = Sums[k];
    ++s.Count;
    s.Sum += v;
    const long double step = v - s.Mean;
    s.Mean += step / s.Count;
    s.Squares += step * (v - s.Mean);
    s.Min = s.Count == 1 ? v : std::min(s.Min, v);
    s.Max = s.Count == 1 ? v : std::max(s.Max, v);
    if (s.Count <= ExactUpTo) {
      s.Kept.push_back(v);
      continue;
    }
    if (!s.Kept.empty()) {
      for (long double kept : s.Kept) s.Sketch.Add(static_cast<double>(kept));
      s.Kept = {};
    }
    s.Sketch.Add(static_cast<double>(v));
  }
}

TSpreadStatistics TSpreadAccumulator::Statistics() const {
  TSpreadStatistics out;
  out.Throws = Throws;
  out.Landed = Landed;
  for (size_t k = 0; k < Sums.size(); ++k) {
    const TOutcomeSums& s = Sums[k];
    if (s.Count == 0) continue;
    if (s.Count <= ExactUpTo) {
      out.Outcomes.push_back(StatisticsOf(kSpreadOutcomes[k], s.Kept));
      continue;
    }
    TOutcomeStatistics o;
    o.Name = kSpreadOutcomes[k];
    o.Count = s.Count;
    o.Mean = s.Sum / s.Count;
    o.Sd = std::sqrt(s.Squares / (s.Count - 1));
    o.Min = s.Min;
    o.Max = s.Max;
    const long double last = s.Count - 1;
    // The sketch rounds to a double, its ends clamped to the exact ones.
    const auto point = [&](long double p) {
      return std::clamp<long double>(s.Sketch.AtRank(last * p), s.Min, s.Max);
    };
    o.P05 = point(0.05L);
    o.P50 = point(0.5L);
    o.P95 = point(0.95L);
    out.Outcomes.push_back(o);
    out.Sketched = true;
    out.RankError = std::max(out.RankError, s.Sketch.RankErrorBound());
  }
  if (Zone && Throws > 0) {
    const long double p = static_cast<long double>(Hits) / Throws;
    out.Hit = THitProbability{p, std::sqrt(p * (1 - p) / Throws)};
  }
  return out;
}

TSummedSpread SummedSpread(const TSpreadStudy& study, const TThrowIndices& indices,
                           const std::optional<TLandingZone>& zone) {
  TSpreadAccumulator sums(zone);
  TThrowFailures failures;
  const auto take = [&](const TSpreadBlock& block) {
    for (const TSpreadThrow& t : block.Throws) {
      sums.Add(t.Outcomes);
      failures.Count(t.Error, [&] { return "throw " + std::to_string(t.Index); });
    }
    return true;
  };
  StreamSpreadThrows(study, {}, indices, {{}, take});
  return {sums.Statistics(), failures};
}

TRangeHistogram RangeHistogram(std::span<const TThrowOutcomes> throws, int bins) {
  std::vector<long double> ranges;
  for (const TThrowOutcomes& t : throws)
    if (t.Numbers[0]) ranges.push_back(*t.Numbers[0]);
  TRangeHistogram histogram;
  if (ranges.empty() || bins < 1) return histogram;
  const auto [lo, hi] = std::minmax_element(ranges.begin(), ranges.end());
  histogram.From = *lo;
  // One bin of no width when every throw landed alike.
  const long double to = *hi > *lo ? *hi : *lo + 1;
  histogram.BinWidth = (to - *lo) / bins;
  auto h = boost::histogram::make_histogram(
      boost::histogram::axis::regular<long double>(bins, *lo, to));
  for (long double r : ranges) h(r);
  histogram.Counts.resize(bins);
  for (int i = 0; i < bins; ++i) histogram.Counts[i] = static_cast<size_t>(h.at(i));
  // The greatest lies on the upper edge, which the last bin holds here.
  histogram.Counts.back() += static_cast<size_t>(h.at(bins));
  return histogram;
}

std::string HitProbabilityText(const THitProbability& hit, size_t throws, char separator) {
  const auto hits = static_cast<size_t>(std::llround(hit.P * static_cast<long double>(throws)));
  const std::string count =
      " (" + std::to_string(hits) + " of " + std::to_string(throws) + ")";
  if (throws > 0 && hits == throws) return "> " + ReadoutNumber(99.9L, 1, separator) + " %" + count;
  if (hits == 0) return "< " + ReadoutNumber(0.1L, 1, separator) + " %" + count;
  return ReadoutNumber(hit.P * 100, 1, separator) + " % \u00b1 " +
         ReadoutNumber(hit.Se * 100, 1, separator) + " %" + count;
}

}  // namespace velmora
