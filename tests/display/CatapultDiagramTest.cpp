#include "CatapultDiagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "DefaultCatapult.h"
#include "MathError.h"

namespace velmora {
namespace {

using test::DefaultCatapult;
using Points = TPixelPoints;

constexpr long double kPi = std::numbers::pi_v<long double>;
const TDiagramTarget kImage2{{0, 0, 513, 169}, 513, 169, true};

TDrawing Draw(TCatapult& c, TPictureState& picture, const TDiagramTarget& target = kImage2) {
  TDrawing drawing;
  DrawCatapult(c, picture, target, drawing);
  return drawing;
}

void ExpectShape(const TShape& shape, TShapeKind kind, TPen pen, TColor brush,
                 const Points& points) {
  EXPECT_EQ(shape.Kind, kind);
  EXPECT_EQ(shape.Pen, pen);
  EXPECT_EQ(shape.Brush, brush);
  EXPECT_EQ(shape.Points, points);
}

// The default catapult in the Setup page's image, shape by shape.
TEST(CatapultDiagram, DefaultCatapultIntoImage2) {
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  const TDrawing d = Draw(c, picture);

  const long double expectedScale = 169 / (std::sin(c.FinalAngle) * 2 + 1);
  EXPECT_EQ(picture.DrawScale, expectedScale);
  EXPECT_NEAR(static_cast<double>(picture.DrawScale), 66.74, 0.005);
  EXPECT_EQ(picture.BeamPenWidth, 6);
  EXPECT_EQ(picture.FramePenWidth, 3);
  EXPECT_EQ(picture.ProjectileSize, 9);
  EXPECT_EQ(picture.DiagramRect, (TIntRect{0, 0, 513, 169}));

  ASSERT_EQ(d.Shapes.size(), 8u);
  ExpectShape(d.Shapes[0], TShapeKind::FillImage, {clBlack, 1}, clWindow, {{0, 0}, {513, 169}});
  ExpectShape(d.Shapes[1], TShapeKind::Polyline, {clBlue, 6}, clWindow, {{123, 103}, {289, 103}});
  ExpectShape(d.Shapes[2], TShapeKind::Polygon, {clBlack, 3}, clRed,
              {{223, 169}, {256, 97}, {289, 169}});
  ExpectShape(d.Shapes[3], TShapeKind::Ellipse, {clBlack, 1}, clBlack, {{253, 100}, {259, 106}});
  ExpectShape(d.Shapes[4], TShapeKind::Ellipse, {clGreen, 1}, clGreen, {{123, 101}, {132, 92}});
  ExpectShape(d.Shapes[5], TShapeKind::Rectangle, {clRed, 1}, clRed, {{192, 27}, {200, 35}});
  ExpectShape(d.Shapes[6], TShapeKind::Polyline, {clBlack, 1}, clRed,
              {{190, 103}, {201, 98},  {212, 101}, {216, 90}, {228, 94}, {232, 82},
               {243, 86},  {247, 74},  {259, 78},  {263, 66}, {274, 70}, {278, 59},
               {290, 62},  {294, 51},  {300, 53},  {322, 37}});
  ExpectShape(d.Shapes[7], TShapeKind::Polyline, {clPostBrown, 3}, clRed,
              {{322, 34}, {322, 169}});
  // The animation draws its ground line with what is left set.
  EXPECT_EQ(d.Pen, (TPen{clPostBrown, 3}));
  EXPECT_EQ(d.Brush, clRed);
}

TEST(CatapultDiagram, BeamFollowsTheCurrentFiringSample) {
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.FireSamples[3].Angle = 30.0L / 180 * kPi;
  c.FireCount = 3;
  const TDrawing d = Draw(c, picture);

  const long double cosT = std::cos(c.FireSamples[3].Angle);
  const long double sinT = std::sin(c.FireSamples[3].Angle);
  EXPECT_EQ(c.ProjectilePt.X, cosT * -2);
  EXPECT_EQ(c.ProjectilePt.Y, sinT * 2);
  EXPECT_EQ(c.BeamEndPt.X, cosT * 0.5L);
  EXPECT_EQ(c.BeamEndPt.Y, sinT * -0.5L);
  EXPECT_EQ(c.ForcePt.X, cosT * -1);
  EXPECT_EQ(c.ForcePt.Y, sinT * 1);
  EXPECT_EQ(c.FireCount, 3);
  // Projectile end up and left (1.732, 1 model units), beam end down and right.
  EXPECT_EQ(d.Shapes[1].Points, (Points{{141, 37}, {284, 119}}));
}

struct PenCase {
  int32_t width;
  int32_t beamPen, framePen, projectileSize;
};

class CatapultDiagramPens : public testing::TestWithParam<PenCase> {};

TEST_P(CatapultDiagramPens, FollowTheRectangleWidth) {
  const PenCase& p = GetParam();
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  const TDrawing d = Draw(c, picture, {{0, 0, p.width, 200}, 567, 233, false});
  EXPECT_EQ(picture.BeamPenWidth, p.beamPen);
  EXPECT_EQ(picture.FramePenWidth, p.framePen);
  EXPECT_EQ(picture.ProjectileSize, p.projectileSize);
  EXPECT_EQ(d.Shapes[1].Pen.Width, p.beamPen);
  EXPECT_EQ(d.Shapes[2].Pen.Width, p.framePen);
  EXPECT_EQ(d.Pen.Width, p.framePen);
}

INSTANTIATE_TEST_SUITE_P(NarrowAndWide, CatapultDiagramPens,
                         testing::Values(PenCase{100, 2, 1, 3}, PenCase{101, 6, 3, 9}));

struct ScaleCase {
  const char* name;
  long double beamLength, finalAngleDeg, springFixedY;
  long double expected;
};

class CatapultDiagramScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CatapultDiagramScale, IsTheLeastCandidate) {
  const ScaleCase& p = GetParam();
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.BeamLength = p.beamLength;
  c.FinalAngle = p.finalAngleDeg / 180 * kPi;
  c.SpringFixedY = p.springFixedY;
  test::PlaceFixedPoints(c);
  Draw(c, picture);
  EXPECT_EQ(picture.DrawScale, p.expected) << p.name;
}

const long double kDefaultScale = 169 / (std::sin(50.0L / 180 * kPi) * 2 + 1);

INSTANTIATE_TEST_SUITE_P(
    Candidates, CatapultDiagramScale,
    testing::Values(
        // The fixed end's height counts when it stands above the ground.
        ScaleCase{"fixed end high", 2.5L, 50, 3, 169.0L / 4},
        // At ground level it would divide by zero, below it go negative.
        ScaleCase{"fixed end on the ground", 2.5L, 50, -1, kDefaultScale},
        ScaleCase{"fixed end below the ground", 2.5L, 50, -2, kDefaultScale},
        ScaleCase{"long beam, floor", 10000, 50, 1, 0.1L},
        // The projectile end below the ground at the final angle.
        ScaleCase{"negative height, floor", 2.5L, -90, 1, 0.1L}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ' || ch == ',') ch = '_';
      return name;
    });

struct MarkCase {
  long double forceDist;
  Points longMark, firstShort, secondShort;
};

class CatapultDiagramForceMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(CatapultDiagramForceMarks, StandOnTheForceSide) {
  const MarkCase& p = GetParam();
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.Drive = TDriveKind::Rotational;
  c.ForceDist = p.forceDist;
  c.FireSamples[1].Angle = 10.0L / 180 * kPi;
  c.FireCount = 1;
  const TDrawing d = Draw(c, picture);

