// The design search: the page's quantities and their file keys agree with
// the catapult file's reader, and the search answers what KeySweep answers
// for the same catapult, shows its progress and stops when told.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "CatapultFile.h"
#include "CatapultSetup.h"
#include "DesignSearch.h"
#include "FloatText.h"
#include "ThrowReadout.h"

namespace velmora {
namespace {

TEST(DesignSearch, ThePageReadsBackFromItsText) {
  TSetupData page = DesignedSetup();
  page.Entries[static_cast<int>(TEntry::FinalAngle)] = 47.5L;
  page.Spins[static_cast<int>(TSpin::ReturnSPS2)] = 33;
  page.SpringDrive = false;
  page.UnitsIndex = 2;
  TSetupValues loaded = LoadedSetup(CatapultText(page), '.');
  for (int i = 0; i < kEntryCount; ++i)
    EXPECT_EQ(loaded.EntryValue(static_cast<TEntry>(i)), page.Entries[i]) << i;
  for (int i = 0; i < kSpinCount; ++i)
    EXPECT_EQ(loaded.SpinValue(static_cast<TSpin>(i)), page.Spins[i]) << i;
  EXPECT_FALSE(loaded.SpringDrive());
  EXPECT_EQ(loaded.UnitsIndex(), 2);
}

TEST(DesignSearch, EachQuantitysKeyReachesItsOwnField) {
  for (const TDesignQuantity& q : DesignQuantities()) {
    SCOPED_TRACE(QuantityName(q, 0));
    // The rotational force is read with its drive only, the spring's end
    // with the spring only.
    TSetupData page = DesignedSetup();
    page.SpringDrive = q.Entry != TEntry::Force;
    EXPECT_TRUE(IsCatapultKey(QuantityKey(q)));
    // 7 differs from every start-up value here.
    TSetupValues loaded = LoadedSetup(WithKey(CatapultText(page), QuantityKey(q), "7"), '.');
    for (const TDesignQuantity& other : DesignQuantities()) {
      const long double value = loaded.EntryValue(other.Entry);
      if (other.Entry == q.Entry) {
        EXPECT_EQ(value, 7);
      } else {
        EXPECT_EQ(value, QuantityValue(page, other)) << QuantityName(other, 0);
      }
    }
  }
}

// The simulator's settings are no part of a catapult's design; every
// quantity is named as the Setup page captions it, with its unit in the
// unit system, and each name is its own.
TEST(DesignSearch, QuantitiesAreTheEntriesNamedWithTheirUnits) {
  const std::vector<TDesignQuantity> all = DesignQuantities();
  ASSERT_EQ(all.size(), static_cast<size_t>(kEntryCount));
  struct TCase {
    TEntry Entry;
    int32_t Units;
    const char* Name;
  };
  const TCase cases[] = {
      {TEntry::FinalAngle, 0, "Final arm angle (degrees)"},
      {TEntry::BeamLength, 0, "Length of beam (m)"},
      {TEntry::BeamLength, 2, "Length of beam (ft)"},
      {TEntry::ProjectileMass, 1, "Mass of projectile (gram)"},
      {TEntry::BeamMass, 3, "Mass of beam (oz)"},
      {TEntry::SpringFixedX, 0, "Spring's fixed end X (m)"},
      {TEntry::ForceDist, 0, "Distance pivot to force (m)"},
      {TEntry::Gravity, 0, "Gravity (m/sec^2)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(QuantityName({c.Entry}, c.Units), c.Name);
  for (int32_t units = 0; units < 4; ++units) {
    std::set<std::string> names;
    for (const TDesignQuantity& q : all) names.insert(QuantityName(q, units));
    EXPECT_EQ(names.size(), all.size());
  }
  EXPECT_EQ(GoalName(TDesignGoal::Furthest, 0), "Range (m)");
  EXPECT_EQ(GoalName(TDesignGoal::Highest, 2), "Apex height (ft)");
}

// An angle from 0 to 90 degrees, whatever the page holds; anything else
// from half to twice its value, in order for a negative one.
TEST(DesignSearch, TheIntervalStartsAtTheQuantitysPlausibleRange) {
  struct TCase {
    TEntry Entry;
    long double Value, From, To;
  };
  const TCase cases[] = {
      {TEntry::FinalAngle, 50, 0, 90},  {TEntry::InitialAngle, 80, 0, 90},
      {TEntry::BeamLength, 2.5L, 1.25L, 5}, {TEntry::ForceDist, -1, -2, -0.5L},
      {TEntry::BeamMass, 0, 0, 1},       {TEntry::ProjectileMass, 1, 0.5L, 2},
  };
  for (const TCase& c : cases) {
    const TInterval interval = PlausibleInterval({c.Entry}, c.Value);
    EXPECT_EQ(interval.From, c.From) << static_cast<int>(c.Entry);
    EXPECT_EQ(interval.To, c.To) << static_cast<int>(c.Entry);
  }
}

// Enough decimals to part values 1e-4 of the interval apart, and no more
// than the field's 15 significant digits.
TEST(DesignSearch, AnswersHaveTheDecimalsTheirIntervalResolves) {
  EXPECT_EQ(AnswerPlaces(30, 70), 3);
  EXPECT_EQ(AnswerPlaces(0, 90), 3);
  EXPECT_EQ(AnswerPlaces(1.25L, 5), 4);
  EXPECT_EQ(AnswerPlaces(-2, -0.5L), 4);
  EXPECT_EQ(AnswerPlaces(1000, 5000), 1);
  EXPECT_EQ(AnswerPlaces(10000, 90000), 0);
  EXPECT_EQ(AnswerPlaces(45, 45.00000000001L), 13);
  EXPECT_EQ(GoalText(18.0449L, 0, ','), "18,04 m");
}

TDesignRequest FinalAngleRequest(TDesignGoal goal) {
  TDesignRequest r;
  r.Page = DesignedSetup();
  r.Quantity = {TEntry::FinalAngle};
  r.From = 30;
  r.To = 70;
  r.Goal = goal;
  r.Points = 20;
  return r;
}

// The value KeySweep finds, as its field will hold it at the answer's
// decimals, and that value's own throw: of the converged throws by
// default, or of the throws as animated.
TEST(DesignSearch, TheFurthestIsKeySweepsMaximum) {
  std::optional<long double> bestOf[2];
  for (const TThrowKind kind : {TThrowKind::Converged, TThrowKind::Specified}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TDesignRequest r = FinalAngleRequest(TDesignGoal::Furthest);
    EXPECT_EQ(r.Kind, TThrowKind::Converged);
    r.Kind = kind;
    std::vector<uint64_t> told;
    const TDesignResult result = SearchDesign(r, {{}, [&](uint64_t done, uint64_t total) {
                                                    told.push_back(done);
                                                    EXPECT_LE(done, total);
                                                  }});
    ASSERT_TRUE(result.Best);
    const TStudyBase base(CatapultText(r.Page), '.');
    const std::optional<TSweepRow> expected = OptimiseKey(
        base, QuantityKey(r.Quantity), 30, 70, "range", TGoal::Maximise, kCoarseSweepCount, kind);
    ASSERT_TRUE(expected);
    // Three decimals, the last on one side of the value found or the other.
    EXPECT_EQ(result.Places, 3);
    EXPECT_LT(std::fabs(result.Best->Value - expected->Value), 1e-3L);
    EXPECT_EQ(ReadFieldText(ReadoutNumber(result.Best->Value, 3, '.'), '.'), result.Best->Value);
    const TSweepRow own = ThrowAt(base, QuantityKey(r.Quantity), result.Best->Value, kind);
    EXPECT_EQ(result.Best->Goal, own.Summary->Range);
    EXPECT_LT(*expected->Summary->Range - *result.Best->Goal, 1e-3L);
    bestOf[static_cast<int>(kind)] = result.Best->Value;
    ASSERT_EQ(result.Sweep.size(), 20u);
    EXPECT_EQ(result.Sweep.front().Value, 30);
    EXPECT_EQ(result.Sweep.back().Value, 70);
    // No point of the sweep beats the answer.
    for (const TDesignPoint& p : result.Sweep)
      if (p.Goal) {
        EXPECT_LE(*p.Goal, *result.Best->Goal);
      }
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  }
  // The throw at 20 samples a second finds the stopper late enough to move
  // the best angle.
  EXPECT_NE(bestOf[0], bestOf[1]);
}

// Reached as closely as the answer's decimals allow: neither neighbour at
// the last decimal comes closer.
TEST(DesignSearch, ATargetRangeIsReached) {
  TDesignRequest r = FinalAngleRequest(TDesignGoal::TargetRange);
  const TDesignResult furthest =
      SearchDesign(FinalAngleRequest(TDesignGoal::Furthest));
  ASSERT_TRUE(furthest.Best && furthest.Best->Goal);
  r.Target = *furthest.Best->Goal * 0.9L;
  const TDesignResult result = SearchDesign(r);
  ASSERT_TRUE(result.Best);
  ASSERT_TRUE(result.Best->Goal);
  const TStudyBase base(CatapultText(r.Page), '.');
  const long double miss = std::fabs(*result.Best->Goal - r.Target);
  for (long double beside : {result.Best->Value - 1e-3L, result.Best->Value + 1e-3L}) {
    const TSweepRow row = ThrowAt(base, QuantityKey(r.Quantity), beside, r.Kind);
    EXPECT_LE(miss, std::fabs(*row.Summary->Range - r.Target));
  }
  // Out of reach: said, with what the range ran through, as the readout
  // gives lengths.
  r.Target = *furthest.Best->Goal * 2;
  r.Separator = ',';
  const TDesignResult beyond = SearchDesign(r);
  EXPECT_FALSE(beyond.Best);
  EXPECT_EQ(beyond.Note.rfind("The range runs from ", 0), 0u) << beyond.Note;
  EXPECT_NE(beyond.Note.find(" m to "), std::string::npos) << beyond.Note;
  EXPECT_NE(beyond.Note.find(" m here: the target is out of reach"), std::string::npos) << beyond.Note;
  EXPECT_NE(beyond.Note.find(','), std::string::npos) << beyond.Note;
}

TEST(DesignSearch, AStopAskedAsProgressIsToldEndsTheSearch) {
  TDesignRequest r = FinalAngleRequest(TDesignGoal::Highest);
  r.Points = 200;
  int calls = 0;
  std::stop_source stop;
  EXPECT_THROW(SearchDesign(r, {stop.get_token(),
                                [&](uint64_t, uint64_t) {
                                  if (++calls == 2) stop.request_stop();
                                }}),
               TStudyStopped);
  EXPECT_EQ(calls, 2);
}

// Every rate at its edit's highest and a gravity that keeps the projectile
// up for the whole flight: each throw as animated takes seconds. A stop
// asked for ends the search inside its first throws, before any of them
// is done, of either kind.
TEST(DesignSearch, AStopEndsTheSearchInsideItsThrows) {
  for (const TThrowKind kind : {TThrowKind::Specified, TThrowKind::Converged}) {
    TDesignRequest r = FinalAngleRequest(TDesignGoal::Furthest);
    r.Kind = kind;
    r.Page.Entries[static_cast<int>(TEntry::Gravity)] = 0.05L;
    r.Page.Spins = {100, 1000, 100, 100, 1000, 100};
    std::stop_source stop;
    stop.request_stop();
    int calls = 0;
    EXPECT_THROW(SearchDesign(r, {stop.get_token(), [&](uint64_t, uint64_t) { ++calls; }}),
                 TStudyStopped);
    EXPECT_EQ(calls, 0);
  }
}

}  // namespace
}  // namespace velmora
