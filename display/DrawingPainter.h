#pragma once
// Paints computed drawings onto an image's retained QImage.

#include <QColor>
#include <QImage>

#include "Catapult.h"
#include "Drawing.h"
#include "PictureState.h"

namespace velmora {

// The window background is the palette's base colour, white when no
// application is running.
QColor ToQColor(const TColor& color);

void PaintDrawing(QImage& image, const TDrawing& drawing);

// The diagram into image, as the window draws it: computed, then painted.
// When a floating-point fault cuts the drawing short, what was drawn before
// it is painted and the EMathError goes on to the caller.
void DrawCatapult(TCatapult& catapult, TPictureState& picture, QImage& image,
                  const TIntRect& rect, bool isImage2);

}  // namespace velmora