  // Six shapes as with a spring, then three marks and no post.
  ASSERT_EQ(d.Shapes.size(), 9u);
  ExpectShape(d.Shapes[6], TShapeKind::Polyline, {clRed, 1}, clRed, p.longMark);
  ExpectShape(d.Shapes[7], TShapeKind::Polyline, {clRed, 1}, clRed, p.firstShort);
  ExpectShape(d.Shapes[8], TShapeKind::Polyline, {clRed, 1}, clRed, p.secondShort);
  EXPECT_EQ(d.Pen, (TPen{clRed, 1}));
}

// Beam at 10 degrees; r1 = Trunc(2.5 / 4 * 66.74) = 41, r2 = 20. The long
// mark at -80 degrees gives (7, -40), the short ones at -50 and -110 degrees
// (12, -15) and (-6, -18).
INSTANTIATE_TEST_SUITE_P(
    Drive, CatapultDiagramForceMarks,
    testing::Values(
        // Left of the pivot, at (191, 92): the marks turn to the underside.
        MarkCase{-1, {{191, 92}, {184, 132}}, {{191, 92}, {179, 107}},
                 {{191, 92}, {197, 110}}},
        // Zero counts as the right side: the upper side, from the pivot.
        MarkCase{0, {{256, 103}, {263, 63}}, {{256, 103}, {268, 88}},
                 {{256, 103}, {250, 85}}}));

TEST(CatapultDiagram, Image1KeepsTheRectanglePassedImage2ItsOwn) {
  const TIntRect rect{10, 20, 523, 189};
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  Draw(c, picture, {rect, 567, 233, false});
  EXPECT_EQ(picture.DiagramRect, rect);

  Draw(c, picture, {rect, 513, 169, true});
  EXPECT_EQ(picture.DiagramRect, (TIntRect{0, 0, 513, 169}));
  EXPECT_EQ(picture.DrawScale, kDefaultScale);  // only the size of the rectangle counts
}

TEST(CatapultDiagram, SpringOfNoLengthLeavesOnlyThePost) {
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.SpringFixedX = -1;  // on the force point (190, 103)
  c.SpringFixedY = 0;
  test::PlaceFixedPoints(c);
  const TDrawing d = Draw(c, picture);
  ASSERT_EQ(d.Shapes.size(), 7u);
  ExpectShape(d.Shapes[6], TShapeKind::Polyline, {clPostBrown, 3}, clRed,
              {{190, 100}, {190, 169}});
}

struct ZeroDivisorCase {
  long double projectileDist, finalAngle, pivotHeight;
  long double scaleTaken;  // the least candidate before the one that divides by zero
};

class CatapultDiagramZeroDivisor : public testing::TestWithParam<ZeroDivisorCase> {};

TEST_P(CatapultDiagramZeroDivisor, RaisesBeforeClearing) {
  const ZeroDivisorCase& p = GetParam();
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.ProjectileDist = p.projectileDist;
  c.FinalAngle = p.finalAngle;
  c.PivotHeight = p.pivotHeight;
  test::PlaceFixedPoints(c);
  picture.DrawScale = 5;
  picture.BeamPenWidth = 7;

  TDrawing d;
  try {
    DrawCatapult(c, picture, kImage2, d);
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.kind(), EMathError::Kind::DivisionByZero);
  }
  EXPECT_TRUE(d.Shapes.empty());
  EXPECT_EQ(picture.DrawScale, p.scaleTaken);
  EXPECT_EQ(picture.BeamPenWidth, 7);
  EXPECT_EQ(picture.DiagramRect, kImage2.Rect);  // set before the scale
}

