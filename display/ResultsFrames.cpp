#include "ResultsFrames.h"

#include "CatapultDiagram.h"
#include "ListingLines.h"
#include "MathError.h"
#include "PixelArithmetic.h"

namespace velmora {
namespace {

// The entry diagram's extent at the current scale, anchored at the left and
// bottom edges of the image.
TIntRect AnchoredRect(const TPictureState& p, TResultsExtent e,
                      const TAnimationSettings& settings) {
  // Drops flags left by earlier work, so ToPixel reports faults of this rectangle alone. An extent
  // of 4 by 2 at 23.6 pixels per unit gives {0, 186, 94, 233} in an image 233 high.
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

}  // namespace

TResultsExtent FitResultsPicture(const TCatapult& c, TPictureState& p,
                                 const TAnimationSettings& settings) {
  ClearFpFlags();
  const TIntRect& rect = p.DiagramRect;
  TResultsExtent e;
  // A rectangle of 200 by 100 pixels at 50 pixels per unit gives an extent of 4 by 2.
  e.W = static_cast<long double>(int64_t{rect.Right} - rect.Left) / p.DrawScale;
  e.H = static_cast<long double>(int64_t{rect.Bottom} - rect.Top) / p.DrawScale;
  const long double wFit = c.FlightSamples[c.FlightCount].X + e.W;
  long double hFit = 0;
  for (int32_t i = 1; i <= c.FlightCount; ++i) {
    const long double h = c.FlightSamples[i].Y + e.H;
    if (!(hFit >= h)) hFit = h;
  }
  // With that extent, a landing at X 20 and a top at Y 5, 567 / 24 gives about 23.6 and 233 / 7
  // about 33.3; the smaller is kept so that both directions fit.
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

void ListFiringSample(const TCatapult& c, int32_t i, TAnimationView& view,
                      const TAnimationSettings& settings) {
  const TFireSample sample = c.FireSamples[i];
  view.AppendLine(TPane::Firing, FiringLine(sample, settings.Separator));
  if (DriveRow(c.Drive).Anchored) view.AppendLine(TPane::Firing, SpringLine(sample, settings.Separator));
  if (c.Added.empty()) return;
  const std::vector<TDriveState> states = AddedDriveStates(c, sample.Angle);
  for (size_t d = 0; d < states.size(); ++d)
    view.AppendLine(TPane::Firing,
                    DriveLine(static_cast<int32_t>(d) + 2, states[d], settings.Separator));
}

void DrawFiringFrame(TCatapult& c, TPictureState& p, TResultsExtent e, int32_t i,
                     TAnimationView& view, const TAnimationSettings& settings) {
  // The diagram shows the sample FireCount points at. After the last frame the count is whole
  // again, as ListSummary and the backdrop need it.
  c.FireCount = i;
  // The diagram recomputes DrawScale from this rectangle, and the next
  // frame's rectangle is sized with that value, so the picture may shrink
  // a little from frame to frame: intended, do not fix the scale once.
  p.AnimRect = AnchoredRect(p, e, settings);
  DrawIntoImage1(c, p, view, p.AnimRect, settings);
}

void ListSummary(const TCatapult& c, TAnimationView& view, const TAnimationSettings& settings) {
  view.AppendLine(TPane::Firing, "");
  view.AppendLine(TPane::Firing, SummaryLine(c.FireSamples[c.FireCount], c.ProjectileDist,
                                             settings.LengthUnit, settings.Separator));
}

TFlightOrigin ShowFlightBackdrop(TCatapult& c, TPictureState& p, TResultsExtent e,
                                 TAnimationView& view, const TAnimationSettings& settings) {
  view.ClearPane(TPane::Flight);
  TDrawing clearing;
  clearing.Brush = clWindow;
  clearing.FillImage(settings.ImageWidth, settings.ImageHeight);
  view.PaintDrawing(clearing);

  // Drawing the diagram updates the picture, so the origin below must be taken after it.
  const TPen groundPen = DrawIntoImage1(c, p, view, AnchoredRect(p, e, settings), settings);
  ClearFpFlags();
  TFlightOrigin origin;
  origin.X0 = PixelSum(int64_t{p.DiagramRect.Right} - p.DiagramRect.Left) / 2;
  // FrameLeftPt.Y is negative, below the pivot: at -1 and 20 pixels per unit in an image 233 high,
  // Y0 is 213.
  origin.Y0 = PixelSum(int64_t{ToPixel(c.FrameLeftPt.Y * p.DrawScale)} + settings.ImageHeight);

  TDrawing ground;
  ground.Pen = groundPen;
  ground.Brush = clGreen;
  // The line's middle is raised by half the pen, so its thickness stays inside the image: a pen 4
  // wide gives 231.
  const int32_t groundY = settings.ImageHeight - groundPen.Width / 2;
  ground.Line({0, groundY}, {settings.ImageWidth, groundY});
  view.PaintDrawing(ground);
  return origin;
}

void DrawFlightDot(const TCatapult& c, const TPictureState& p, TFlightOrigin origin, int32_t j,
                   TAnimationView& view) {
  const TFlightSample sample = c.FlightSamples[j];
  ClearFpFlags();
  // Pixels grow downwards, so y is subtracted: from a Y0 of 213, a sample at Y 0.5 and scale 20
  // lands at 203.
  const TPixelPoint at{ToPixel(p.DrawScale * sample.X + origin.X0),
                       PixelSum(int64_t{origin.Y0} - ToPixel(p.DrawScale * sample.Y))};
  TDrawing dot;
  dot.Pen = {clGreen, 1};
  dot.Brush = clGreen;
  DrawProjectileDot(dot, at, p.ProjectileSize);
  view.PaintDrawing(dot);
}

void ListFlightSample(const TCatapult& c, int32_t j, TAnimationView& view,
                      const TAnimationSettings& settings) {
  view.AppendLine(TPane::Flight,
                  FlightLine(c.FlightSamples[j], c.FlightSamples[1].X, settings.Separator));
}

void ShowFlightFrame(const TCatapult& c, const TPictureState& p, TFlightOrigin origin, int32_t j,
                     TAnimationView& view, const TAnimationSettings& settings) {
  DrawFlightDot(c, p, origin, j, view);
  ListFlightSample(c, j, view, settings);
}

}  // namespace velmora
