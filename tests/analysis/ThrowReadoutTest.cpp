// The readout's lines: which figures a landed and an unlanded throw show, in
// which units and with which separator, and when the range counts as not
// yet steady.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathError.h"
#include "ThrowReadout.h"

namespace velmora {
namespace {

TThrowSummary Landed() {
  TThrowSummary s;
  s.ReleaseSpeed = 14.0962L;
  s.ReleaseAngleDeg = 44.96L;
  s.Landed = true;
  s.Range = 21.2349L;
  s.FlightTime = 2.1251L;
  s.ImpactSpeed = 15.5L;
  s.ApexHeight = 6.0049L;
  s.ProjectileShare = 0.8731L;
  s.DragFreeRange = 22.7L;
  return s;
}

TEST(ThrowReadout, NumbersAreRoundedWithTheSeparatorGiven) {
  EXPECT_EQ(ReadoutNumber(21.2349L, 2, '.'), "21.23");
  EXPECT_EQ(ReadoutNumber(21.2351L, 2, ','), "21,24");
  EXPECT_EQ(ReadoutNumber(7, 1, ','), "7,0");
  EXPECT_EQ(ReadoutNumber(-3.25001L, 1, '.'), "-3.3");
  // A small negative value that rounds to nothing shows no sign.
  EXPECT_EQ(ReadoutNumber(-0.0001L, 2, '.'), "0.00");
}

TEST(ThrowReadout, ANumberThatIsNoneIsAnError) {
  EXPECT_THROW(ReadoutNumber(std::numeric_limits<long double>::quiet_NaN(), 2, '.'), EMathError);
  EXPECT_THROW(ReadoutNumber(std::numeric_limits<long double>::infinity(), 2, '.'), EMathError);
}

TEST(ThrowReadout, ALandedThrowShowsItsFiguresInTheSystemsUnits) {
  const TThrowReadout readout = ReadoutOf(Landed(), 0, '.');
  // 21.2349 / 22.7 = 93.546 %.
  const std::vector<std::string> expected{
      "Range 21.23 m",      "Range efficiency 93.5 %", "Apex height 6.00 m",
      "Impact 15.50 m/sec", "Flight time 2.13 s",      "Release 14.10 m/sec",
      "Angle 45.0 deg"};
  EXPECT_EQ(readout.Lines, expected);
  EXPECT_TRUE(readout.Notes.empty());
  EXPECT_FALSE(readout.Unsteady);
  // Each line says what it means, in other words than its caption.
  ASSERT_EQ(readout.Hints.size(), readout.Lines.size());
  for (size_t i = 0; i < readout.Lines.size(); ++i) {
    const std::string& line = readout.Lines[i];
    const std::string caption = line.substr(0, line.find_first_of("0123456789") - 1);
    EXPECT_FALSE(readout.Hints[i].empty()) << readout.Lines[i];
    EXPECT_NE(readout.Hints[i].rfind(caption, 0), 0u) << readout.Hints[i];
  }
  EXPECT_NE(readout.Hints[1].find("(v/g)"), std::string::npos);
}

// The efficiency is a property of the throw, not of the geometry: it is
// shown only when there is a range and a drag-free range to hold it to.
TEST(ThrowReadout, TheRangeEfficiencyNeedsBothRanges) {
  TThrowSummary s = Landed();
  s.DragFreeRange.reset();
  const TThrowReadout readout = ReadoutOf(s, 0, ',');
  EXPECT_EQ(readout.Lines.size(), 6u);
  for (const std::string& line : readout.Lines)
    EXPECT_EQ(line.find("efficiency"), std::string::npos) << line;
  s.DragFreeRange = 42.4698L;
  EXPECT_EQ(ReadoutOf(s, 0, ',').Lines[1], "Range efficiency 50,0 %");
}

TEST(ThrowReadout, SmallEnglishUnitsAndACommaSeparator) {
  const TThrowReadout readout = ReadoutOf(Landed(), 3, ',');
  ASSERT_EQ(readout.Lines.size(), 7u);
  EXPECT_EQ(readout.Lines[0], "Range 21,23 " + UnitText(TUnitKind::Length, 3));
  EXPECT_EQ(readout.Lines[3], "Impact 15,50 " + UnitText(TUnitKind::Speed, 3));
  EXPECT_NE(UnitText(TUnitKind::Length, 3), UnitText(TUnitKind::Length, 0));
}

TEST(ThrowReadout, AThrowThatDidNotLandSaysSoInPlaceOfItsLanding) {
  TThrowSummary s = Landed();
  s.Landed = false;
  s.Range.reset();
  s.FlightTime.reset();
  s.ImpactSpeed.reset();
  s.LandingTime.reset();
  const TThrowReadout readout = ReadoutOf(s, 0, '.');
  const std::vector<std::string> expected{"Apex height 6.00 m", "Release 14.10 m/sec",
                                          "Angle 45.0 deg"};
  EXPECT_EQ(readout.Lines, expected);
  EXPECT_EQ(readout.Notes, std::vector<std::string>{kDidNotLand});
  EXPECT_FALSE(readout.Unsteady);

  // Still rising at the end: the last height is no apex.
  s.StillRising = true;
  const TThrowReadout rising = ReadoutOf(s, 0, '.');
  EXPECT_EQ(rising.Lines, (std::vector<std::string>{"Release 14.10 m/sec", "Angle 45.0 deg"}));
  EXPECT_EQ(rising.Notes, (std::vector<std::string>{"Still rising at the end: no apex", kDidNotLand}));
}

TEST(ThrowReadout, TheRangeIsUnsteadyWhenDoubleRatesMoveItByMoreThanATenthOfAPercent) {
  TThrowSummary s = Landed();
  EXPECT_FALSE(ReadoutOf(s, 0, '.').Unsteady);  // no second throw: nothing to judge by
  s.RangeChangeAtDoubleRate = *s.Range * 0.0009L;
  EXPECT_FALSE(ReadoutOf(s, 0, '.').Unsteady);
  s.RangeChangeAtDoubleRate = *s.Range * 0.0011L;
  EXPECT_TRUE(ReadoutOf(s, 0, '.').Unsteady);
  s.RangeChangeAtDoubleRate = -*s.Range * 0.0011L;  // shorter counts as well as longer
  EXPECT_TRUE(ReadoutOf(s, 0, '.').Unsteady);
}

}  // namespace
}  // namespace velmora
