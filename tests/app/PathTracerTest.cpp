// The tracer over the results picture reads the flight sample whose dot is
// nearest the pointer, with the sample's own values in the throw's units;
// the target range lies on the flight's ground at its distance from the
// release point.
#include <QTest>
#include <cmath>

#include "PathTracerOverlay.h"
#include "PlaybackBar.h"
#include "ThrowTest.h"

namespace {

class PathTracerTest : public ThrowWindowTest {
 protected:
  TPlaybackBar& Bar() { return *Form.Playback; }
  TPathTracerOverlay& Tracer() { return *Form.Tracer; }

  QPoint DotCentre(int sample) {
    const velmora::TPixelPoint at = Bar().Playback()->DotCentres()[sample - 1];
    return {at.X, at.Y};
  }

  // Points the mouse at flight sample sample's dot, a pixel off its centre.
  void HoverOver(int sample) {
    QTest::mouseMove(Form.Image1, DotCentre(sample) + QPoint(1, -1));
  }
};

TEST_F(PathTracerTest, TheNearestDotReadsItsSampleInTheThrowsUnits) {
  Start();
  Form.FireBtn->click();
  const velmora::TCatapult metric = Form.Session().Catapult();
  ASSERT_GE(metric.FlightCount, 10);
  const long double pivotHeight = Form.Edit16->Value();
  for (const int sample : {1, 5, metric.FlightCount}) {
    SCOPED_TRACE(sample);
    HoverOver(sample);
    ASSERT_TRUE(Tracer().Traced());
    const velmora::TTracedSample& traced = *Tracer().Traced();
    const velmora::TFlightSample& own = metric.FlightSamples[sample];
    EXPECT_EQ(traced.Sample, sample);
    EXPECT_EQ(traced.Time, own.Time);
    EXPECT_EQ(traced.X, own.X);
    EXPECT_NEAR(static_cast<double>(traced.Height), static_cast<double>(own.Y + pivotHeight), 1e-12);
    EXPECT_NEAR(static_cast<double>(traced.Speed), std::hypot(double(own.VX), double(own.VY)), 1e-9);
    EXPECT_TRUE(Tracer().isVisible());
    ASSERT_EQ(Tracer().Lines().size(), 4);
    EXPECT_TRUE(Tracer().Lines()[1].endsWith(QStringLiteral(" m")));
    EXPECT_TRUE(Tracer().Lines()[3].endsWith(QStringLiteral(" m/sec")));
  }

  // The same catapult in centimetres throws the same path a hundred times
  // longer, and the tracer says so in centimetres.
  Prompts.PlanYesNo(true);
  Form.UnitsItem1->setChecked(true);
  Form.FireBtn->click();
  const velmora::TCatapult& small = Form.Session().Catapult();
  ASSERT_EQ(small.FlightCount, metric.FlightCount);
  HoverOver(5);
  ASSERT_TRUE(Tracer().Traced());
  const velmora::TTracedSample& traced = *Tracer().Traced();
  EXPECT_EQ(traced.Sample, 5);
  EXPECT_NEAR(double(traced.X), 100 * double(metric.FlightSamples[5].X), 1e-6);
  EXPECT_NEAR(double(traced.Height), 100 * double(metric.FlightSamples[5].Y + pivotHeight), 1e-6);
  EXPECT_EQ(Tracer().Lines()[2],
            QStringLiteral("height %1 cm").arg(double(traced.Height), 0, 'f', 2));
}

TEST_F(PathTracerTest, OnlyTheDotsTheFrameShowsAreTraced) {
  Start();
  Form.FireBtn->click();
  const int firing = Bar().Playback()->FiringFrames();
  HoverOver(8);
  ASSERT_TRUE(Tracer().Traced());
  // Back in the firing there is no dot to read; three dots into the flight
  // the nearest of them is the third.
  Bar().Seek(2);
  EXPECT_FALSE(Tracer().Traced());
  EXPECT_FALSE(Tracer().isVisible());
  Bar().Seek(firing + 3);
  ASSERT_TRUE(Tracer().Traced());
  EXPECT_EQ(Tracer().Traced()->Sample, 3);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(Form.Image1, &leave);
  EXPECT_FALSE(Tracer().Traced());
  // With the throw ended, nothing is traced.
  Bar().Seek(firing + 8);
  HoverOver(7);
  ASSERT_TRUE(Tracer().Traced());
  Form.ResetBtn->click();
  EXPECT_FALSE(Tracer().Traced());
}

// The flight's dots are drawn at their own distances on the same scale: a
// target at the landing's range from the release point lies at the last
// dot, a band around it on either side.
TEST_F(PathTracerTest, TheTargetLiesOnTheGroundAtItsRange) {
  Start();
  Form.FireBtn->click();
  const velmora::TCatapult& c = Form.Session().Catapult();
  const long double range = c.FlightSamples[c.FlightCount].X - c.FlightSamples[1].X;
  const int dotLeft = DotCentre(c.FlightCount).x() - Form.Session().Picture().ProjectileSize / 2;

  Tracer().SetTarget(TPathTracerOverlay::TTarget{range, 0, "m"});
  ASSERT_TRUE(Tracer().TargetPixels());
  EXPECT_NEAR(Tracer().TargetPixels()->first, dotLeft, 1);
  EXPECT_EQ(Tracer().TargetPixels()->first, Tracer().TargetPixels()->second);
  EXPECT_TRUE(Tracer().isVisible());

  Tracer().SetTarget(TPathTracerOverlay::TTarget{range, 1, "m"});
  ASSERT_TRUE(Tracer().TargetPixels());
  EXPECT_LT(Tracer().TargetPixels()->first, dotLeft);
  EXPECT_GT(Tracer().TargetPixels()->second, dotLeft);

  // Not in the firing frames, nor for a target in other units.
  Bar().Seek(1);
  EXPECT_FALSE(Tracer().TargetPixels());
  Bar().Seek(Bar().FrameCount());
  Tracer().SetTarget(TPathTracerOverlay::TTarget{range, 1, "ft"});
  EXPECT_FALSE(Tracer().TargetPixels());
  EXPECT_FALSE(Tracer().isVisible());
}

}  // namespace
