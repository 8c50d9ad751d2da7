/*
 * Compares the text lines built by FiringLine, SpringLine, SummaryLine and FlightLine with literal
 * strings, spacing included, for both decimal separators. The helpers fill sample records, a table
 * pairs each formatted line with its expected text, and separate tests cover the order of the
 * degree conversion and overflow, which must raise EMathError instead of giving a line.
 */
#include "ListingLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MathError.h"

namespace velmora {
namespace {

// Angles are in radians and print as degrees. Within a firing or spring line no two values print
// alike, so swapped columns would show.
TFireSample FiringSample() {
  TFireSample s;
  s.Time = 0.05L;
  s.Angle = 0.1L;  // 5.730 degrees
  s.AngVel = 2;     // 114.592 degrees/s
  s.AngVelChange = -0.5L;
  s.ProjX = -1.99L;
  s.ProjY = 0.2L;
  s.ProjXRate = -0.4L;
  s.ProjYRate = 3.98L;
  s.ForcePtX = -0.987L;
  s.ForcePtY = 0.174L;
  s.SpringLength = 2.216L;
  s.SpringAngle = 0.3L;  // 17.19 degrees
  s.ForceAngle = 0.4L;   // 22.92 degrees
  return s;
}

TFlightSample FlightSample(long double time, long double x, long double y) {
  TFlightSample s;
  s.Time = time;
  s.X = x;
  s.Y = y;
  return s;
}

// Every value small and negative: each rounds to zero at its precision.
TFireSample ZeroSample(long double small) {
  TFireSample s;
  s.Time = small;
  // Dividing by 180 keeps the angles small after conversion: -0.0004 / 180 radians is about
  // -0.00013 degrees, which still rounds to zero at three decimals.
  s.Angle = s.AngVel = s.AngVelChange = small / 180;
  s.ProjX = s.ProjY = s.ProjXRate = s.ProjYRate = small;
  s.ForcePtX = s.ForcePtY = s.SpringLength = small;
  s.SpringAngle = s.ForceAngle = small / 180;
  return s;
}

// The line is formatted while the table is being built, so an exception from a formatter would end
// the test before any comparison.
struct LineCase {
  const char* what;
  std::string line;
  std::string expected;
};

TEST(ListingLines, Formats) {
  const TFireSample s = FiringSample();
  TFireSample release;
  // The summary counts from the horizontal, 90 - 28.65 = 61.35, printed as 61.4. Its velocity is
  // the angular velocity times the projectile distance, 7.5 * 2 = 15.0.
  release.Angle = 0.5L;  // 28.65 degrees from the vertical
  release.AngVel = 7.5L;
  TFireSample wide = s;
  // Eight characters where 0.050 takes five: the number is not cut, and the rest of the line moves
  // three columns right.
  wide.Time = 1234.5678L;

  // The second pair of a flight line has its X measured from the start X passed in: -3.2 - 1.5
  // gives -4.70, while Y is repeated unchanged. In the zero cases -0.0049 loses its sign but
  // -0.0051 keeps it, since it rounds to -0.01.
  const std::vector<LineCase> cases{
      {"firing", FiringLine(s, '.'),
       "0.050            5.730         114.592         -28.648             (-1.990, 0.200)   "
       "(-0.400, 3.980) "},
      {"firing, comma", FiringLine(s, ','),
       "0,050            5,730         114,592         -28,648             (-1,990, 0,200)   "
       "(-0,400, 3,980) "},
      {"firing, wider than its field", FiringLine(wide, '.'),
       "1234.568            5.730         114.592         -28.648             (-1.990, 0.200)   "
       "(-0.400, 3.980) "},
      {"spring", SpringLine(s, '.'),
       "   Spring -  (X,Y) ( -0.99,  0.17), Length   2.22,  Angle  17.19, Force-Angle  22.92"},
      {"spring, comma", SpringLine(s, ','),
       "   Spring -  (X,Y) ( -0,99,  0,17), Length   2,22,  Angle  17,19, Force-Angle  22,92"},
      {"summary", SummaryLine(release, 2, "ft", '.'),
       "Projectile fired at 61.4 degrees with velocity of   15.0 ft/sec"},
      {"summary, comma", SummaryLine(release, 2, "inch", ','),
       "Projectile fired at 61,4 degrees with velocity of   15,0 inch/sec"},
      {"summary of the cocked beam", SummaryLine(TFireSample{}, 2, "m", '.'),
       "Projectile fired at 90.0 degrees with velocity of    0.0 m/sec"},
      // 0.125 is exact in binary: printf rounds the tie to even.
      {"flight", FlightLine(FlightSample(0.125L, 1.5L, 0.25L), 1.5L, '.'),
       " 0.12,             (  1.50,  0.25)                  (  0.00,  0.25)"},
      {"flight, comma", FlightLine(FlightSample(12.3L, -3.2L, 4.75L), 1.5L, ','),
       "12,30,             ( -3,20,  4,75)                  ( -4,70,  4,75)"},
      // Whatever rounds to zero is written without a sign, exact or not.
      {"flight, zeros", FlightLine(FlightSample(0, -0.0L, -0.001L), 0, '.'),
       " 0.00,             (  0.00,  0.00)                  (  0.00,  0.00)"},
      {"flight, zeros, comma", FlightLine(FlightSample(-0.004L, -0.0049L, -0.0051L), 0, ','),
       " 0,00,             (  0,00, -0,01)                  (  0,00, -0,01)"},
      {"firing, zeros", FiringLine(ZeroSample(-0.0004L), '.'),
       "0.000            0.000          0.000          0.000             ( 0.000, 0.000)   "
       "( 0.000, 0.000) "},
      {"spring, zeros", SpringLine(ZeroSample(-0.004L), ','),
       "   Spring -  (X,Y) (  0,00,  0,00), Length   0,00,  Angle   0,00, Force-Angle   0,00"},
      {"summary, zeros", SummaryLine(ZeroSample(-0.0004L), 0.1L, "m", '.'),
       "Projectile fired at 90.0 degrees with velocity of    0.0 m/sec"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(c.line, c.expected) << c.what;
}

// deg(v) divides by pi before it multiplies by 180; for this angle the other
// order rounds up to 6.001.
TEST(ListingLines, DegreesDivideFirst) {
  TFireSample s = FiringSample();
  // About 6.0005 degrees, on the border between 6.000 and 6.001, so the last bits decide. The
  // hexadecimal literal fixes those bits exactly.
  s.Angle = 0xd.67be2e127a4fa22p-7L;
  // The first 22 characters end just after the angle column.
  EXPECT_EQ(FiringLine(s, '.').substr(0, 22), "0.050            6.000");
}

TEST(ListingLines, OverflowIsAnErrorNotALine) {
  TFireSample s = FiringSample();
  s.AngVel = 1e4931L;  // times 180 overflows
  EXPECT_THROW(
      {
        try {
          FiringLine(s, '.');
        } catch (const EMathError& e) {
          EXPECT_EQ(e.kind(), EMathError::Kind::Overflow);
          // Thrown again so that EXPECT_THROW still sees the exception once its kind has been
          // checked.
          throw;
        }
      },
      EMathError);
  TFireSample release;
  // Each factor is finite; only their product, the velocity, overflows.
  release.AngVel = 1e4000L;
  EXPECT_THROW(SummaryLine(release, 1e4000L, "m", '.'), EMathError);
  // Here the subtraction overflows: 1e4932 less -1e4932 is 2e4932, beyond the largest
  // extended-precision value of about 1.19e4932.
  EXPECT_THROW(FlightLine(FlightSample(0, 1e4932L, 0), -1e4932L, '.'), EMathError);
}

}  // namespace
}  // namespace velmora
