#pragma once
// Paints computed drawings onto an image's retained QImage. Drawings are in
// the image's own pixels: an image of a device pixel ratio above 1 gets them
// through a painter scaled to that ratio, at its finer resolution.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QSize>

#include "Catapult.h"
#include "Drawing.h"
#include "PictureState.h"

namespace velmora {

// The window background is the palette's base colour, white when no
// application is running.
QColor ToQColor(const TColor& color);

void PaintDrawing(QImage& image, const TDrawing& drawing);
// The same shapes through any painter: a printed page scales them.
void PaintDrawing(QPainter& painter, const TDrawing& drawing);

// The part of an image of imageSize that PaintDrawing(image, drawing) can
// change: each shape's box, widened on every side by more than its pen
// reaches, within the image. A control showing the image need only repaint
// this part; a flight dot is a few pixels of Image1. Empty when the drawing
// paints nothing inside the image.
QRect PaintedBounds(const TDrawing& drawing, QSize imageSize);

// The diagram into image, as the window draws it: computed, then painted.
// When a floating-point fault cuts the drawing short, what was drawn before
// it is painted and the EMathError goes on to the caller.
void DrawCatapult(TCatapult& catapult, TPictureState& picture, QImage& image,
                  const TIntRect& rect, bool isImage2);

}  // namespace velmora
