#include "DrawingPainter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QRectF>

#include "CatapultDiagram.h"
#include "MathError.h"

namespace velmora {
namespace {

QPoint ToQPoint(const TPixelPoint& p) { return {p.X, p.Y}; }

QPolygon ToQPolygon(const std::vector<TPixelPoint>& points) {
  QPolygon polygon;
  polygon.reserve(static_cast<int>(points.size()));
  for (const TPixelPoint& p : points) polygon << ToQPoint(p);
  return polygon;
}

// The box between two opposite corners, whichever way round they come.
QRectF Box(const std::vector<TPixelPoint>& corners) {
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

}  // namespace

QColor ToQColor(const TColor& color) {
  if (!color.WindowBackground) return QColor(color.R, color.G, color.B);
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    return QColor(Qt::white);
  return QGuiApplication::palette().color(QPalette::Base);
}

void PaintDrawing(QImage& image, const TDrawing& drawing) {
  QPainter painter(&image);
  for (const TShape& shape : drawing.Shapes) PaintShape(painter, shape);
}

void DrawCatapult(TCatapult& catapult, TPictureState& picture, QImage& image,
                  const TIntRect& rect, bool isImage2) {
  TDrawing drawing;
  try {
    DrawCatapult(catapult, picture, {rect, image.width(), image.height(), isImage2}, drawing);
  } catch (const EMathError&) {
    PaintDrawing(image, drawing);
    throw;
  }
  PaintDrawing(image, drawing);
}

}  // namespace velmora
