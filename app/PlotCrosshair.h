#pragma once
// A crosshair on a results plot: with the pointer over the plot, a line
// across it at the pointer's x (or time) and, beside it, what every curve
// shown reads there, in the plot's units. It is drawn over the chart's
// scene while the pointer is over the plot area, and goes when it leaves.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <optional>
#include <vector>

class QChartView;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

// The value at x of the polyline through points, from the first segment
// that spans x; nothing where the curve does not reach.
std::optional<double> CurveValueAt(const QList<QPointF>& points, double x);

class TPlotCrosshair final : public QObject {
  Q_OBJECT

 public:
  explicit TPlotCrosshair(QChartView* view);

  struct TReading {
    QString Curve;
    double Value = 0;
  };
  // What every line curve but the ground reads at x.
  std::vector<TReading> ReadingsAt(double x) const;

  // At a point of the view, as the pointer moving there puts it; nothing
  // outside the plot area.
  void ShowAt(QPointF viewPoint);
  void Hide();
  std::optional<double> ShownX() const { return AtX; }
  // The x line first, then a line per curve.
  QStringList Lines() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QChartView* View;
  QGraphicsLineItem* Line = nullptr;
  QGraphicsRectItem* Box = nullptr;
  QGraphicsSimpleTextItem* Text = nullptr;
  std::optional<double> AtX;
  QStringList Shown;
};
