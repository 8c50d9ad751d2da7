// The design search: the page's quantities and their file keys agree with
// the catapult file's reader, and the search answers what KeySweep answers
// for the same catapult, shows its progress and stops when told.
#include <gtest/gtest.h>

#include "CatapultSetup.h"
#include "DesignSearch.h"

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
    SCOPED_TRACE(QuantityName(q));
    // The rotational force is read with its drive only, the spring's end
    // with the spring only.
    TSetupData page = DesignedSetup();
    page.SpringDrive = q.IsSpin || q.Entry != TEntry::Force;
    EXPECT_TRUE(IsCatapultKey(QuantityKey(q)));
    // 7 is in every spin's range and differs from every start-up value here.
    TSetupValues loaded = LoadedSetup(WithKey(CatapultText(page), QuantityKey(q), "7"), '.');
    for (const TDesignQuantity& other : DesignQuantities()) {
      const long double value =
          other.IsSpin ? loaded.SpinValue(other.Spin) : loaded.EntryValue(other.Entry);
      const bool same =
          other.IsSpin == q.IsSpin && (q.IsSpin ? other.Spin == q.Spin : other.Entry == q.Entry);
      if (same) {
        EXPECT_EQ(value, 7);
      } else {
        EXPECT_EQ(value, QuantityValue(page, other)) << QuantityName(other);
      }
    }
  }
}

TDesignRequest FinalAngleRequest(TDesignGoal goal) {
  TDesignRequest r;
  r.Page = DesignedSetup();
  r.Quantity = {false, TEntry::FinalAngle, {}};
  r.From = 30;
  r.To = 70;
  r.Goal = goal;
  r.Points = 20;
  return r;
}

// Of the converged throws by default, or of the throws as animated.
TEST(DesignSearch, TheFurthestIsKeySweepsMaximum) {
  std::optional<long double> bestOf[2];
  for (const TThrowKind kind : {TThrowKind::Converged, TThrowKind::Specified}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TDesignRequest r = FinalAngleRequest(TDesignGoal::Furthest);
    EXPECT_EQ(r.Kind, TThrowKind::Converged);
    r.Kind = kind;
    std::vector<int> told;
    const TDesignResult result = SearchDesign(r, [&](int done, int total) {
      told.push_back(done);
      EXPECT_LE(done, total);
      return true;
    });
    ASSERT_TRUE(result.Best);
    const std::optional<TSweepRow> expected =
        OptimiseKey({CatapultText(r.Page), '.'}, QuantityKey(r.Quantity), 30, 70, "range",
                    TGoal::Maximise, kCoarseSweepCount, kind);
    ASSERT_TRUE(expected);
    EXPECT_EQ(result.Best->Value, expected->Value);
    EXPECT_EQ(result.Best->Goal, expected->Summary->Range);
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
    EXPECT_FALSE(result.Cancelled);
  }
  // The throw at 20 samples a second finds the stopper late enough to move
  // the best angle.
  EXPECT_NE(bestOf[0], bestOf[1]);
}

TEST(DesignSearch, ATargetRangeIsReached) {
  TDesignRequest r = FinalAngleRequest(TDesignGoal::TargetRange);
  const TDesignResult furthest =
      SearchDesign(FinalAngleRequest(TDesignGoal::Furthest), [](int, int) { return true; });
  ASSERT_TRUE(furthest.Best && furthest.Best->Goal);
  r.Target = *furthest.Best->Goal * 0.9L;
  const TDesignResult result = SearchDesign(r, [](int, int) { return true; });
  ASSERT_TRUE(result.Best);
  ASSERT_TRUE(result.Best->Goal);
  EXPECT_NEAR(static_cast<double>(*result.Best->Goal), static_cast<double>(r.Target),
              1e-6 * static_cast<double>(r.Target));
  // Out of reach: said, with what the range ran through.
  r.Target = *furthest.Best->Goal * 2;
  const TDesignResult beyond = SearchDesign(r, [](int, int) { return true; });
  EXPECT_FALSE(beyond.Best);
  EXPECT_NE(beyond.Note.find("out of reach"), std::string::npos);
}

TEST(DesignSearch, FalseFromProgressStopsTheSearch) {
  TDesignRequest r = FinalAngleRequest(TDesignGoal::Highest);
  r.Points = 200;
  int calls = 0;
  const TDesignResult result = SearchDesign(r, [&](int, int) { return ++calls < 2; });
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.Best);
  EXPECT_EQ(calls, 2);
  EXPECT_LT(result.Sweep.size(), 200u);
}

}  // namespace
}  // namespace velmora
