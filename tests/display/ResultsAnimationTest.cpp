#include "ResultsAnimation.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CatapultDiagram.h"
#include "DefaultCatapult.h"
#include "MathError.h"

namespace velmora {
namespace {

using Lines = std::vector<std::string>;
using Points = TPixelPoints;

// Keeps what the animation shows, and what the picture state held at each
// diagram; OnDelay decides whether the animation goes on.
class TRecordingView : public TAnimationView {
 public:
  explicit TRecordingView(const TPictureState& picture) : picture_(picture) {}

  Lines Events;
  Lines Memo1, Memo2;
  std::vector<TShape> Shapes;          // single shapes: clearing, ground, dots
  std::vector<TIntRect> DiagramRects;  // DiagramRect at each diagram painted
  std::vector<TIntRect> AnimRects;
  int Delays = 0;
  std::function<bool(int delay)> OnDelay = [](int) { return true; };

  void ClearPane(TPane pane) override {
    Events.push_back(pane == TPane::Firing ? "clear 1" : "clear 2");
    (pane == TPane::Firing ? Memo1 : Memo2).clear();
  }
  void AppendLine(TPane pane, const std::string& line) override {
    Events.push_back(pane == TPane::Firing ? "line 1" : "line 2");
    (pane == TPane::Firing ? Memo1 : Memo2).push_back(line);
  }
  void RepaintNow() override { Events.push_back("repaint"); }
  void PaintDrawing(const TDrawing& drawing) override {
    if (drawing.Shapes.size() > 1) {
      Events.push_back("diagram");
      DiagramRects.push_back(picture_.DiagramRect);
      AnimRects.push_back(picture_.AnimRect);
      return;
    }
    static const std::map<TShapeKind, std::string> names{{TShapeKind::FillImage, "fill"},
                                                         {TShapeKind::Polyline, "ground"},
                                                         {TShapeKind::Ellipse, "dot"}};
    Events.push_back(names.at(drawing.Shapes.at(0).Kind));
    Shapes.push_back(drawing.Shapes[0]);
  }
  bool AnimationDelay() override {
    Events.push_back("delay");
    return OnDelay(++Delays);
  }

 private:
  const TPictureState& picture_;
};

TFireSample FireSample(long double time, long double angle, long double angVel,
                       long double change, long double x, long double xRate, long double y,
                       long double yRate) {
  TFireSample s;
  s.Time = time;
  s.Angle = angle;
  s.AngVel = angVel;
  s.AngVelChange = change;
  s.ProjX = x;
  s.ProjXRate = xRate;
  s.ProjY = y;
  s.ProjYRate = yRate;
  return s;
}

// Two firing frames and three flight samples, replayed from an entry diagram
// of 500 x 200 pixels at 50 pixels a unit: 10 x 4 units. The landing point 4
// makes Wfit 14 and the highest point 2 makes Hfit 6, so the fitted scale is
// 233 / 6 = 38.83.
class ResultsAnimation : public testing::Test {
 protected:
  ResultsAnimation() {
    picture.DiagramRect = {0, 0, 500, 200};
    picture.DrawScale = 50;
    c.FireSamples[1] = FireSample(0.05L, 0.2L, 4, 4, -1.96L, 1.59L, 0.4L, 7.84L);
    c.FireSamples[1].ForcePtX = -0.98L;
    c.FireSamples[1].ForcePtY = 0.2L;
    c.FireSamples[1].SpringLength = 2.2L;
    c.FireSamples[1].SpringAngle = 0.1L;
    c.FireSamples[1].ForceAngle = 0.3L;
    c.FireSamples[2] = FireSample(0.1L, 0.6L, 9, 5, -1.65L, 10.2L, 1.13L, 14.9L);
    c.FireSamples[2].ForcePtX = -0.83L;
    c.FireSamples[2].ForcePtY = 0.56L;
    c.FireSamples[2].SpringLength = 1.9L;
    c.FireSamples[2].SpringAngle = 0.2L;
    c.FireSamples[2].ForceAngle = 0.8L;
    c.FireCount = 2;
    SizeTo100(c.FlightSamples);
    c.FlightSamples[1] = {0.1L, -1.5L, 0, 1, 0};
    c.FlightSamples[2] = {0.15L, -0.5L, 0, 2, 0};
    c.FlightSamples[3] = {0.2L, 4, 0, -1.2L, 0};
    c.FlightCount = 3;
  }