INSTANTIATE_TEST_SUITE_P(Candidates, CatapultDiagramZeroDivisor,
                         testing::Values(ZeroDivisorCase{0, 50.0L / 180 * kPi, 1,
                                                         513 * 0.75L / 2.5L},
                                         // Flat stopper on a pivot at ground level.
                                         ZeroDivisorCase{2, 0, 0, 513 * 0.375L / 2}));

// A negative first candidate stays as it was taken when the second faults;
// the floor of 0.1 comes only after all of them.
TEST(CatapultDiagram, ANegativeCandidateTakenBeforeAFaultStays) {
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.BeamLength = -1.77L;
  c.ProjectileDist = 0;
  TDrawing d;
  EXPECT_THROW(DrawCatapult(c, picture, kImage2, d), EMathError);
  EXPECT_EQ(picture.DrawScale, 513 * 0.75L / -1.77L);
}

// A fixed end too far away for a pixel ends the drawing at the spring; what
// came before it stays drawn.
TEST(CatapultDiagram, PixelOutOfRangeKeepsWhatWasDrawn) {
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.SpringFixedX = 1e12L;
  test::PlaceFixedPoints(c);
  TDrawing d;
  try {
    DrawCatapult(c, picture, kImage2, d);
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.kind(), EMathError::Kind::InvalidOperation);
  }
  ASSERT_EQ(d.Shapes.size(), 6u);
  EXPECT_EQ(d.Shapes[5].Kind, TShapeKind::Rectangle);
}

// A fixed end far to the right still gets its zigzag: the leg length comes
// from the true distance.
TEST(CatapultDiagram, FarSpringKeepsItsLength) {
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.SpringFixedX = 1000;
  c.SpringFixedY = -1;  // on the ground, so the scale stays
  test::PlaceFixedPoints(c);
  const TDrawing d = Draw(c, picture);
  const Points& spring = d.Shapes[6].Points;
  ASSERT_EQ(spring.size(), 16u);
  const int32_t endX = 66740 + 256;  // Trunc(1000 * 66.74...) + 256
  EXPECT_NEAR(spring.back().X, endX, 10);
  // The half leg ends 1 + 6 sqrt 2 + sqrt 2 / 4 legs out along the axis, of
  // the twelve legs from the force point (190, 103) to the end.
  const double legs = 1 + 6 * std::sqrt(2.0) + std::sqrt(2.0) / 4;
  EXPECT_NEAR(spring[14].X - 190, (endX - 190) * legs / 12, 5);
}

// The running position is a 32-bit float: beyond 2^24 pixels it holds even
// integers only, so every zigzag point there lands on an even column.
TEST(CatapultDiagram, SpringPositionIsAFloat) {
  TCatapult c = DefaultCatapult();
  TPictureState picture;
  c.ForceDist = -300000;    // about 20 million pixels left of the pivot
  c.SpringFixedX = -260000;  // still beyond 2^24 pixels
  test::PlaceFixedPoints(c);
  const TDrawing d = Draw(c, picture);
  const Points& spring = d.Shapes[6].Points;
  ASSERT_EQ(spring.size(), 16u);
  for (size_t i = 1; i + 1 < spring.size(); ++i) {
    EXPECT_LT(spring[i].X, -(1 << 24)) << i;
    EXPECT_EQ(spring[i].X % 2, 0) << i;
  }
}

