#include "DrawingPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QRectF>
#include <algorithm>
#include <cstdint>

#include "CatapultDiagram.h"
#include "MathError.h"

namespace velmora {
namespace {

QPoint ToQPoint(const TPixelPoint& p) { return {p.X, p.Y}; }

QPolygon ToQPolygon(const TPixelPoints& points) {
  QPolygon polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (const TPixelPoint& p : points) polygon << ToQPoint(p);
  return polygon;
}

// The box between two opposite corners, whichever way round they come.
QRectF Box(const TPixelPoints& corners) {
  const TPixelPoint a = corners[0];
  const TPixelPoint b = corners[1];
  return QRectF(a.X, a.Y, qreal(b.X) - a.X, qreal(b.Y) - a.Y).normalized();
}

void PaintShape(QPainter& painter, const TShape& shape) {
  QPen pen(ToQColor(shape.Pen.Color), shape.Pen.Width, Qt::SolidLine, Qt::RoundCap,
           Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(ToQColor(shape.Brush));
  switch (shape.Kind) {
    case TShapeKind::FillImage: painter.fillRect(Box(shape.Points), ToQColor(shape.Brush)); break;
    case TShapeKind::Polyline: painter.drawPolyline(ToQPolygon(shape.Points)); break;
    case TShapeKind::Polygon: painter.drawPolygon(ToQPolygon(shape.Points)); break;
    case TShapeKind::Ellipse: painter.drawEllipse(Box(shape.Points)); break;
    case TShapeKind::Rectangle: painter.drawRect(Box(shape.Points)); break;
  }
}

// A shape's reach in pixels, inclusive at both ends. In 64 bits: points far
// outside the image are legal, and widening them must not overflow.
struct TReach {
  int64_t Left, Top, Right, Bottom;
};

TReach ShapeReach(const TShape& shape) {
  TReach r{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const TPixelPoint& p : shape.Points) {
    r.Left = std::min<int64_t>(r.Left, p.X);
    r.Top = std::min<int64_t>(r.Top, p.Y);
    r.Right = std::max<int64_t>(r.Right, p.X);
    r.Bottom = std::max<int64_t>(r.Bottom, p.Y);
  }
  // A fill covers its box and no more (its far corner is exclusive). A pen
  // reaches half its width past a point, and so does a round cap or join:
  // its whole width and one pixel more is beyond any rounding. Width 0 is
  // Qt's one-pixel cosmetic pen.
  int64_t reach = shape.Kind == TShapeKind::FillImage ? 0 : std::max<int64_t>(shape.Pen.Width, 1) + 1;
  // Qt's raster engine fills a flat ellipse past the ends of its box, by up
  // to a tenth of its length (a 115 x 3 box by 13 pixels); a quarter of the
  // longer side is allowed for.
  if (shape.Kind == TShapeKind::Ellipse) reach += std::max(r.Right - r.Left, r.Bottom - r.Top) / 4;
  return {r.Left - reach, r.Top - reach, r.Right + reach, r.Bottom + reach};
}

}  // namespace

QRect PaintedBounds(const TDrawing& drawing, QSize imageSize) {
  QRect painted;
  for (const TShape& shape : drawing.Shapes) {
    if (shape.Points.empty()) continue;
    const TReach r = ShapeReach(shape);
    const int64_t left = std::max<int64_t>(r.Left, 0);
    const int64_t top = std::max<int64_t>(r.Top, 0);
    const int64_t right = std::min<int64_t>(r.Right, int64_t{imageSize.width()} - 1);
    const int64_t bottom = std::min<int64_t>(r.Bottom, int64_t{imageSize.height()} - 1);
    if (left > right || top > bottom) continue;
    painted |= QRect(QPoint(static_cast<int>(left), static_cast<int>(top)),
                     QPoint(static_cast<int>(right), static_cast<int>(bottom)));
  }
  return painted;
}

QColor ToQColor(const TColor& color) {
  if (!color.WindowBackground) return QColor(color.R, color.G, color.B);
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return QColor(Qt::white);
  return QGuiApplication::palette().color(QPalette::Base);
}

void PaintDrawing(QImage& image, const TDrawing& drawing) {
  QPainter painter(&image);
  PaintDrawing(painter, drawing);
}

void PaintDrawing(QPainter& painter, const TDrawing& drawing) {
  for (const TShape& shape : drawing.Shapes) PaintShape(painter, shape);
}

void DrawCatapult(TCatapult& catapult, TPictureState& picture, QImage& image,
                  const TIntRect& rect, bool isImage2) {
  TDrawing drawing;
  // In the image's own pixels, which a painter on it scales to its ratio.
  const QSize size = image.deviceIndependentSize().toSize();
  try {
    DrawCatapult(catapult, picture, {rect, size.width(), size.height(), isImage2}, drawing);
  } catch (const EMathError&) {
    PaintDrawing(image, drawing);
    throw;
  }
  PaintDrawing(image, drawing);
}

}  // namespace velmora
