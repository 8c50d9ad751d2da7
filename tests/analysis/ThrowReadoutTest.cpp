// The readout's lines: which figures a landed and an unlanded throw show, in
// which units and with which separator, and when the animated throw lies
// far from the answer.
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

// With the options on, what they took follows the launch, to three
// significant figures at least, in the system's energy unit; the bearing's
// hint gives its share of the drive's work.
TEST(ThrowReadout, TheOptionsLossesFollowTheLaunch) {
  struct TCase {
    std::optional<long double> Friction, Drag;
    int32_t Units;
    char Separator;
    std::vector<std::string> Losses;
  };
  const std::string joules = " " + UnitText(TUnitKind::Energy, 0);
  const std::string english = " " + UnitText(TUnitKind::Energy, 2);
  const TCase cases[] = {
      {0.062049L, std::nullopt, 0, '.', {"Bearing loss 0.0620" + joules}},
      {std::nullopt, 7.2816L, 0, '.', {"Drag loss 7.28" + joules}},
      {1234.5678L, -0.5L, 2, ',', {"Bearing loss 1234,57" + english, "Drag loss -0,500" + english}},
      {0.0L, 0.000123456L, 0, '.', {"Bearing loss 0.00" + joules, "Drag loss 0.000123" + joules}},
  };
  for (const TCase& c : cases) {
    TThrowSummary s = Landed();
    s.DriveWork = 40.6L;
    s.FrictionLoss = c.Friction;
    s.DragLoss = c.Drag;
    const TThrowReadout readout = ReadoutOf(s, c.Units, c.Separator);
    const TThrowReadout without = ReadoutOf(Landed(), c.Units, c.Separator);
    std::vector<std::string> expected = without.Lines;
    expected.insert(expected.end(), c.Losses.begin(), c.Losses.end());
    EXPECT_EQ(readout.Lines, expected);
    ASSERT_EQ(readout.Hints.size(), readout.Lines.size());
    if (c.Friction) {
      const std::string share =
          ReadoutNumber(*c.Friction / 40.6L * 100, 1, c.Separator) + " % of the drive's work";
      EXPECT_NE(readout.Hints[without.Lines.size()].find(share), std::string::npos)
          << readout.Hints[without.Lines.size()];
    }
    if (c.Drag) {
      EXPECT_NE(readout.Hints.back().find("drag"), std::string::npos) << readout.Hints.back();
    }
  }
}

// The answer is the converged throw's; the sign says the animated throw
// lands more than a tenth of a percent of the range away, or lands where
// the answer does not, or the other way round.
TEST(ThrowReadout, TheSignShowsWhenTheAnimatedRangeLiesATenthOfAPercentAway) {
  const TThrowSummary converged = Landed();
  EXPECT_FALSE(ReadoutOf(converged, 0, '.').Unsteady);  // nothing to judge by
  TThrowSummary animated = Landed();
  struct TCase {
    long double Share;
    bool Unsteady;
  };
  for (const TCase c : {TCase{0, false}, {0.0009L, false}, {0.0011L, true}, {-0.0011L, true}}) {
    SCOPED_TRACE(static_cast<double>(c.Share));
    animated.Range = *converged.Range * (1 + c.Share);
    const TThrowReadout readout = ReadoutOf(converged, animated, 0, '.');
    EXPECT_EQ(readout.Unsteady, c.Unsteady);
    // The lines are the answer's whatever the animated throw did.
    EXPECT_EQ(readout.Lines, ReadoutOf(converged, 0, '.').Lines);
  }
  animated.Range = 21.1999L;
  EXPECT_EQ(ReadoutOf(converged, animated, 0, ',').UnsteadyHint,
            "The animated throw, at the listing's rates, has a range of 21,1999 m against "
            "21,2349 m: raise Return samples/sec to bring it closer to this answer");
  EXPECT_NE(ReadoutOf(converged, animated, 2, '.').UnsteadyHint.find("21.1999 ft against"),
            std::string::npos);

  TThrowSummary inTheAir = Landed();
  inTheAir.Landed = false;
  inTheAir.Range.reset();
  EXPECT_TRUE(ReadoutOf(converged, inTheAir, 0, '.').Unsteady);
  EXPECT_EQ(ReadoutOf(converged, inTheAir, 0, '.').UnsteadyHint,
            "The animated throw, at the listing's rates, does not land: raise Return "
            "samples/sec to bring it closer to this answer");
  EXPECT_TRUE(ReadoutOf(inTheAir, converged, 0, '.').Unsteady);
  EXPECT_FALSE(ReadoutOf(inTheAir, inTheAir, 0, '.').Unsteady);
}

}  // namespace
}  // namespace velmora
