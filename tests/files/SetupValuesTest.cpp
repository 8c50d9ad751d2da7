#include "SetupValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using velmora::TEntry;
using velmora::TSetupValues;
using velmora::TSpin;

namespace {

TEST(SetupValues, StartsWithTheWindowsShownValues) {
  const std::pair<TEntry, const char*> shown[] = {
      {TEntry::Edit1, "0"},    {TEntry::Edit6, "50"},     {TEntry::Edit16, "1"},
      {TEntry::Edit9, "2.5"},  {TEntry::Edit7, "-1"},     {TEntry::Edit8, "2"},
      {TEntry::Edit4, "1"},    {TEntry::Edit3, "9.806"},  {TEntry::Edit2, "100"},
      {TEntry::Edit10, "1"},   {TEntry::Edit11, "1"},     {TEntry::Edit13, "25"},
      {TEntry::Edit14, "0.05"}, {TEntry::Edit12, "0"},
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
  EXPECT_EQ(v.EntryValue(TEntry::Edit9), 2.5L);
  EXPECT_EQ(v.EntryValue(TEntry::Edit3), 9.806L);  // the 80-bit value of the text
  std::vector<std::string> reported;
  v.OnNotANumber = [&](TEntry e, const std::string& text) {
    reported.push_back(std::to_string(static_cast<int>(e)) + " " + text);
  };
  v.Text(TEntry::Edit1) = "";
  v.Text(TEntry::Edit6) = "-";
  v.Text(TEntry::Edit7) = "2.5";  // the other separator
  v.Text(TEntry::Edit8) = "+";
  EXPECT_EQ(v.EntryValue(TEntry::Edit1), 0);
  EXPECT_EQ(v.EntryValue(TEntry::Edit6), 0);
  EXPECT_EQ(v.EntryValue(TEntry::Edit7), 0);
  EXPECT_EQ(v.EntryValue(TEntry::Edit8), 0);
  EXPECT_EQ(v.EntryValue(TEntry::Edit7), 0);  // reported at every read
  EXPECT_EQ(reported, (std::vector<std::string>{"5 2.5", "6 +", "5 2.5"}));
}

TEST(SetupValues, ValuesAreWrittenAsTheFieldShowsThem) {
  TSetupValues v('.');
  v.SetEntryValue(TEntry::Edit9, 1.0L / 3);
  EXPECT_EQ(v.Text(TEntry::Edit9), "0.333333333333333");
  v.SetEntryValue(TEntry::Edit14, 0.00001L);
  EXPECT_EQ(v.Text(TEntry::Edit14), "1E-5");
  v.SetSpringDrive(false);
  v.SetSpinValue(TSpin::CalcSPRet2, 55);
  v.SetUnitsIndex(3);
  EXPECT_FALSE(v.SpringDrive());
  EXPECT_EQ(v.SpinValue(TSpin::CalcSPRet2), 55);
  EXPECT_EQ(v.UnitsIndex(), 3);
}

}  // namespace
