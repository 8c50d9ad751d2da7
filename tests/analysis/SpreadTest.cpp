// Spreads of throws under tolerances, the sensitivities of the range and the
// most reliable setting: checked against the linearised spread, the closed
// form of a drag-free flight, and results that do not depend on the number
// of threads, bit for bit.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

#include "ConvergedThrow.h"
#include "MostReliable.h"
#include "QuantileSketch.h"
#include "Sensitivity.h"
#include "Spread.h"
#include "SpreadExport.h"
#include "SpreadShards.h"

namespace velmora {
namespace {

const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};
const TCatapultKey kGravity{"General", "Gravity"};
const TCatapultKey kDrag{"General", "Air Drag Coef"};

std::string SampleText() {
  std::ifstream in(SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The start-up sample without air drag: its flight has a closed form.
TSpreadStudy DragFree(std::vector<TTolerance> tolerances = {}, uint64_t seed = 1) {
  TSpreadStudy study;
  study.Text = WithKey(SampleText(), kDrag, "0");
  study.Tolerances = std::move(tolerances);
  study.Seed = seed;
  return study;
}

std::vector<TThrowOutcomes> Outcomes(const std::vector<TSpreadThrow>& throws) {
  std::vector<TThrowOutcomes> outcomes;
  for (const TSpreadThrow& t : throws) outcomes.push_back(OutcomesOf(t));
  return outcomes;
}

const TOutcomeStatistics& Outcome(const TSpreadStatistics& s, std::string_view name) {
  for (const TOutcomeStatistics& o : s.Outcomes)
    if (o.Name == name) return o;
  throw std::logic_error("no outcome " + std::string(name));
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

bool SameThrows(const std::vector<TSpreadThrow>& a, const std::vector<TSpreadThrow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].Index != b[i].Index || a[i].Values.size() != b[i].Values.size()) return false;
    for (size_t k = 0; k < a[i].Values.size(); ++k)
      if (!SameBits(a[i].Values[k], b[i].Values[k])) return false;
    if (!a[i].Summary || !b[i].Summary || !SameBits(*a[i].Summary->Range, *b[i].Summary->Range))
      return false;
  }
  return true;
}

TEST(Deviations, FollowTheirLaw) {
  const std::vector<TTolerance> laws{{kFinalAngle, TToleranceKind::Normal, 2},
                                     {kGravity, TToleranceKind::Uniform, 0.5L}};
  const int n = 20000;
  long double sum = 0, squares = 0;
  for (int i = 0; i < n; ++i) {
    const std::vector<long double> d = Deviations(laws, 7, i);
    ASSERT_EQ(d.size(), 2u);
    sum += d[0];
    squares += d[0] * d[0];
    EXPECT_LE(std::fabs(d[1]), 0.5L);
  }
  // Mean 0 and standard deviation 2, within four standard errors.
  EXPECT_NEAR(static_cast<double>(sum / n), 0, 4 * 2 / std::sqrt(n));
  EXPECT_NEAR(static_cast<double>(std::sqrt(squares / n)), 2, 4 * 2 / std::sqrt(2.0 * n));
  // A throw's stream is its own: the same index gives the same draws,
  // another index or seed others.
  EXPECT_EQ(Deviations(laws, 7, 3), Deviations(laws, 7, 3));
  EXPECT_NE(Deviations(laws, 7, 3), Deviations(laws, 7, 4));
  EXPECT_NE(Deviations(laws, 7, 3), Deviations(laws, 8, 3));
}

TEST(Spread, IsTheSameOnOneThreadAndOnAllAndDiffersWithTheSeed) {
  const TSpreadStudy study = DragFree({{kFinalAngle, TToleranceKind::Normal, 1},
                                       {kGravity, TToleranceKind::Uniform, 0.1L}});
  std::vector<TSpreadThrow> alone;
  tbb::task_arena(1).execute([&] { alone = SpreadThrows(study, 300); });
  const std::vector<TSpreadThrow> all = SpreadThrows(study, 300);
  EXPECT_TRUE(SameThrows(alone, all));

  TSpreadStudy other = study;
  other.Seed = 2;
  const std::vector<TSpreadThrow> reseeded = SpreadThrows(other, 300);
  EXPECT_FALSE(SameThrows(all, reseeded));

  // A subset of the indices gives those very throws: the shards of a
  // study are throws of the whole.
  const std::vector<uint64_t> odd{1, 3, 299};
  const std::vector<TSpreadThrow> some = SpreadThrows(study, odd);
  EXPECT_TRUE(SameThrows(some, {all[1], all[3], all[299]}));
}

TEST(Spread, TellsItsBlocksAndStopsBetweenThem) {
  const TSpreadStudy study = DragFree({{kFinalAngle, TToleranceKind::Normal, 1}});
  std::vector<uint64_t> indices(1000);
  for (uint64_t i = 0; i < indices.size(); ++i) indices[i] = i;
  std::vector<uint64_t> told;
  const std::vector<TSpreadThrow> all =
      SpreadThrows(study, indices, {{}, [&](uint64_t done, uint64_t total) {
                                      EXPECT_EQ(total, 1000u);
                                      told.push_back(done);
                                    }});
  ASSERT_EQ(all.size(), 1000u);
  ASSERT_GE(told.size(), 2u);
  EXPECT_LT(told[0], told[1]);
  EXPECT_EQ(told.back(), 1000u);
  EXPECT_TRUE(SameThrows(all, SpreadThrows(study, indices)));
  // A stop asked for while the spread is told ends it there.
  std::stop_source stop;
  told.clear();
  EXPECT_THROW(SpreadThrows(study, indices, {stop.get_token(),
                                             [&](uint64_t done, uint64_t) {
                                               told.push_back(done);
                                               if (told.size() == 2) stop.request_stop();
                                             }}),
               TStudyStopped);
  EXPECT_EQ(told.size(), 2u);

  std::stop_source after;
  std::vector<uint64_t> candidates;
  EXPECT_THROW(MostReliableSetting(study, kFinalAngle, 40, 50, {16, 0.1L}, 20, 8,
                                   {after.get_token(),
                                    [&](uint64_t done, uint64_t) {
                                      candidates.push_back(done);
                                      if (done == 3) after.request_stop();
                                    }}),
               TStudyStopped);
  EXPECT_EQ(candidates.back(), 3u);
  // A stop is heard within a candidate's throws, between their blocks.
  std::stop_source within;
  int asked = 0;
  EXPECT_THROW(MostReliableSetting(study, kFinalAngle, 40, 50, {16, 0.1L}, 1000, 8,
                                   {within.get_token(),
                                    [&](uint64_t done, uint64_t) {
                                      EXPECT_EQ(done, 0u);
                                      if (++asked == 2) within.request_stop();
                                    }}),
               TStudyStopped);
  EXPECT_EQ(asked, 2);
}

TEST(Spread, DrawsValuesAsTheirEntriesHoldThem) {
  const TSpreadStudy study = DragFree({{kFinalAngle, TToleranceKind::Uniform, 3}});
  for (const TSpreadThrow& t : SpreadThrows(study, 50)) {
    ASSERT_EQ(t.Values.size(), 1u);
    EXPECT_LE(std::fabs(t.Values[0] - 45), 3);
    EXPECT_EQ(t.Values[0], KeyValueOf(kFinalAngle, t.Values[0], '.').Value);
    ASSERT_TRUE(t.Summary) << t.Error;
  }
  EXPECT_THROW(SpreadThrows(DragFree({{{"Simulator", "Fire Return rate"}}}), 1),
               std::invalid_argument);
}

TEST(Spread, MatchesTheLinearisedSpreadOfASmallTolerance) {
  const long double sd = 0.05L;  // degrees
  const TSpreadStudy study = DragFree({{kFinalAngle, TToleranceKind::Normal, sd}});
  const TSpreadStatistics s = SpreadStatisticsOf(Outcomes(SpreadThrows(study, 10000)), {});
  ASSERT_EQ(s.Landed, 10000u);
  long double dRange = 0;
  for (const TSensitivity& row : RangeSensitivities(DragFree()))
    if (row.Key.Key == kFinalAngle.Key) dRange = *row.DRange;
  ASSERT_NE(dRange, 0);
  EXPECT_NEAR(static_cast<double>(Outcome(s, "range").Sd / (std::fabs(dRange) * sd)), 1, 0.02);
}

TEST(SpreadStatistics, OfKnownOutcomes) {
  // Ranges 1 to 101, then two throws that did not land.
  std::vector<TThrowOutcomes> throws(103);
  for (int i = 0; i < 101; ++i) {
    throws[i].Landed = true;
    throws[i].Numbers[0] = i + 1;
    throws[i].Numbers[1] = 2 * (i + 1);
  }
  const TSpreadStatistics s = SpreadStatisticsOf(throws, TLandingZone{51, 10});
  EXPECT_EQ(s.Throws, 103u);
  EXPECT_EQ(s.Landed, 101u);
  ASSERT_EQ(s.Outcomes.size(), 2u);  // only the outcomes some throw has
  const TOutcomeStatistics& range = Outcome(s, "range");
  EXPECT_EQ(range.Count, 101u);
  EXPECT_EQ(range.Mean, 51);
  // Sum of (i - 51)² over 1 ... 101 is 2 (1² + ... + 50²) = 85850.
  EXPECT_NEAR(static_cast<double>(range.Sd), std::sqrt(85850.0 / 100), 1e-12);
  EXPECT_EQ(range.Min, 1);
  EXPECT_EQ(range.Max, 101);
  EXPECT_EQ(range.P05, 6);
  EXPECT_EQ(range.P50, 51);
  EXPECT_EQ(range.P95, 96);
  EXPECT_EQ(Outcome(s, "landing_x").P50, 102);
  // 41 ... 61 hit, of all 103 throws.
  ASSERT_TRUE(s.Hit);
  const long double p = 21.0L / 103;
  EXPECT_EQ(s.Hit->P, p);
  EXPECT_NEAR(static_cast<double>(s.Hit->Se), std::sqrt(p * (1 - p) / 103), 1e-15);
  EXPECT_FALSE(SpreadStatisticsOf(throws, std::nullopt).Hit);

  // Four percentage points between order statistics.
  std::vector<TThrowOutcomes> four(4);
  for (int i = 0; i < 4; ++i) four[i].Numbers[0] = 10 * (4 - i);
  const TSpreadStatistics s4 = SpreadStatisticsOf(four, {});
  const TOutcomeStatistics& r4 = Outcome(s4, "range");
  EXPECT_NEAR(static_cast<double>(r4.P05), 11.5, 1e-15);
  EXPECT_EQ(r4.P50, 25);
  EXPECT_NEAR(static_cast<double>(r4.P95), 38.5, 1e-15);

  const TRangeHistogram h = RangeHistogram(throws, 10);
  ASSERT_EQ(h.Counts.size(), 10u);
  EXPECT_EQ(h.From, 1);
  EXPECT_EQ(h.BinWidth, 10);
  size_t total = 0;
  for (size_t c : h.Counts) total += c;
  EXPECT_EQ(total, 101u);
  EXPECT_EQ(h.Counts.front(), 10u);  // 1 ... 10
  EXPECT_EQ(h.Counts.back(), 11u);   // 91 ... 101, the greatest included
}

// The drag-free flight from height h at speed v and angle a reaches the
// ground after R = v cos a (v sin a + sqrt(v² sin² a + 2 g h)) / g; the
// firing phase knows no gravity, so v, a and h stay as they are.
long double ClosedFormDRangeDGravity(long double v, long double a, long double h, long double g) {
  const long double s = v * std::sin(a), c = v * std::cos(a);
  const long double root = std::sqrt(s * s + 2 * g * h);
  return c * (h / (root * g) - (s + root) / (g * g));
}

TEST(Spread, StreamedGivesTheSameThrowsInTheirOrderAndEndsWhenTold) {
  const TSpreadStudy study = DragFree({{kFinalAngle, TToleranceKind::Normal, 1}});
  const std::vector<TSpreadThrow> all = SpreadThrows(study, 300);
  // Every third throw from the second on: a shard's share.
  std::vector<TSpreadThrow> streamed;
  std::vector<std::string> digested;
  const TSpreadStream stream{
      [](TSpreadBlock& block) { block.Text = std::to_string(block.Throws.front().Index); },
      [&](const TSpreadBlock& block) {
        digested.push_back(block.Text);
        for (const TSpreadThrow& t : block.Throws) streamed.push_back(t);
        return true;
      }};
  StreamSpreadThrows(study, {}, TThrowIndices{1, 3, 100}, stream);
  std::vector<TSpreadThrow> every3rd;
  for (size_t i = 1; i < all.size(); i += 3) every3rd.push_back(all[i]);
  EXPECT_TRUE(SameThrows(streamed, every3rd));
  ASSERT_FALSE(digested.empty());
  EXPECT_EQ(digested.front(), "1");
  for (size_t i = 0; i < streamed.size(); ++i) {
    const TThrowOutcomes expected = OutcomesOf(streamed[i]);
    EXPECT_EQ(streamed[i].Outcomes.Landed, expected.Landed);
    EXPECT_EQ(streamed[i].Outcomes.Numbers, expected.Numbers);
  }

  size_t blocks = 0, taken = 0;
  StreamSpreadThrows(study, {}, TThrowIndices{0, 1, 300}, {{}, [&](const TSpreadBlock& block) {
                                                            taken += block.Throws.size();
                                                            return ++blocks < 2;
                                                          }});
  EXPECT_EQ(blocks, 2u);
  EXPECT_LT(taken, 300u);
  EXPECT_THROW(StreamSpreadThrows(DragFree({{{"Simulator", "Fire Return rate"}}}), {},
                                  TThrowIndices{0, 1, 1}, {{}, [](const TSpreadBlock&) { return true; }}),
               std::invalid_argument);
}

TEST(Spread, SummedAndItsRowsStreamedAreTheThrowsMadeWhole) {
  // A gravity that may come out below 0 for a few throws: those fail.
  const TSpreadStudy study = DragFree({{kFinalAngle, TToleranceKind::Normal, 1},
                                       {kGravity, TToleranceKind::Normal, 3.5L}});
  const std::vector<TSpreadThrow> all = SpreadThrows(study, 400);
  std::vector<TThrowOutcomes> outcomes;
  TThrowFailures failures;
  std::string rows;
  for (const TSpreadThrow& t : all) {
    outcomes.push_back(OutcomesOf(t));
    failures.Count(t.Error, [&] { return "throw " + std::to_string(t.Index); });
    rows += SpreadCsvRow(t, 2);
  }
  const TSpreadStatistics whole = SpreadStatisticsOf(outcomes, TLandingZone{16, 1});
  const TSummedSpread summed = SummedSpread(study, {0, 1, 400}, TLandingZone{16, 1});
  EXPECT_EQ(SpreadText(summed.Statistics, 1, 0), SpreadText(whole, 1, 0));
  EXPECT_EQ(FailuresText(summed.Failures), FailuresText(failures));

  std::string streamed;
  StreamSpreadCsvRows(study, {0, 1, 400}, [&](const std::string& some) {
    streamed += some;
    return true;
  });
  EXPECT_EQ(streamed, rows);
}

TEST(SpreadShards, ThrowsOfAShardAreItsIndices) {
  for (const auto& [count, shard] : {std::pair<uint64_t, TShard>{10, {1, 1}}, {10, {3, 4}},
                                     {10, {4, 4}}, {3, {5, 7}}, {7, {7, 7}}, {1, {1, 2}}}) {
    const TThrowIndices share = ShardThrows(count, shard);
    std::vector<uint64_t> listed;
    for (uint64_t i = 0; i < share.Count; ++i) listed.push_back(share[i]);
    EXPECT_EQ(listed, ShardIndices(count, shard)) << count << " " << shard.Number << "/" << shard.Count;
  }
}

// Outcomes of a skewed law, every tenth not landed: a range, and a
// landing_x twice it.
std::vector<TThrowOutcomes> SkewedOutcomes(size_t count) {
  std::vector<TThrowOutcomes> throws(count);
  for (size_t i = 0; i < count; ++i) {
    if (i % 10 == 9) continue;
    const long double u = std::fmod(i * 0.6180339887498948482L, 1.0L);
    throws[i].Landed = true;
    throws[i].Numbers[0] = 10 + u * u * u;
    throws[i].Numbers[1] = 2 * *throws[i].Numbers[0];
  }
  return throws;
}

TEST(SpreadStatistics, SummedUpOneAtATimeAreTheWholesUpToTheBudget) {
  const std::vector<TThrowOutcomes> throws = SkewedOutcomes(3000);
  const TSpreadStatistics whole = SpreadStatisticsOf(throws, TLandingZone{10.5L, 0.2L});
  TSpreadAccumulator sums(TLandingZone{10.5L, 0.2L}, kSpreadOutcomes.size(), 2700);
  for (const TThrowOutcomes& t : throws) sums.Add(t);
  const TSpreadStatistics summed = sums.Statistics();
  EXPECT_FALSE(summed.Sketched);
  ASSERT_EQ(summed.Outcomes.size(), whole.Outcomes.size());
  for (size_t k = 0; k < whole.Outcomes.size(); ++k)
    for (const auto field : {&TOutcomeStatistics::Mean, &TOutcomeStatistics::Sd, &TOutcomeStatistics::P05,
                             &TOutcomeStatistics::P50, &TOutcomeStatistics::P95, &TOutcomeStatistics::Min,
                             &TOutcomeStatistics::Max})
      EXPECT_TRUE(SameBits(summed.Outcomes[k].*field, whole.Outcomes[k].*field));
  EXPECT_TRUE(SameBits(summed.Hit->P, whole.Hit->P));

  // The range alone, or none: the hits are still counted.
  TSpreadAccumulator hitsOnly(TLandingZone{10.5L, 0.2L}, 0);
  for (const TThrowOutcomes& t : throws) hitsOnly.Add(t);
  EXPECT_TRUE(hitsOnly.Statistics().Outcomes.empty());
  EXPECT_TRUE(SameBits(hitsOnly.Statistics().Hit->P, whole.Hit->P));
}

TEST(SpreadStatistics, BeyondTheBudgetArePreciseAndTheirPointsWithinTheSketchsBound) {
  const size_t count = 200000;
  const std::vector<TThrowOutcomes> throws = SkewedOutcomes(count);
  TSpreadAccumulator sums(std::nullopt, kSpreadOutcomes.size(), 1000);
  for (const TThrowOutcomes& t : throws) sums.Add(t);
  const TSpreadStatistics sketched = sums.Statistics();
  TSpreadAccumulator all(std::nullopt, kSpreadOutcomes.size(), count);
  for (const TThrowOutcomes& t : throws) all.Add(t);
  const TSpreadStatistics exact = all.Statistics();
  ASSERT_FALSE(exact.Sketched);
  // Beyond kExactPercentiles, the spread's own statistics are sketched.
  EXPECT_TRUE(SpreadStatisticsOf(throws, std::nullopt).Sketched);
  ASSERT_TRUE(sketched.Sketched);
  ASSERT_GT(sketched.RankError, 0u);
  // log2(N / capacity) N / capacity, N the 180000 that landed.
  EXPECT_LE(sketched.RankError, 5u * (180000 / TQuantileSketch::kCapacity + 1));
  const TOutcomeStatistics &s = Outcome(sketched, "range"), &e = Outcome(exact, "range");
  EXPECT_EQ(s.Count, e.Count);
  EXPECT_TRUE(SameBits(s.Mean, e.Mean));  // the same sum
  EXPECT_NEAR(static_cast<double>(s.Sd / e.Sd), 1, 1e-15);
  EXPECT_TRUE(SameBits(s.Min, e.Min));
  EXPECT_TRUE(SameBits(s.Max, e.Max));
  std::vector<long double> sorted;
  for (const TThrowOutcomes& t : throws)
    if (t.Numbers[0]) sorted.push_back(*t.Numbers[0]);
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [field, p] : {std::pair{&TOutcomeStatistics::P05, 0.05},
                                 std::pair{&TOutcomeStatistics::P50, 0.5},
                                 std::pair{&TOutcomeStatistics::P95, 0.95}}) {
    const auto rank = static_cast<long>((sorted.size() - 1) * p);
    const long lo = std::max(0L, rank - static_cast<long>(sketched.RankError));
    const long hi = std::min(static_cast<long>(sorted.size()) - 1,
                             rank + 1 + static_cast<long>(sketched.RankError));
    EXPECT_GE(s.*field, static_cast<long double>(static_cast<double>(sorted[lo])) * (1 - 1e-15L));
    EXPECT_LE(s.*field, static_cast<long double>(static_cast<double>(sorted[hi])) * (1 + 1e-15L));
    // Far tighter than the bound in practice.
    EXPECT_NEAR(static_cast<double>(s.*field), static_cast<double>(e.*field), 2e-3);
  }
  // Said where they are sketched, and only there.
  const std::string said = "percentile_rank_error";
  EXPECT_NE(SpreadText(sketched, 0, 0).find(said + "  " + std::to_string(sketched.RankError)),
            std::string::npos);
  EXPECT_NE(SpreadJson(sketched, 0, 0).find("\"" + said + "\":"), std::string::npos);
  EXPECT_EQ(SpreadText(exact, 0, 0).find(said), std::string::npos);
  EXPECT_EQ(SpreadJson(exact, 0, 0).find(said), std::string::npos);
}

