/*
 * Each drawing call packs its points into one shape and passes it to Add, which appends it with
 * copies of the current Pen and Brush, so changing either later leaves the shapes already recorded
 * as they were.
 */
#include "Drawing.h"

#include <utility>

namespace velmora {

void TDrawing::Add(TShapeKind kind, TPixelPoints&& points) {
  // Room for a whole diagram at once, rather than growing shape by shape.
  constexpr size_t kDiagramShapes = 12;
  if (Shapes.empty()) Shapes.reserve(kDiagramShapes);
  Shapes.push_back(TShape{kind, Pen, Brush, std::move(points)});
}

void TDrawing::FillImage(int32_t width, int32_t height) {
  Add(TShapeKind::FillImage, {{0, 0}, {width, height}});
}

// A line is stored as a polyline of two points, so it needs no shape kind of its own.
void TDrawing::Line(TPixelPoint from, TPixelPoint to) { Add(TShapeKind::Polyline, {from, to}); }

void TDrawing::Polyline(TPixelPoints&& points) {
  Add(TShapeKind::Polyline, std::move(points));
}

void TDrawing::Polygon(TPixelPoints&& points) {
  Add(TShapeKind::Polygon, std::move(points));
}

void TDrawing::Ellipse(TPixelPoint corner1, TPixelPoint corner2) {
  Add(TShapeKind::Ellipse, {corner1, corner2});
}

void TDrawing::Rectangle(TPixelPoint corner1, TPixelPoint corner2) {
  Add(TShapeKind::Rectangle, {corner1, corner2});
}

}  // namespace velmora
