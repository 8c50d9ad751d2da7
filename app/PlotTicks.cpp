#include "PlotTicks.h"

#include <QChart>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// The room a tick's label needs to stay readable: a number's width along
// the horizontal axis, a line's height and some along the vertical ones.
constexpr double kPixelsPerXTick = 90;
constexpr double kPixelsPerYTick = 45;

int DecimalsOf(double step) {
  return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

int TicksWithin(const QValueAxis* axis, double step) {
  return static_cast<int>(std::floor(axis->max() / step) - std::ceil(axis->min() / step)) + 1;
}

void FitTicks(QChart* chart) {
  const QRectF area = chart->plotArea();
  for (QAbstractAxis* axis : chart->axes()) {
    auto* values = qobject_cast<QValueAxis*>(axis);
    if (!values) continue;
    const bool horizontal = values->orientation() == Qt::Horizontal;
    const double length = horizontal ? area.width() : area.height();
    const int most =
        std::max(2, static_cast<int>(length / (horizontal ? kPixelsPerXTick : kPixelsPerYTick)));
    const double span = values->max() - values->min();
    double step = NiceTickStep(span, most);
    // A range that holds fewer than two multiples of the step shows no
    // scale: a finer step, until it holds two.
    for (int finer = 2 * most; finer <= 64 * most && TicksWithin(values, step) < 2; finer *= 2)
      step = NiceTickStep(span, finer);
    values->setTickType(QValueAxis::TicksDynamic);
    values->setTickAnchor(0);
    values->setTickInterval(step);
    values->setMinorTickCount(0);
    values->setLabelFormat(QStringLiteral("%.") + QString::number(DecimalsOf(step)) +
                           QLatin1Char('f'));
  }
}

}  // namespace

double NiceTickStep(double span, int most) {
  if (!(span > 0) || !std::isfinite(span) || most < 1) return 1;
  const double least = span / most;
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  for (const double nice : {1.0, 2.0, 5.0, 10.0})
    if (nice * power >= least * (1 - 1e-12)) return nice * power;
  return 10 * power;
}

void KeepTicksNice(QChart* chart) {
  QLocale locale;
  // Tick labels are short numbers: no thousands separator.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  chart->setLocale(locale);
  chart->setLocalizeNumbers(true);
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { FitTicks(chart); });
}

void TickNewAxes(QChart* chart) {
  for (QAbstractAxis* axis : chart->axes())
    if (auto* values = qobject_cast<QValueAxis*>(axis))
      QObject::connect(values, &QValueAxis::rangeChanged, chart, [chart] { FitTicks(chart); });
  FitTicks(chart);
}
