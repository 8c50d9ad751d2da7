#pragma once
// The to-scale side view of the catapult: frame, beam at the angle of the
// current firing sample, pivot, projectile, stopper and the drive. Drawing
// settles the scale and the pen widths and keeps them in the catapult, where
// the results animation reads them to put the flight in the same frame.
// The drives beside the first are drawn after it, each in its own colour:
// a band or a spring as a line to its fixed end and post, a counterweight
// as a box on the beam, a torque table as a twisted bundle round the pivot.

#include <cstdint>

#include "Catapult.h"
#include "Drawing.h"
#include "PictureState.h"

namespace velmora {

struct TDiagramTarget {
  TIntRect Rect;  // only its width and height count: they set the scale and the pens
  int32_t ImageWidth = 0;
  int32_t ImageHeight = 0;
  bool IsImage2 = false;  // the Setup page's image, which remembers its own rectangle
};

// Draws the catapult at FireSamples[FireCount] onto drawing; writes the
// beam's points ProjectilePt, BeamEndPt and ForcePt into the catapult, and
// DiagramRect, DrawScale, the pen widths and ProjectileSize into picture. The drawing is left with the pen the drive was drawn with,
// which the animation's ground line reuses.
//
// A floating-point fault raises EMathError; drawing then holds what was drawn
// before it, as a canvas would. A zero divisor in the scale comes before the
// clearing, so nothing at all is drawn then; DrawScale keeps the candidates
// taken before it.
//
// Precondition: FireSamples has an element at FireCount.
void DrawCatapult(TCatapult& catapult, TPictureState& picture, const TDiagramTarget& target,
                  TDrawing& drawing);

// The projectile's dot, size pixels across, just above the point and to the
// right of it, with the drawing's pen and brush.
void DrawProjectileDot(TDrawing& drawing, TPixelPoint at, int32_t size);

}  // namespace velmora
