// The drives beside the first in a catapult file: a round trip under either
// decimal separator, nothing written for a catapult without them, each bad
// value named, a removed drive gone for good, and curves converted with the
// units.

#include "DriveKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CatapultFile.h"
#include "SetupValues.h"
#include "TempFolder.h"
#include "Units.h"

namespace velmora {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<TAddedDrive> TwoDrives() {
  TAddedDrive band;
  band.Kind = TDriveKind::Elastic;
  band.FixedX = 1.5;
  band.FixedY = -0.25;
  band.Dist = -1;
  band.RestLength = 0.6;
  band.Curve = TCurve({{0, 0}, {0.1, 12.5}, {0.2, 31}});
  band.Unloading = TCurve({{0, 0}, {0.1, 10}, {0.2, 25.5}});
  TAddedDrive weight;
  weight.Kind = TDriveKind::Counterweight;
  weight.Dist = 0.5;
  weight.Mass = 40;
  return {band, weight};
}

class DriveKeys : public TempFolderTest {};

TEST_F(DriveKeys, DrivesAndWeightsRoundTripUnderEitherSeparator) {
  for (const char separator : {'.', ','}) {
    SCOPED_TRACE(separator);
    TSetupValues page(separator);
    page.SetAddedDrives(TwoDrives());
    page.SetFiringWeights(true);
    WriteCatapult(Path("a.cat"), page, separator);
    const std::string text = ReadWhole(Path("a.cat"));
    EXPECT_NE(text.find(separator == '.' ? "Drive 2 Curve=0:0 0.1:12.5 0.2:31"
                                         : "Drive 2 Curve=0:0 0,1:12,5 0,2:31"),
              std::string::npos)
        << text;
    TSetupValues loaded(separator);
    EXPECT_TRUE(ReadCatapult(Path("a.cat"), loaded, separator).empty());
    EXPECT_EQ(loaded.Added, TwoDrives());
    EXPECT_TRUE(loaded.Weights);
    // Saved again, the file is the same to the byte.
    WriteCatapult(Path("b.cat"), loaded, separator);
    EXPECT_EQ(ReadWhole(Path("b.cat")), text);
  }
}

TEST_F(DriveKeys, ACatapultWithoutThemHoldsNoneAndARemovedDriveStaysRemoved) {
  TSetupValues page('.');
  WriteCatapult(Path("a.cat"), page, '.');
  EXPECT_EQ(ReadWhole(Path("a.cat")).find("Drive"), std::string::npos);

  page.SetAddedDrives(TwoDrives());
  page.SetFiringWeights(true);
  WriteCatapult(Path("a.cat"), page, '.');
  page.SetAddedDrives({});
  page.SetFiringWeights(false);
  WriteCatapult(Path("a.cat"), page, '.');
  TSetupValues loaded('.');
  loaded.SetAddedDrives(TwoDrives());
  EXPECT_TRUE(ReadCatapult(Path("a.cat"), loaded, '.').empty());
  EXPECT_TRUE(loaded.Added.empty());
  EXPECT_FALSE(loaded.Weights);
}

struct TBadCase {
  const char* Lines;
  const char* Message;
};

TEST_F(DriveKeys, EachBadValueIsNamed) {
  const TBadCase cases[] = {
      {"Drive 2 Kind=slingshot",
       "Drives/Drive 2 Kind: 'slingshot' is impossible: a drive is a rotational, spring, elastic "
       "band, counterweight or torque table"},
      {"Drive 2 Kind=elastic band\nDrive 2 Curve=0:0 0.1:x 0.2:3",
       "Drives/Drive 2 Curve: '0:0 0.1:x 0.2:3' is impossible: point 2 ('0.1:x') does not read "
       "as x:y"},
      {"Drive 2 Kind=torque table\nDrive 2 Curve=0:5 20:4 10:3",
       "Drives/Drive 2 Curve: '0:5 20:4 10:3' is impossible: point 3 (10) does not lie beyond the "
       "one before it (20)"},
      {"Drive 2 Kind=counterweight\nDrive 2 Mass=heavy",
       "Drives/Drive 2 Mass: 'heavy' does not read as a number"},
      {"Weights=2", "Drives/Weights: '2' is impossible: weights in the firing are 0 (off) or 1 (on)"},
      {"Drive 2 Mass=50",
       "Drives/Drive 2 Mass: '50' is impossible: the catapult has no drive 2 (its kind, Drive 2 "
       "Kind, comes first)"},
  };
  for (const TBadCase& c : cases) {
    SCOPED_TRACE(c.Lines);
    WriteFile(Path("in.cat"), std::string("[Drives]\n") + c.Lines + "\n");
    TSetupValues loaded('.');
    const std::vector<TUnreadValue> unread = ReadCatapult(Path("in.cat"), loaded, '.');
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(UnreadValueText(unread[0]), c.Message);
  }
}

TEST_F(DriveKeys, ConversionConvertsTheDrivesAndTheirCurves) {
  TSetupValues page('.');
  page.SetAddedDrives(TwoDrives());
  ConvertUnits(0, 1, page, page);  // metres and kilograms to centimetres and grams
  const TAddedDrive& band = page.Added[0];
  EXPECT_DOUBLE_EQ(static_cast<double>(band.FixedX), 150);
  EXPECT_DOUBLE_EQ(static_cast<double>(band.RestLength), 60);
  EXPECT_DOUBLE_EQ(band.Curve.PointList()[1].X, 10);
  EXPECT_DOUBLE_EQ(band.Curve.PointList()[1].Y, 12500);
  EXPECT_DOUBLE_EQ(band.Unloading.PointList()[2].Y, 25500);
  EXPECT_DOUBLE_EQ(static_cast<double>(page.Added[1].Mass), 40000);

  TAddedDrive table;
  table.Kind = TDriveKind::TorqueTable;
  table.Curve = TCurve({{0, 2}, {45, 1}});
  page.SetAddedDrives({table});
  ConvertUnits(0, 1, page, page);
  // The angles stay degrees; a torque is a force times a length.
  EXPECT_DOUBLE_EQ(page.Added[0].Curve.PointList()[1].X, 45);
  EXPECT_DOUBLE_EQ(page.Added[0].Curve.PointList()[1].Y, 100000);
}

}  // namespace
}  // namespace velmora
