#include "Units.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "MathError.h"
#include "SetupValues.h"

using velmora::ConvertUnits;
using velmora::TEntry;
using velmora::TSetupValues;
using velmora::UnitFactors;

namespace {

// 19 significant digits, trailing zeros dropped, as the factor table lists
// its constants.
std::string Digits19(long double value) {
  char buffer[64];
  // to_chars writes no terminating zero, so the string's end has to come from r.ptr. Sixty-four
  // characters leave room for 19 digits with a sign, a point and an exponent.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 19);
  return std::string(buffer, r.ptr);
}

// Holds an expected factor twice, as a computed value and as decimal text. The text does not
// depend on the arithmetic done here, so an error shared by the rule and the table under test
// would still show.
struct FactorRow {
  int from, to;
  long double length, mass;  // by the row's rule, computed at run time
  const char* lengthDigits;
  const char* massDigits;
};

TEST(Units, FactorsFollowTheirRulesToTheLastBit) {
  // volatile: the rules are evaluated by the x87 unit, not folded.
  volatile long double cmPerM = 100, gPerKg = 1000, ftPerM = 3.2808L, lbPerKg = 2.25L,
                       inPerFt = 12, ozPerLb = 16;
  // Rounded once and then reused: the rows for system 3 divide by this product, 3.2808 × 12 =
  // 39.3696, and not by the two factors in turn, which could differ in the last bit.
  const long double inPerM = ftPerM * inPerFt;
  const long double ozPerKg = lbPerKg * ozPerLb;
  // The twelve ordered pairs of different systems. A factor multiplies a value in from to give it
  // in to: 1 m becomes 100 in the row 0 to 1, and 1 cm becomes 0.01 in the row 1 to 0.
  const FactorRow rows[] = {
      {0, 1, cmPerM, gPerKg, "100", "1000"},
      {0, 2, ftPerM, lbPerKg, "3.2808", "2.25"},
      {0, 3, inPerM, ozPerKg, "39.3696", "36"},
      {1, 0, 1 / cmPerM, 1 / gPerKg, "0.01", "0.001"},
      {1, 2, ftPerM / cmPerM, lbPerKg / gPerKg, "0.032808", "0.00225"},
      {1, 3, inPerM / cmPerM, ozPerKg / gPerKg, "0.393696", "0.036"},
      {2, 0, 1 / ftPerM, 1 / lbPerKg, "0.3048037064130699829", "0.4444444444444444444"},
      {2, 1, cmPerM / ftPerM, gPerKg / lbPerKg, "30.48037064130699829", "444.4444444444444444"},
      {2, 3, inPerFt, ozPerLb, "12", "16"},
      {3, 0, 1 / inPerM, 1 / ozPerKg, "0.02540030886775583191", "0.02777777777777777778"},
      {3, 1, cmPerM / inPerM, gPerKg / ozPerKg, "2.540030886775583191", "27.77777777777777778"},
      {3, 2, 1 / inPerFt, 1 / ozPerLb, "0.08333333333333333334", "0.0625"},
  };
  for (const FactorRow& row : rows) {
    const auto f = UnitFactors(row.from, row.to);
    SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
    // EXPECT_EQ compares long doubles exactly, with no tolerance, so a factor that is off by one
    // bit fails.
    EXPECT_EQ(f.Length, row.length);
    EXPECT_EQ(f.Mass, row.mass);
    EXPECT_EQ(Digits19(f.Length), row.lengthDigits);
    EXPECT_EQ(Digits19(f.Mass), row.massDigits);
  }
  for (int i = 0; i < 4; ++i) {
    // A system converted to itself must give exactly 1, or repeated conversions would make values
    // drift.
    EXPECT_EQ(UnitFactors(i, i).Length, 1);
    EXPECT_EQ(UnitFactors(i, i).Mass, 1);
  }
}

TEST(Units, IndexOutsideTheFourSystemsThrowsInsteadOfReadingPastTheTables) {
  // 4 and -1 are the first indexes outside 0 to 3 at either end, tried on both arguments of
  // UnitFactors.
  EXPECT_THROW(UnitFactors(4, 0), std::out_of_range);
  EXPECT_THROW(UnitFactors(0, -1), std::out_of_range);
  EXPECT_THROW(velmora::UnitNames(4), std::out_of_range);
  EXPECT_THROW(velmora::UnitCaptions(-1), std::out_of_range);
}

TEST(Units, NamesOfEachSystem) {
  const char* expected[4][3] = {{"m", "kg", "Newtons"},
                                {"cm", "gram", "CentiNewtons"},
                                {"ft", "lb", "lb force"},
                                {"inch", "oz", "oz force"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(velmora::UnitNames(i).LengthUnit, expected[i][0]);
    EXPECT_EQ(velmora::UnitNames(i).MassUnit, expected[i][1]);
    EXPECT_EQ(velmora::UnitNames(i).ForceUnit, expected[i][2]);
  }
}

TEST(Units, CaptionsInTheirOrderWithTheSystemsNames) {
  const auto captions = velmora::UnitCaptions(3);
  using velmora::TEntry;
  const std::pair<TEntry, const char*> expected[] = {
      {TEntry::Force, "Applied force (oz force)"},
      {TEntry::SpringFixedX, "X (inch)"},
      {TEntry::SpringFixedY, "Y (inch)"},
      {TEntry::BeamLength, "Length of beam (inch)"},
      {TEntry::SpringK, "Spring Constant (oz force/inch)"},
      {TEntry::PivotHeight, "Pivot height above ground (inch)"},
      {TEntry::ForceDist, "Distance pivot to force (inch)   negative = left of pivot"},
      {TEntry::ProjectileDist, "Distance pivot to projectile (inch)"},
      {TEntry::ProjectileMass, "Mass of projectile (oz)"},
      {TEntry::Gravity, "Gravity (inch/sec^2)"},
      {TEntry::PivotDiameter, "inch"},
      {TEntry::ProjectileDiameter, "Projectile diameter (inch)"},
      {TEntry::AirDensity, "Air density (oz/inch^3)"},
      {TEntry::WindSpeed, "Wind speed (inch/sec)"},
      {TEntry::MeasuredInertia, "Moment of inertia about the pivot (oz inch^2)"},
      {TEntry::MeasuredCentre, "Centre of mass from the pivot (inch)"},
      {TEntry::HardwareMass1, "Hardware 1 mass (oz)"},
      {TEntry::HardwareDist1, "Hardware 1 distance (inch)"},
      {TEntry::HardwareMass2, "Hardware 2 mass (oz)"},
      {TEntry::HardwareDist2, "Hardware 2 distance (inch)"},
      {TEntry::HardwareMass3, "Hardware 3 mass (oz)"},
      {TEntry::HardwareDist3, "Hardware 3 distance (inch)"},
  };
  ASSERT_EQ(captions.size(), std::size(expected));
  for (size_t i = 0; i < captions.size(); ++i) {
    EXPECT_EQ(captions[i].Entry, expected[i].first);
    EXPECT_EQ(captions[i].Text, expected[i].second);
  }
  EXPECT_EQ(velmora::UnitCaptions(0)[0].Text, "Applied force (Newtons)");
  EXPECT_EQ(velmora::UnitCaptions(1)[9].Text, "Gravity (cm/sec^2)");
}

TEST(Units, LargeToSmallMetricConvertsLengthsAndMassesOnly) {
  TSetupValues v('.');
  // From metres to centimetres the length factor is 100 and the mass factor 1000: a beam of 2.5
  // becomes 250, a gravity of 9.806 becomes 980.6.
  ConvertUnits(0, 1, v, v);
  EXPECT_EQ(v.Text(TEntry::BeamLength), "250");
  EXPECT_EQ(v.Text(TEntry::Force), "100000");  // a force takes the mass factor
  EXPECT_EQ(v.Text(TEntry::SpringK), "25000");  // and so does the spring constant
  EXPECT_EQ(v.Text(TEntry::Gravity), "980.6");
  EXPECT_EQ(v.Text(TEntry::ForceDist), "-100");
  EXPECT_EQ(v.Text(TEntry::ProjectileMass), "1000");
  // Angles, the drag coefficient and the spin value take no factor, so these must come through a
  // conversion unchanged.
  EXPECT_EQ(v.Text(TEntry::InitialAngle), "0");
  EXPECT_EQ(v.Text(TEntry::FinalAngle), "50");
  EXPECT_EQ(v.Text(TEntry::DragCoef), "0.05");
  EXPECT_EQ(v.Spin(velmora::TSpin::ReturnSPS), 20);
  // The options: lengths and a speed by the length factor, a density by the
  // mass factor over the length factor's cube, pure numbers not at all.
  EXPECT_EQ(v.Text(TEntry::PivotDiameter), "10");
  EXPECT_EQ(v.Text(TEntry::ProjectileDiameter), "10");
  // 1.225 × 1000 / 100³ = 0.001225.
  EXPECT_EQ(v.Text(TEntry::AirDensity), "0.001225");  // g/cm³
  EXPECT_EQ(v.Text(TEntry::BearingFriction), "0");
  EXPECT_EQ(v.Text(TEntry::DragCd), "0.47");
  v.Text(TEntry::WindSpeed) = "-3";
  // The way back: -3 × 0.01 = -0.03 with its sign kept, and for the density 0.001 / 0.01³ = 1000,
  // which brings 0.001225 back to 1.225.
  ConvertUnits(1, 0, v, v);
  EXPECT_EQ(v.Text(TEntry::WindSpeed), "-0.03");
  EXPECT_EQ(v.Text(TEntry::AirDensity), "1.225");
}

TEST(Units, ToFeetAndBackRoundsToWhatTheFieldShows) {
  for (char separator : {'.', ','}) {
    TSetupValues v(separator);
    // 2.5 × 3.2808 = 8.202. The return trip starts from that text and multiplies by a factor with
    // no short decimal form, so "2.5" comes back only if the result is rounded before it is
    // written.
    ConvertUnits(0, 2, v, v);
    EXPECT_EQ(v.Text(TEntry::BeamLength), separator == '.' ? "8.202" : "8,202");
    EXPECT_EQ(v.Text(TEntry::BeamMass), "0");
    ConvertUnits(2, 0, v, v);
    EXPECT_EQ(v.Text(TEntry::BeamLength), separator == '.' ? "2.5" : "2,5");
    EXPECT_EQ(v.Text(TEntry::BeamMass), "0");
  }
}

TEST(Units, TextThatIsNotANumberIsReportedAndBecomesZero) {
  TSetupValues v('.');
  v.Text(TEntry::ProjectileDist) = "abc";
  std::vector<std::string> reported;
  // Collecting the texts in a vector shows both that the handler gets the original text and that
  // it is called once for the one bad field.
  v.OnNotANumber = [&](TEntry, const std::string& text) { reported.push_back(text); };
  ConvertUnits(0, 1, v, v);
  EXPECT_EQ(reported, std::vector<std::string>{"abc"});
  EXPECT_EQ(v.Text(TEntry::ProjectileDist), "0");
}

// Logs every read and write, to show the order of a conversion.
class FieldLog : public velmora::TModelInputs, public velmora::TSetupSink {
 public:
  long double EntryValue(TEntry e) override {
    log.push_back("read " + std::to_string(static_cast<int>(e)));
    return 1;
  }
  int32_t SpinValue(velmora::TSpin) override { return 1; }
  bool SpringDrive() override { return true; }
  velmora::TDragLaw DragLaw() override { return velmora::TDragLaw::AsSpecified; }
  velmora::TBeamShape BeamShape() override { return velmora::TBeamShape::Uniform; }
  std::vector<velmora::TAddedDrive> AddedDrives() override { return {}; }
  bool FiringWeights() override { return false; }
  void SetAddedDrives(const std::vector<velmora::TAddedDrive>&) override {}
  void SetFiringWeights(bool) override {}
  void SetUnitsIndex(int32_t) override { log.push_back("units"); }
  void SetEntryValue(TEntry e, long double) override {
    log.push_back("write " + std::to_string(static_cast<int>(e)));
  }
  void SetSpringDrive(bool) override { log.push_back("drive"); }
  void SetDragLaw(velmora::TDragLaw) override { log.push_back("drag law"); }
  void SetBeamShape(velmora::TBeamShape) override { log.push_back("beam shape"); }
  void SetSpinValue(velmora::TSpin, int32_t) override { log.push_back("spin"); }
  std::vector<std::string> log;
};

TEST(Units, EachEntryIsReadThenWrittenInTheTablesOrder) {
  FieldLog fields;
  ConvertUnits(1, 3, fields, fields);
  const TEntry order[] = {TEntry::Force,  TEntry::Gravity,  TEntry::ProjectileMass,  TEntry::ForceDist,
                          TEntry::ProjectileDist,  TEntry::BeamLength,  TEntry::BeamMass, TEntry::SpringFixedX,
                          TEntry::SpringFixedY, TEntry::SpringK, TEntry::PivotHeight,
                          // the options after the designed entries
                          TEntry::PivotDiameter, TEntry::ProjectileDiameter, TEntry::AirDensity,
                          TEntry::WindSpeed, TEntry::MeasuredInertia, TEntry::MeasuredCentre,
                          TEntry::HardwareMass1, TEntry::HardwareDist1, TEntry::HardwareMass2,
                          TEntry::HardwareDist2, TEntry::HardwareMass3, TEntry::HardwareDist3};
  std::vector<std::string> expected;
  for (TEntry e : order) {
    expected.push_back("read " + std::to_string(static_cast<int>(e)));
    expected.push_back("write " + std::to_string(static_cast<int>(e)));
  }
  EXPECT_EQ(fields.log, expected);
}

TEST(Units, OverflowEndsTheConversionAtItsEntry) {
  TSetupValues v('.');
  // 1E4931 still fits an 80-bit long double, whose largest value is about 1.19E4932, so the text
  // parses and it is the multiplication by 100 that overflows.
  v.Text(TEntry::PivotHeight) = "1E4931";  // the last designed entry converted
  try {
    ConvertUnits(0, 1, v, v);
    FAIL() << "no overflow raised";
  } catch (const velmora::EMathError& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
  // Nothing is rolled back: entries before PivotHeight stay converted, and PivotHeight keeps its
  // old text because the exception comes before its write.
  EXPECT_EQ(v.Text(TEntry::SpringFixedY), "100");
  EXPECT_EQ(v.Text(TEntry::PivotHeight), "1E4931");
  EXPECT_EQ(v.Text(TEntry::PivotDiameter), "0.1");  // after it: not reached
}

}  // namespace

namespace {

TEST(Units, AMeasuredInertiaTakesTheMassFactorTimesTheLengthFactorSquared) {
  TSetupValues v('.');
  v.Text(TEntry::MeasuredInertia) = "2";
  v.Text(TEntry::MeasuredCentre) = "-0.5";
  v.Text(TEntry::HardwareMass1) = "0.3";
  v.Text(TEntry::HardwareDist1) = "1.5";
  v.Text(TEntry::TaperRatio) = "0.5";
  ConvertUnits(0, 1, v, v);
  EXPECT_EQ(v.Text(TEntry::MeasuredInertia), "20000000");  // 2 kg m^2 in g cm^2
  EXPECT_EQ(v.Text(TEntry::MeasuredCentre), "-50");
  EXPECT_EQ(v.Text(TEntry::HardwareMass1), "300");
  EXPECT_EQ(v.Text(TEntry::HardwareDist1), "150");
  EXPECT_EQ(v.Text(TEntry::TaperRatio), "0.5");  // a ratio has no unit
  ConvertUnits(1, 2, v, v);
  // 2 kg m^2 = 2 x 2.25 x 3.2808^2 lb ft^2.
  EXPECT_EQ(v.Text(TEntry::MeasuredInertia), "48.43641888");
}

}  // namespace
