// The crosshair on the results plots reads every shown throw's curves at
// the pointer's x: at a curve's own point it reads that point, the sample
// as the plot has it in its units.
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QMouseEvent>
#include <QTest>

#include "PlotCrosshair.h"
#include "ThrowTest.h"

namespace {

using TPlot = TResultsWindow::TPlot;

TEST(CurveValueTest, ThePolylineIsReadBetweenAndAtItsPoints) {
  const QList<QPointF> curve{{0, 1}, {2, 5}, {3, 5}, {5, -1}};
  struct TCase {
    double X;
    std::optional<double> Value;
  };
  const TCase cases[] = {{0, 1}, {1, 3}, {2, 5}, {2.5, 5}, {4, 2}, {5, -1},
                         {-0.1, std::nullopt}, {5.1, std::nullopt}};
  for (const TCase& c : cases) EXPECT_EQ(CurveValueAt(curve, c.X), c.Value) << c.X;
  EXPECT_EQ(CurveValueAt({}, 0), std::nullopt);
}

class PlotCrosshairTest : public ThrowWindowTest {};

TEST_F(PlotCrosshairTest, EveryShownThrowIsReadAtThePointersTime) {
  Start();
  Form.FireBtn->click();
  Form.Edit4->SetValue(0.7);
  Form.FireBtn->click();
  TResultsWindow& results = Form.Results();
  results.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&results));
  results.PlotTabs->setCurrentIndex(static_cast<int>(TPlot::Flight));
  QChartView* view = results.ChartView(TPlot::Flight);
  QCoreApplication::processEvents();
  auto* crosshair = view->findChild<TPlotCrosshair*>();
  ASSERT_NE(crosshair, nullptr);

  // At a height curve's own point, each throw reads its curve there.
  const TResultsThrow& latest = results.Throws().back();
  const velmora::TCurvePoint sample = latest.Curves.Height[latest.Curves.Height.size() / 3];
  const std::vector<TPlotCrosshair::TReading> readings = crosshair->ReadingsAt(sample.X);
  int heights = 0;
  for (const TPlotCrosshair::TReading& reading : readings) {
    if (!reading.Curve.startsWith(QStringLiteral("height of "))) continue;
    ++heights;
    if (reading.Curve.endsWith(latest.Label)) {
      EXPECT_DOUBLE_EQ(reading.Value, sample.Y);
    }
  }
  EXPECT_EQ(heights, 2) << "both throws' heights are read";
  EXPECT_EQ(readings.size(), 4u) << "and both speeds";

  // The pointer over the plot shows the line and the readings; off it,
  // nothing.
  QChart* chart = view->chart();
  const QRectF area = chart->plotArea();
  const QPoint inside = view->mapFromScene(chart->mapToScene(area.center()));
  const auto moveTo = [&](QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
  };
  moveTo(inside);
  ASSERT_TRUE(crosshair->ShownX());
  EXPECT_EQ(crosshair->Lines().size(),
            1 + static_cast<int>(crosshair->ReadingsAt(*crosshair->ShownX()).size()));
  EXPECT_TRUE(crosshair->Lines().front().startsWith(QStringLiteral("time (s) = ")));
  moveTo(QPoint(2, 2));
  EXPECT_FALSE(crosshair->ShownX());
}

}  // namespace
