/*
 * Turns pointer moves over a chart view into a vertical line and a box of curve readings. The
 * event filter sends each move to ShowAt, which maps the point into the chart, interpolates every
 * visible line curve but the ground at that x and places the graphics items. Hide empties the
 * stored x and text together with the items, so ShownX and Lines agree with what is on screen.
 */
#include "PlotCrosshair.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

#include "DecimalSeparator.h"

namespace {

// As the plot's ticks write numbers: three significant figures, with the
// locale's separator.
QString Number(double value) {
  QString text = QString::number(value, 'g', 4);
  // QString::number writes a point whatever the locale, so the separator has to be put in
  // afterwards.
  if (::DecimalSeparator() != '.') text.replace(QLatin1Char('.'), QLatin1Char(::DecimalSeparator()));
  return text;
}

QList<QLineSeries*> Curves(QChart* chart) {
  QList<QLineSeries*> curves;
  for (QAbstractSeries* series : chart->series()) {
    // A scatter series is a line series too, in Qt's classes: only lines count.
    if (series->type() != QAbstractSeries::SeriesTypeLine || !series->isVisible()) continue;
    if (series->name() == QStringLiteral("ground")) continue;
    curves << static_cast<QLineSeries*>(series);
  }
  return curves;
}

}  // namespace

// Interpolates linearly between neighbouring points, so for (0, 0) and (10, 20) an x of 4 gives 8.
// Segments may run backwards in x, and where a curve passes x more than once the earliest segment
// in point order decides.
std::optional<double> CurveValueAt(const QList<QPointF>& points, double x) {
  for (qsizetype i = 1; i < points.size(); ++i) {
    const QPointF& a = points[i - 1];
    const QPointF& b = points[i];
    if (x < std::min(a.x(), b.x()) || x > std::max(a.x(), b.x())) continue;
    // A vertical segment would divide by zero below, so its first point's value is taken.
    if (a.x() == b.x()) return a.y();
    return a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x());
  }
  if (points.size() == 1 && points.front().x() == x) return points.front().y();
  return std::nullopt;
}

TPlotCrosshair::TPlotCrosshair(QChartView* view) : QObject(view), View(view) {
  setObjectName(QStringLiteral("PlotCrosshair"));
  view->setMouseTracking(true);
  view->viewport()->setMouseTracking(true);
  // A graphics view gets its mouse events on the viewport, and positions there are what mapToScene
  // expects.
  view->viewport()->installEventFilter(this);
}

std::vector<TPlotCrosshair::TReading> TPlotCrosshair::ReadingsAt(double x) const {
  std::vector<TReading> readings;
  // A curve that does not reach x is left out, so there can be fewer readings than curves.
  for (QLineSeries* curve : Curves(View->chart()))
    if (const std::optional<double> y = CurveValueAt(curve->points(), x))
      readings.push_back({curve->name(), *y});
  return readings;
}

void TPlotCrosshair::ShowAt(QPointF viewPoint) {
  QChart* chart = View->chart();
  const QList<QLineSeries*> curves = Curves(chart);
  const QPointF scenePoint = View->mapToScene(viewPoint.toPoint());
  const QPointF chartPoint = chart->mapFromScene(scenePoint);
  const QRectF area = chart->plotArea();
  if (curves.isEmpty() || !area.contains(chartPoint)) return Hide();
  // The first curve's axes turn the position into a value, and all the curves are then read at
  // that x.
  const double x = chart->mapToValue(chartPoint, curves.front()).x();
  AtX = x;
  const QList<QAbstractAxis*> across = chart->axes(Qt::Horizontal);
  const QString axisTitle = across.isEmpty() ? QStringLiteral("x") : across.front()->titleText();
  Shown = QStringList{axisTitle + QStringLiteral(" = ") + Number(x)};
  for (const TReading& reading : ReadingsAt(x))
    Shown << reading.Curve + QStringLiteral(": ") + Number(reading.Value);

  // The items are made at the first showing and reused later. Being children of the chart, they
  // take its coordinates and are deleted with it.
  if (!Line) {
    Line = new QGraphicsLineItem(chart);
    Line->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    Box = new QGraphicsRectItem(chart);
    Box->setBrush(QColor(255, 255, 225, 235));
    Box->setPen(QPen(QColor(150, 150, 150)));
    Text = new QGraphicsSimpleTextItem(Box);
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(Line), static_cast<QGraphicsItem*>(Box)})
      item->setZValue(10);
  }
  Line->setLine(chartPoint.x(), area.top(), chartPoint.x(), area.bottom());
  Text->setText(Shown.join(QLatin1Char('\n')));
  // The margins added here match the text's offset of (4, 3) inside the box.
  const QRectF textBox = Text->boundingRect().adjusted(-4, -3, 4, 3);
  // Beside the line on the side with room, at the top of the plot.
  const double left = chartPoint.x() + 10 + textBox.width() <= area.right()
                          ? chartPoint.x() + 10
                          : chartPoint.x() - 10 - textBox.width();
  Box->setRect(QRectF(QPointF(0, 0), textBox.size()));
  Box->setPos(std::max(area.left(), left), area.top() + 4);
  Text->setPos(4, 3);
  Line->show();
  Box->show();
}

void TPlotCrosshair::Hide() {
  AtX.reset();
  Shown.clear();
  if (Line) Line->hide();
  if (Box) Box->hide();
}

QStringList TPlotCrosshair::Lines() const { return Shown; }

bool TPlotCrosshair::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove)
    ShowAt(static_cast<QMouseEvent*>(event)->position());
  else if (event->type() == QEvent::Leave)
    Hide();
  return QObject::eventFilter(watched, event);
}