TEST(QuantileSketch, KeepsEveryValueBelowItsCapacityAndBoundsItsRanksBeyond) {
  TQuantileSketch few;
  for (int i = 100; i > 0; --i) few.Add(i);
  EXPECT_EQ(few.RankErrorBound(), 0u);
  EXPECT_EQ(few.AtRank(0), 1);
  EXPECT_EQ(few.AtRank(99), 100);
  EXPECT_EQ(few.AtRank(49.5L), 50.5);

  // 0 ... n-1 in a scrambled order: the value of rank r is r.
  const uint64_t n = 1000003;
  TQuantileSketch many;
  for (uint64_t i = 0; i < n; ++i) many.Add(static_cast<double>((i * 7919) % n));
  EXPECT_EQ(many.Count(), n);
  const uint64_t bound = many.RankErrorBound();
  EXPECT_GT(bound, 0u);
  EXPECT_LT(bound, n / 100);
  for (const double r : {0.0, 1000.0, 50000.0, 500001.0, 950000.0, 1000002.0})
    EXPECT_NEAR(many.AtRank(r), r, static_cast<double>(bound) + 1) << r;
}

TEST(Sensitivity, ToGravityMatchesTheClosedForm) {
  const TSpreadStudy study = DragFree();
  TSetupValues setup = LoadedSetup(study.Text, '.');
  const TConvergedThrow thrown = ConvergedThrow(setup);
  // The beam lets go at the stopper, with the projectile ProjectileDist out
  // along it.
  ASSERT_EQ(thrown.Rule, TReleaseRule::Stopper);
  const long double pi = std::numbers::pi_v<long double>;
  const long double beam = setup.EntryValue(TEntry::FinalAngle) / 180 * pi;
  const long double h = setup.EntryValue(TEntry::PivotHeight) +
                        setup.EntryValue(TEntry::ProjectileDist) * std::sin(beam);
  const long double v = thrown.Summary.ReleaseSpeed;
  const long double a = thrown.Summary.ReleaseAngleDeg / 180 * pi;
  const long double expected =
      ClosedFormDRangeDGravity(v, a, h, setup.EntryValue(TEntry::Gravity));

  const std::vector<TSensitivity> rows = RangeSensitivities(study);
  const TSensitivity* gravity = nullptr;
  for (const TSensitivity& row : rows) {
    if (row.Key.Key == kGravity.Key) gravity = &row;
    // The spring drive's catapult has no rotational force to vary.
    EXPECT_NE(row.Key.Key, "Fixed Angle Force");
  }
  ASSERT_TRUE(gravity && gravity->DRange);
  EXPECT_NEAR(static_cast<double>(*gravity->DRange / expected), 1, 1e-6);
  // Drag-free, the range goes with 1/g at the same launch from the ground,
  // a little less steeply from above it.
  ASSERT_TRUE(gravity->Elasticity);
  EXPECT_LT(*gravity->Elasticity, -0.5L);
  EXPECT_GT(*gravity->Elasticity, -1);
  for (size_t i = 1; i < rows.size(); ++i) {
    if (!rows[i].DRange) continue;
    EXPECT_GE(rows[i - 1].RangeChange, rows[i].RangeChange);
  }
}