// Each drive beside the first is drawn after the specified picture, which
// stays shape for shape, and leaves the pen the first drive set.
TAddedDrive AddedOfKind(TDriveKind kind) {
  TAddedDrive a;
  a.Kind = kind;
  a.FixedX = -1;
  a.FixedY = 0.5L;
  a.Dist = 0.5L;
  return a;
}

struct TAddedDrawing {
  TDriveKind Kind;
  size_t Shapes;  // after the specified eight
  TShapeKind First;
};

class CatapultDiagramAddedDrive : public ::testing::TestWithParam<TAddedDrawing> {};

TEST_P(CatapultDiagramAddedDrive, FollowsTheSpecifiedPicture) {
  TCatapult plain = DefaultCatapult();
  TPictureState plainPicture;
  const TDrawing specified = Draw(plain, plainPicture);

  TCatapult c = DefaultCatapult();
  c.Added.push_back(AddedOfKind(GetParam().Kind));
  TPictureState picture;
  const TDrawing d = Draw(c, picture);

  ASSERT_EQ(d.Shapes.size(), specified.Shapes.size() + GetParam().Shapes);
  for (size_t i = 0; i < specified.Shapes.size(); ++i)
    ExpectShape(d.Shapes[i], specified.Shapes[i].Kind, specified.Shapes[i].Pen,
                specified.Shapes[i].Brush, specified.Shapes[i].Points);
  const TShape& drive = d.Shapes[specified.Shapes.size()];
  EXPECT_EQ(drive.Kind, GetParam().First);
  EXPECT_EQ(d.Pen, specified.Pen);
  EXPECT_EQ(d.Brush, specified.Brush);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, CatapultDiagramAddedDrive,
    ::testing::Values(TAddedDrawing{TDriveKind::Elastic, 2, TShapeKind::Polyline},
                      TAddedDrawing{TDriveKind::Spring, 2, TShapeKind::Polyline},
                      TAddedDrawing{TDriveKind::Counterweight, 1, TShapeKind::Rectangle},
                      TAddedDrawing{TDriveKind::TorqueTable, 1, TShapeKind::Polyline},
                      TAddedDrawing{TDriveKind::Rotational, 3, TShapeKind::Polyline}));

// A band is a straight line in its own colour from its point on the beam to
// its fixed end, with a post down to the ground; a counterweight a box
// centred on its point; a torque table a ring centred on the pivot.
TEST(CatapultDiagram, AddedDrivesStandWhereTheirValuesPutThem) {
  TCatapult c = DefaultCatapult();
  c.Added = {AddedOfKind(TDriveKind::Elastic), AddedOfKind(TDriveKind::Counterweight)};
  TPictureState picture;
  const TDrawing d = Draw(c, picture);
  ASSERT_EQ(d.Shapes.size(), 11u);
  // Pivot at (256, 103); 66.74 pixels to the metre.
  const TShape& band = d.Shapes[8];
  EXPECT_EQ(band.Points, (Points{{289, 103}, {190, 70}}));
  EXPECT_EQ(band.Pen.Width, 2);
  EXPECT_NE(band.Pen.Color, clBlack);
  EXPECT_EQ(d.Shapes[9].Points, (Points{{190, 67}, {190, 169}}));
  EXPECT_EQ(d.Shapes[9].Pen, (TPen{clPostBrown, 3}));
  const TShape& box = d.Shapes[10];
  EXPECT_EQ(box.Kind, TShapeKind::Rectangle);
  EXPECT_EQ(box.Points, (Points{{280, 94}, {298, 112}}));
  EXPECT_NE(box.Brush, band.Pen.Color);

  c.Added = {AddedOfKind(TDriveKind::TorqueTable)};
  const TDrawing bundle = Draw(c, picture);
  const TShape& ring = bundle.Shapes[8];
  ASSERT_EQ(ring.Points.size(), 17u);
  EXPECT_EQ(ring.Points.front(), (TPixelPoint{265, 103}));
  EXPECT_EQ(ring.Points[8], (TPixelPoint{247, 103}));
}

// A band's fixed end high above the frame takes its height from the scale,
// as the spring's does.
TEST(CatapultDiagram, AHighFixedEndOfAnAddedDriveFitsTheImage) {
  TCatapult c = DefaultCatapult();
  TAddedDrive band = AddedOfKind(TDriveKind::Elastic);
  band.FixedY = 5;
  c.Added.push_back(band);
  TPictureState picture;
  Draw(c, picture);
  EXPECT_EQ(picture.DrawScale, 169 / (5 - c.FrameLeftPt.Y));
}

}  // namespace
}  // namespace velmora
