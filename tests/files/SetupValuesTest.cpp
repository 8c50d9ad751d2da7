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
  v.Text(TEntry::InitialAngle) = "";
  v.Text(TEntry::FinalAngle) = "-";
  v.Text(TEntry::ForceDist) = "2.5";  // the other separator
  v.Text(TEntry::ProjectileDist) = "+";
  EXPECT_EQ(v.EntryValue(TEntry::InitialAngle), 0);
  EXPECT_EQ(v.EntryValue(TEntry::FinalAngle), 0);
  EXPECT_EQ(v.EntryValue(TEntry::ForceDist), 0);
  EXPECT_EQ(v.EntryValue(TEntry::ProjectileDist), 0);
  EXPECT_EQ(v.EntryValue(TEntry::ForceDist), 0);  // reported at every read
  EXPECT_EQ(reported, (std::vector<std::string>{"5 2.5", "6 +", "5 2.5"}));
}

TEST(SetupValues, ValuesAreWrittenAsTheFieldShowsThem) {
  TSetupValues v('.');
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