TEST(Sensitivity, RanksByTheRangeChangeOfTheGivenTolerance) {
  // A large tolerance on the pivot height puts it first, whatever its
  // elasticity.
  const TSpreadStudy study = DragFree({{{"Geometry", "Pivot Height"}, TToleranceKind::Normal, 5}});
  const std::vector<TSensitivity> rows = RangeSensitivities(study);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().Key.Key, "Pivot Height");
  EXPECT_EQ(rows.front().RangeChange, std::fabs(*rows.front().DRange) * 5);
}

TEST(MostReliable, HitsAtLeastAsOftenAsTheNominalSetting) {
  const TSpreadStudy study = DragFree({{kFinalAngle, TToleranceKind::Normal, 2},
                                       {kGravity, TToleranceKind::Normal, 0.2L}});
  TSetupValues nominal = LoadedSetup(study.Text, '.');
  const long double centre = *SpecifiedSummary(nominal).Range;
  const TLandingZone zone{centre, 0.05L};  // narrower than the spread
  const TMostReliable found = MostReliableSetting(study, kFinalAngle, 30, 60, zone, 300, 12);
  ASSERT_TRUE(found.Nominal && found.Best);
  // The nominal value is one whose throw without deviations lands on the
  // centre.
  const uint64_t first = 0;
  const TSpreadThrow ideal =
      SpreadThrowsAt(DragFree(), kFinalAngle, found.Nominal->Value, std::span(&first, 1)).front();
  ASSERT_TRUE(ideal.Summary && ideal.Summary->Range);
  EXPECT_NEAR(static_cast<double>(*ideal.Summary->Range), static_cast<double>(centre), 1e-6);
  EXPECT_GE(found.Best->Hit.P, found.Nominal->Hit.P);
  EXPECT_GT(found.Best->Hit.P, 0);
  EXPECT_GE(found.Best->Value, 30);
  EXPECT_LE(found.Best->Value, 60);
  for (size_t i = 1; i < found.Curve.size(); ++i)
    EXPECT_LT(found.Curve[i - 1].Value, found.Curve[i].Value);
}

}  // namespace
}  // namespace velmora
