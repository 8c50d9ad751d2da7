/*
 * Checks the values behind the setup window, where each entry is held as text and becomes a number
 * only when it is read. EntryValue reads the present text under the present Separator, and
 * SetEntryValue turns a number back into text. A text that is no number reads as 0 and is passed
 * to OnNotANumber, which the tests use to count or list such reads.
 */
#include "SetupValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using velmora::TEntry;
using velmora::TSetupValues;
using velmora::TSpin;

namespace {

TEST(SetupValues, StartsWithTheWindowsShownValues) {
  // The texts are written with a point; the loop below derives the comma form, so "9.806" must
  // show as "9,806" there.
  const std::pair<TEntry, const char*> shown[] = {
      {TEntry::InitialAngle, "0"},    {TEntry::FinalAngle, "50"},     {TEntry::PivotHeight, "1"},
      {TEntry::BeamLength, "2.5"},  {TEntry::ForceDist, "-1"},     {TEntry::ProjectileDist, "2"},
      {TEntry::ProjectileMass, "1"},    {TEntry::Gravity, "9.806"},  {TEntry::Force, "100"},
      {TEntry::SpringFixedX, "1"},   {TEntry::SpringFixedY, "1"},     {TEntry::SpringK, "25"},
      {TEntry::DragCoef, "0.05"}, {TEntry::BeamMass, "0"},
  };
  TSetupValues dot('.'), comma(',');
  for (const auto& [entry, text] : shown) {
    EXPECT_EQ(dot.Text(entry), text);
    std::string withComma = text;
    for (char& c : withComma) c = c == '.' ? ',' : c;
    EXPECT_EQ(comma.Text(entry), withComma);
  }
  EXPECT_EQ(dot.Spins, (std::array<int32_t, 6>{1, 20, 10, 10, 20, 10}));
  EXPECT_EQ(dot.Spin(TSpin::ReturnSPS2), 20);
  EXPECT_TRUE(dot.SpringDrive());
  EXPECT_EQ(dot.UnitsIndex(), 0);
}

TEST(SetupValues, EntriesReadByTheFieldRule) {
  TSetupValues v(',');
  EXPECT_EQ(v.EntryValue(TEntry::BeamLength), 2.5L);
  EXPECT_EQ(v.EntryValue(TEntry::Gravity), 9.806L);  // the 80-bit value of the text
  std::vector<std::string> reported;
  v.OnNotANumber = [&](TEntry e, const std::string& text) {
    reported.push_back(std::to_string(static_cast<int>(e)) + " " + text);
  };
  // An empty text and a lone minus read as 0 without a report. A lone plus and the wrong separator
  // also read as 0 but are reported.
  v.Text(TEntry::InitialAngle) = "";
  v.Text(TEntry::FinalAngle) = "-";
  v.Text(TEntry::ForceDist) = "2.5";  // the other separator
  v.Text(TEntry::ProjectileDist) = "+";
  EXPECT_EQ(v.EntryValue(TEntry::InitialAngle), 0);
  EXPECT_EQ(v.EntryValue(TEntry::FinalAngle), 0);
  EXPECT_EQ(v.EntryValue(TEntry::ForceDist), 0);
  EXPECT_EQ(v.EntryValue(TEntry::ProjectileDist), 0);
  EXPECT_EQ(v.EntryValue(TEntry::ForceDist), 0);  // reported at every read
  // The leading numbers are the positions of ForceDist and ProjectileDist in TEntry, so a change
  // in the order of that enum changes this list.
  EXPECT_EQ(reported, (std::vector<std::string>{"5 2.5", "6 +", "5 2.5"}));
}

// A read answers the text the entry holds now, however it came to hold it,
// also when the same entry was read before under another text or separator.
TEST(SetupValues, EveryReadFollowsTheTextItReads) {
  TSetupValues v('.');
  int notANumber = 0;
  v.OnNotANumber = [&](TEntry, const std::string&) { ++notANumber; };
  struct TStep {
    const char* Why;
    std::function<void()> Change;
    long double Expected;
    int NotANumberAfter;
  };
  // The steps share one v and depend on their order. NotANumberAfter is a running total: "1,5"
  // under the point brings it to 1 and the second read to 2, the comma makes the text valid and
  // leaves it at 2, and the point brings it to 3.
  const TStep steps[] = {
      {"the start-up text", [] {}, 2.5L, 0},
      {"written as a field writes", [&] { v.SetEntryValue(TEntry::BeamLength, 4.25L); }, 4.25L, 0},
      {"typed over", [&] { v.Text(TEntry::BeamLength) = "7"; }, 7, 0},
      {"the same text again", [] {}, 7, 0},
      {"a comma under the point", [&] { v.Text(TEntry::BeamLength) = "1,5"; }, 0, 1},
      {"and read again", [] {}, 0, 2},
      {"the separator turned to the comma", [&] { v.Separator = ','; }, 1.5L, 2},
      {"back to the point", [&] { v.Separator = '.'; }, 0, 3},
      {"a text as long as any", [&] { v.Text(TEntry::BeamLength) = "-1.23456789012345E-10"; },
       -1.23456789012345E-10L, 3},
      {"emptied", [&] { v.Text(TEntry::BeamLength).clear(); }, 0, 3},
      {"a copy's own change", [&] {
         // The copy is changed and read before v is set to 3. If the two shared a text or a
         // remembered value, one of the reads would give the wrong number.
         TSetupValues copy = v;
         copy.Text(TEntry::BeamLength) = "9";
         EXPECT_EQ(copy.EntryValue(TEntry::BeamLength), 9);
         v.Text(TEntry::BeamLength) = "3";
       }, 3, 3},
  };
  for (const TStep& step : steps) {
    step.Change();
    // Each step reads v exactly once here, because every read of a bad text adds to the total;
    // another read would shift all later counts.
    EXPECT_EQ(v.EntryValue(TEntry::BeamLength), step.Expected) << step.Why;
    EXPECT_EQ(notANumber, step.NotANumberAfter) << step.Why;
  }
  EXPECT_EQ(v.EntryValue(TEntry::Gravity), 9.806L);  // the other entries untouched
}

TEST(SetupValues, ValuesAreWrittenAsTheFieldShowsThem) {
  TSetupValues v('.');
  // A third is cut to fifteen significant digits. The small value below takes the exponent form,
  // without padding zeros in the exponent.
  v.SetEntryValue(TEntry::BeamLength, 1.0L / 3);
  EXPECT_EQ(v.Text(TEntry::BeamLength), "0.333333333333333");
  v.SetEntryValue(TEntry::DragCoef, 0.00001L);
  EXPECT_EQ(v.Text(TEntry::DragCoef), "1E-5");
  v.SetSpringDrive(false);
  v.SetSpinValue(TSpin::CalcSPRet2, 55);
  v.SetUnitsIndex(3);
  EXPECT_FALSE(v.SpringDrive());
  EXPECT_EQ(v.SpinValue(TSpin::CalcSPRet2), 55);
  EXPECT_EQ(v.UnitsIndex(), 3);
}

}  // namespace
