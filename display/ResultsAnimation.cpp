#include "ResultsAnimation.h"

#include <vector>

#include "CatapultDiagram.h"
#include "ListingLines.h"
#include "MathError.h"
#include "PixelArithmetic.h"

namespace velmora {
namespace {

// The entry diagram's size in length units.
struct TExtent {
  long double W = 0;
  long double H = 0;
};

// A command run during a pause may have resized the arrays under the loop.
template <class Sample>
bool InReach(const std::vector<Sample>& samples, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < samples.size();
}

// One scale for the catapult beside the whole flight, wide enough for the
// landing point and high enough for the highest point.
TExtent FitResultsPicture(const TCatapult& c, TPictureState& p,
                          const TAnimationSettings& settings) {
  ClearFpFlags();
  const TIntRect& rect = p.DiagramRect;
  TExtent e;
  e.W = static_cast<long double>(int64_t{rect.Right} - rect.Left) / p.DrawScale;
  e.H = static_cast<long double>(int64_t{rect.Bottom} - rect.Top) / p.DrawScale;
  const long double wFit = c.FlightSamples[c.FlightCount].X + e.W;
  long double hFit = 0;
  for (int32_t i = 1; i <= c.FlightCount; ++i) {
    const long double h = c.FlightSamples[i].Y + e.H;
    if (!(hFit >= h)) hFit = h;
  }
  long double scale = settings.ImageWidth / wFit;
  FpBarrier(scale);
  CheckFpFlags();
  p.DrawScale = scale;
  long double heightScale = settings.ImageHeight / hFit;
  FpBarrier(heightScale);
  CheckFpFlags();
  if (!(heightScale >= p.DrawScale)) p.DrawScale = heightScale;
  return e;
}

// The entry diagram's extent at the current scale, anchored at the left and
// bottom edges of the image.
TIntRect AnchoredRect(const TPictureState& p, TExtent e, const TAnimationSettings& settings) {
  ClearFpFlags();
  const int32_t height = ToPixel(e.H * p.DrawScale);
  const int32_t width = ToPixel(e.W * p.DrawScale);
  return {0, PixelSum(int64_t{settings.ImageHeight} - height), width, settings.ImageHeight};
}

// Paints what the diagram drew, also when a fault cut it short. Returns the
// pen it was left with.
TPen DrawIntoImage1(TCatapult& c, TPictureState& p, TAnimationView& view, const TIntRect& rect,
                    const TAnimationSettings& settings) {
  TDrawing drawing;
  try {
    DrawCatapult(c, p, {rect, settings.ImageWidth, settings.ImageHeight, false}, drawing);
  } catch (const EMathError&) {
    if (!drawing.Shapes.empty()) view.PaintDrawing(drawing);
    throw;
  }
  view.PaintDrawing(drawing);
  return drawing.Pen;
}

// False when the animation was ended during it.
bool ReplayFiring(TCatapult& c, TPictureState& p, TAnimationView& view,
                  const TAnimationSettings& settings,
                  TExtent e) {
  view.ClearPane(TPane::Firing);
  const int32_t n = c.FireCount;
  for (int32_t i = 1; i <= n; ++i) {
    if (!InReach(c.FireSamples, i)) return false;
    const TFireSample sample = c.FireSamples[i];
    view.AppendLine(TPane::Firing, FiringLine(sample, settings.Separator));
    if (c.SpringDrive) view.AppendLine(TPane::Firing, SpringLine(sample, settings.Separator));
    view.RepaintNow();
    c.FireCount = i;
    // The diagram recomputes DrawScale from this rectangle, and the next
    // frame's rectangle is sized with that value, so the picture may shrink
    // a little from frame to frame: intended, do not fix the scale once.
    p.AnimRect = AnchoredRect(p, e, settings);
    DrawIntoImage1(c, p, view, p.AnimRect, settings);
    if (!view.AnimationDelay()) return false;
  }
  return true;
}

void ListSummary(const TCatapult& c, TAnimationView& view, const TAnimationSettings& settings) {
  view.AppendLine(TPane::Firing, "");
  view.AppendLine(TPane::Firing, SummaryLine(c.FireSamples[c.FireCount], c.ProjectileDist,
                                             settings.LengthUnit, settings.Separator));
}

void ReplayFlight(TCatapult& c, TPictureState& p, TAnimationView& view,
                  const TAnimationSettings& settings,
                  TExtent e) {
  view.ClearPane(TPane::Flight);
  TDrawing clearing;
  clearing.Brush = clWindow;
  clearing.FillImage(settings.ImageWidth, settings.ImageHeight);
  view.PaintDrawing(clearing);

  const TPen groundPen = DrawIntoImage1(c, p, view, AnchoredRect(p, e, settings), settings);
  ClearFpFlags();
  const int32_t x0 = PixelSum(int64_t{p.DiagramRect.Right} - p.DiagramRect.Left) / 2;
  const int32_t y0 =
      PixelSum(int64_t{ToPixel(c.FrameLeftPt.Y * p.DrawScale)} + settings.ImageHeight);

  TDrawing ground;
  ground.Pen = groundPen;
  ground.Brush = clGreen;
  const int32_t groundY = settings.ImageHeight - groundPen.Width / 2;
  ground.Line({0, groundY}, {settings.ImageWidth, groundY});
  view.PaintDrawing(ground);

  const int32_t count = c.FlightCount;
  for (int32_t i = 1; i <= count; ++i) {
    if (!InReach(c.FlightSamples, i)) return;
    const TFlightSample sample = c.FlightSamples[i];
    ClearFpFlags();
    const TPixelPoint at{ToPixel(p.DrawScale * sample.X + x0),
                         PixelSum(int64_t{y0} - ToPixel(p.DrawScale * sample.Y))};
    TDrawing dot;
    dot.Pen = {clGreen, 1};
    dot.Brush = clGreen;
    DrawProjectileDot(dot, at, p.ProjectileSize);
    view.PaintDrawing(dot);
    view.AppendLine(TPane::Flight, FlightLine(sample, c.FlightSamples[1].X, settings.Separator));
    if (!view.AnimationDelay()) return;
  }
}

}  // namespace

void AnimateResults(TCatapult& catapult, TPictureState& picture, TAnimationView& view,
                    const TAnimationSettings& settings) {
  const TExtent e = FitResultsPicture(catapult, picture, settings);
  if (!ReplayFiring(catapult, picture, view, settings, e)) return;
  ListSummary(catapult, view, settings);
  ReplayFlight(catapult, picture, view, settings, e);
}

}  // namespace velmora