  void Animate() { AnimateResults(c, picture, view, TAnimationSettings{}); }

  TCatapult c = test::DefaultCatapult();
  TPictureState picture;
  TRecordingView view{picture};
};

const Lines kFlightLines{
    " 0.10,             ( -1.50,  1.00)                  (  0.00,  1.00)",
    " 0.15,             ( -0.50,  2.00)                  (  1.00,  2.00)",
    " 0.20,             (  4.00, -1.20)                  (  5.50, -1.20)"};
const std::string kSummary = "Projectile fired at 55.6 degrees with velocity of   18.0 m/sec";

TEST_F(ResultsAnimation, SpringThrow) {
  Animate();

  const Lines memo1{
      "0.050           11.459         229.183         229.183             (-1.960, 0.400)   "
      "( 1.590, 7.840) ",
      "   Spring -  (X,Y) ( -0.98,  0.20), Length   2.20,  Angle   5.73, Force-Angle  17.19",
      "0.100           34.377         515.662         286.479             (-1.650, 1.130)   "
      "(10.200,14.900) ",
      "   Spring -  (X,Y) ( -0.83,  0.56), Length   1.90,  Angle  11.46, Force-Angle  45.84",
      "",
      kSummary};
  EXPECT_EQ(view.Memo1, memo1);
  EXPECT_EQ(view.Memo2, kFlightLines);

  const Lines events{"clear 1", "line 1", "line 1", "repaint", "diagram", "delay",
                     "line 1",  "line 1", "repaint", "diagram", "delay",
                     "line 1",  "line 1", "clear 2", "fill",    "diagram", "ground",
                     "dot",     "line 2", "delay",   "dot",     "line 2",  "delay",
                     "dot",     "line 2", "delay"};
  EXPECT_EQ(view.Events, events);

  // Frame 1 is sized at the fitted scale (10 x 4 units at 38.83); its
  // diagram sets the scale 155 / 2.53 = 61.2, which sizes frame 2, whose
  // diagram sets 96.4, which sizes the catapult at release.
  const std::vector<TIntRect> rects{{0, 78, 388, 233}, {0, -11, 612, 233}, {0, -152, 963, 233}};
  EXPECT_EQ(view.DiagramRects, rects);
  EXPECT_EQ(picture.AnimRect, rects[1]);
  EXPECT_EQ(picture.DiagramRect, rects[2]);
  EXPECT_EQ(c.FireCount, 2);
  EXPECT_EQ(c.FlightCount, 3);

  // The clearing, the ground under the post's pen, then the dots at the
  // release drawing's scale 152.05, pivot (481, 81), 9 pixels across.
  ASSERT_EQ(view.Shapes.size(), 5u);
  EXPECT_EQ(view.Shapes[0].Points, (Points{{0, 0}, {567, 233}}));
  EXPECT_EQ(view.Shapes[0].Brush, clWindow);
  EXPECT_EQ(view.Shapes[1].Pen, (TPen{clPostBrown, 3}));
  EXPECT_EQ(view.Shapes[1].Points, (Points{{0, 232}, {567, 232}}));
  const std::vector<Points> dots{
      {{252, -73}, {261, -82}}, {{404, -225}, {413, -234}}, {{1089, 261}, {1098, 252}}};
  for (size_t i = 0; i < dots.size(); ++i) {
    EXPECT_EQ(view.Shapes[2 + i].Points, dots[i]) << i;
    EXPECT_EQ(view.Shapes[2 + i].Pen, (TPen{clGreen, 1}));
    EXPECT_EQ(view.Shapes[2 + i].Brush, clGreen);
  }
}

TEST_F(ResultsAnimation, RotationalThrow) {
  c.Drive = TDriveKind::Rotational;
  Animate();

  ASSERT_EQ(view.Memo1.size(), 4u);
  EXPECT_EQ(view.Memo1[0].substr(0, 5), "0.050");
  EXPECT_EQ(view.Memo1[1].substr(0, 5), "0.100");
  EXPECT_EQ(view.Memo1[2], "");
  EXPECT_EQ(view.Memo1[3], kSummary);
  EXPECT_EQ(view.Memo2, kFlightLines);
  // The force marks leave a red pen one pixel wide: the ground sits on the
  // image's last row.
  EXPECT_EQ(view.Shapes[1].Pen, (TPen{clRed, 1}));
  EXPECT_EQ(view.Shapes[1].Points, (Points{{0, 233}, {567, 233}}));
}

TEST_F(ResultsAnimation, NoFiringFramesListsTheCockedBeam) {
  c.FireCount = 0;
  picture.AnimRect = {1, 2, 3, 4};
  Animate();

  EXPECT_EQ(view.Memo1,
            (Lines{"", "Projectile fired at 90.0 degrees with velocity of    0.0 m/sec"}));
  EXPECT_EQ(view.Memo2, kFlightLines);
  EXPECT_EQ(view.Events.at(3), "clear 2");
  // The catapult at release is drawn at the fitted scale; AnimRect is not
  // touched.
  EXPECT_EQ(view.DiagramRects, (std::vector<TIntRect>{{0, 78, 388, 233}}));
  EXPECT_EQ(picture.AnimRect, (TIntRect{1, 2, 3, 4}));
  EXPECT_EQ(c.FireCount, 0);
}

struct StopCase {
  int delay;  // the pause that ends the animation
  size_t memo1Lines, memo2Lines;
  int32_t fireCount;
};

class ResultsAnimationStop : public ResultsAnimation,
                             public testing::WithParamInterface<StopCase> {};

TEST_P(ResultsAnimationStop, EndsAtThatFrame) {
  const StopCase& p = GetParam();
  long double scaleAtStop = 0;
  view.OnDelay = [&](int delay) {
    if (delay < p.delay) return true;
    scaleAtStop = picture.DrawScale;
    // What a command run meanwhile might leave; none of it may be read.
    c.FireCount = 1;
    c.FlightSamples[2].X = 1e4000L;
    return false;
  };
  Animate();

  EXPECT_EQ(view.Events.back(), "delay");
  EXPECT_EQ(view.Delays, p.delay);
  EXPECT_EQ(view.Memo1.size(), p.memo1Lines);
  EXPECT_EQ(view.Memo2.size(), p.memo2Lines);
  EXPECT_EQ(picture.DrawScale, scaleAtStop);
  EXPECT_EQ(c.FireCount, 1);
  EXPECT_EQ(picture.AnimRect, p.fireCount == 1 ? view.AnimRects[0] : view.AnimRects[1]);
}

INSTANTIATE_TEST_SUITE_P(Pauses, ResultsAnimationStop,
                         testing::Values(StopCase{1, 2, 0, 1},   // first firing frame
                                         StopCase{3, 6, 1, 2},   // first flight frame
                                         StopCase{4, 6, 2, 2}));

// Commands run during the pauses change the counts and the drawing state:
// the loops keep their own bounds, while the scale and the dot size are read
// afresh for every dot (the pivot's pixel stays where the release drawing
// put it).
TEST_F(ResultsAnimation, KeepsItsBoundsAndRereadsTheScale) {
  view.OnDelay = [&](int delay) {
    if (delay == 1) c.FireCount = 0;
    if (delay == 3) {
      c.FlightCount = 0;
      picture.DrawScale = 10;
      picture.ProjectileSize = 3;
    }
    return true;
  };
  Animate();
  EXPECT_EQ(view.Memo1.size(), 6u);
  EXPECT_EQ(view.Memo1.back(), kSummary);
  EXPECT_EQ(view.Memo2, kFlightLines);
  ASSERT_EQ(view.Shapes.size(), 5u);
  EXPECT_EQ(view.Shapes[3].Points, (Points{{476, 61}, {479, 58}}));
}

// A nested throw resizes the arrays under the running animation; it ends
// rather than read past their ends.
TEST_F(ResultsAnimation, ShrunkFiringArrayEndsTheAnimation) {
  view.OnDelay = [&](int) {
    c.FireSamples.resize(2);
    return true;
  };
  Animate();
  EXPECT_EQ(view.Memo1.size(), 2u);
  EXPECT_EQ(view.Events.back(), "delay");
}

TEST_F(ResultsAnimation, ShrunkFlightArrayEndsTheAnimation) {
  view.OnDelay = [&](int delay) {
    if (delay == 3) c.FlightSamples.resize(2);
    return true;
  };
  Animate();
  EXPECT_EQ(view.Memo2, (Lines{kFlightLines[0]}));
}

struct NoFitCase {
  const char* what;
  long double landingX, lowY;
  long double scaleAfter;
};

class ResultsAnimationNoFit : public ResultsAnimation,
                              public testing::WithParamInterface<NoFitCase> {};

TEST_P(ResultsAnimationNoFit, RaisesBeforeAnythingIsShown) {
  const NoFitCase& p = GetParam();
  for (int i = 1; i <= 3; ++i) c.FlightSamples[i].Y = p.lowY;
  c.FlightSamples[3].X = p.landingX;
  try {
    Animate();
    FAIL() << "no error";
  } catch (const EMathError& e) {
    EXPECT_EQ(e.kind(), EMathError::Kind::DivisionByZero) << p.what;
  }
  EXPECT_TRUE(view.Events.empty()) << p.what;
  EXPECT_EQ(picture.DrawScale, p.scaleAfter) << p.what;
  EXPECT_EQ(c.FireCount, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Flights, ResultsAnimationNoFit,
    testing::Values(
        // Every sample 4 units (the diagram's height) below the pivot: Hfit 0,
        // after the width's scale 567 / 14 was stored.
        NoFitCase{"no height", 4, -4, 567.0L / 14},
        // Landing 10 units (the diagram's width) left of the pivot: Wfit 0.
        NoFitCase{"no width", -10, 1, 50}));

// Landing 16 units left of the pivot makes Wfit -6 and the fitted scale
// 567 / -6 = -94.5; the rectangles turn inside out and the diagram falls back
// to its floor scale.
TEST_F(ResultsAnimation, LandingFarLeftDrawsAtTheFloorScale) {
  c.FlightSamples[3].X = -16;
  Animate();
  ASSERT_EQ(view.DiagramRects.size(), 3u);
  EXPECT_EQ(view.DiagramRects[0], (TIntRect{0, 611, -945, 233}));
  EXPECT_EQ(picture.DrawScale, 0.1L);
  EXPECT_EQ(picture.BeamPenWidth, 2);
  EXPECT_EQ(view.Memo2.size(), 3u);
}

// The road of a throw: the Setup drawing, then the engine's throw replayed.
class TReplay : public TFireListener {
 public:
  TReplay(TCatapult& c, TPictureState& picture, TAnimationView& view)
      : c_(c), picture_(picture), view_(view) {}
  void AddFiringLine(const std::string& line) override { failures.push_back(line); }
  void AddFlightLine(const std::string& line) override { failures.push_back(line); }
  void AnimateResults() override {
    velmora::AnimateResults(c_, picture_, view_, TAnimationSettings{});
  }
  Lines failures;

 private:
  TCatapult& c_;
  TPictureState& picture_;
  TAnimationView& view_;
};

class ResultsAnimationOfAThrow : public testing::TestWithParam<bool> {};

TEST_P(ResultsAnimationOfAThrow, ListsEverySample) {
  const bool spring = GetParam();
  TSetupDataInputs inputs;
  inputs.Data.SpringDrive = spring;
  TCatapult c;
  SizeTo100(c.FireSamples);
  c.BuildModel(inputs);
  TPictureState picture;
  TDrawing setup;
  DrawCatapult(c, picture, {{0, 0, 513, 169}, 513, 169, true}, setup);

  TRecordingView view(picture);
  TReplay replay(c, picture, view);
  c.Fire(inputs, replay);

  EXPECT_TRUE(replay.failures.empty());
  ASSERT_GT(c.FireCount, 0);
  ASSERT_GT(c.FlightCount, 0);
  EXPECT_EQ(view.Memo1.size(), static_cast<size_t>((spring ? 2 : 1) * c.FireCount + 2));
  EXPECT_EQ(view.Memo1.back().rfind("Projectile fired at ", 0), 0u);
  ASSERT_EQ(view.Memo2.size(), static_cast<size_t>(c.FlightCount));
  EXPECT_EQ(view.Memo2[0].substr(52, 8), "(  0.00,");
  EXPECT_EQ(view.Delays, c.FireCount + c.FlightCount);
}

INSTANTIATE_TEST_SUITE_P(Drives, ResultsAnimationOfAThrow, testing::Values(true, false));

}  // namespace
}  // namespace velmora
