#include "CatapultDiagram.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "MathError.h"
#include "PixelArithmetic.h"

namespace velmora {
namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr int32_t kSpringSegments = 12;

// The drives beside the first, each in its own colour.
TColor AddedDriveColor(size_t index) {
  constexpr TColor kColors[] = {{230, 120, 0}, {150, 0, 170}};
  return kColors[index % std::size(kColors)];
}

// Model frame to pixel frame: the pivot at (X0, Y0), y turned downwards.
struct TPixelMapping {
  long double Scale;
  int32_t X0;
  int32_t Y0;

  TPixelPoint operator()(const TRealPoint& p) const {
    return {PixelSum(int64_t{ToPixel(p.X * Scale)} + X0),
            PixelSum(int64_t{Y0} - ToPixel(p.Y * Scale))};
  }
};

TPixelPoint Offset(TPixelPoint p, int64_t dx, int64_t dy) {
  return {PixelSum(p.X + dx), PixelSum(p.Y + dy)};
}

TIntRect BoundingRect(std::initializer_list<TPixelPoint> points) {
  const TPixelPoint first = *points.begin();
  TIntRect rect{first.X, first.Y, first.X, first.Y};
  for (const TPixelPoint& p : points) {
    if (p.X < rect.Left) rect.Left = p.X;
    if (p.Y < rect.Top) rect.Top = p.Y;
    if (p.X > rect.Right) rect.Right = p.X;
    if (p.Y > rect.Bottom) rect.Bottom = p.Y;
  }
  return rect;
}

void SetMovingPoints(TCatapult& c, long double theta) {
  const long double PD = c.ProjectileDist;
  const long double BL = c.BeamLength;
  const long double FD = c.ForceDist;
  const long double cosT = std::cos(theta);
  const long double sinT = std::sin(theta);
  c.ProjectilePt = {cosT * (-PD), sinT * PD};
  c.BeamEndPt = {cosT * (BL - PD), sinT * (-(BL - PD))};
  c.ForcePt = {cosT * FD, sinT * (-FD)};
}

// Each candidate is checked before it is taken, and taken into DrawScale at
// once when it is the smaller: a candidate that faults leaves the least of
// those before it, as the drawing found it.
void TakeCandidate(TPictureState& p, long double candidate, bool first) {
  FpBarrier(candidate);
  CheckFpFlags();
  if (first || candidate < p.DrawScale) p.DrawScale = candidate;
}

// The largest scale at which the beam, the projectile arm, the projectile's
// highest point, the spring's fixed end and those of the drives beside it
// all fit.
void FitScale(const TCatapult& c, TPictureState& p, int32_t width, int32_t height) {
  const long double W = width;
  const long double H = height;
  TakeCandidate(p, W * 0.75L / c.BeamLength, true);
  TakeCandidate(p, W * 0.375L / c.ProjectileDist, false);
  TakeCandidate(p, H / (std::sin(c.FinalAngle) * c.ProjectileDist - c.FrameLeftPt.Y), false);
  // A fixed end at or below the ground takes no height of its own.
  if (c.FrameLeftPt.Y < c.SpringFixedPt.Y)
    TakeCandidate(p, H / (c.SpringFixedPt.Y - c.FrameLeftPt.Y), false);
  for (const TAddedDrive& a : c.Added)
    if (DriveRow(a.Kind).Anchored && c.FrameLeftPt.Y < a.FixedY)
      TakeCandidate(p, H / (a.FixedY - c.FrameLeftPt.Y), false);
  if (p.DrawScale < 0.1L) p.DrawScale = 0.1L;
}

void SetPenWidths(TPictureState& p, int32_t width) {
  const bool small = width <= 100;
  p.BeamPenWidth = small ? 2 : 6;
  p.FramePenWidth = small ? 1 : 3;
}

// A lead-in leg along the axis, legs at +45 and -45 degrees to it, a half
// leg, and a straight run to the end. Length, legs and position are 32-bit
// floats, rounded at every store: the zigzag's corners depend on it. The
// squares are summed in 80 bits, so a fixed end far off the image cannot
// wrap them round to a wrong or negative length.
void DrawSpring(TDrawing& drawing, TPixelPoint from, TPixelPoint to, int32_t segments) {
  const int64_t dx = int64_t{to.X} - from.X;
  const int64_t dy = int64_t{to.Y} - from.Y;
  const long double squares =
      static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy;
  const float L = static_cast<float>(std::sqrt(squares));
  if (L == 0) return;
  const float ux = static_cast<float>(dx / static_cast<long double>(L));
  const float uy = static_cast<float>(dy / static_cast<long double>(L));
  const float a = static_cast<float>(
      std::atan2(static_cast<long double>(dy), static_cast<long double>(dx)));
  const float d = static_cast<float>(static_cast<long double>(L) / segments);

  const long double leg = d;
  float x = static_cast<float>(from.X + int64_t{ToPixel(leg * ux)});
  float y = static_cast<float>(from.Y + int64_t{ToPixel(leg * uy)});
  TPixelPoints points;
  points.reserve(2 + 2 * (segments / 2) + 2);
  points.push_back(from);
  points.push_back({ToPixel(x), ToPixel(y)});
  auto step = [&](long double byX, long double byY) {
    x = static_cast<float>(x + byX);
    y = static_cast<float>(y + byY);
    points.push_back({ToPixel(x), ToPixel(y)});
  };

  const float ax = static_cast<float>(std::cos(a + kPi / 4) * leg);
  const float ay = static_cast<float>(std::sin(a + kPi / 4) * leg);
  const float bx = static_cast<float>(std::cos(a - kPi / 4) * leg);
  const float by = static_cast<float>(std::sin(a - kPi / 4) * leg);
  for (int32_t i = 0; i < segments / 2; ++i) {
    step(ax, ay);
    step(bx, by);
  }
  step(static_cast<long double>(ax) / 2, static_cast<long double>(ay) / 2);
  points.push_back(to);
  drawing.Polyline(std::move(points));
}

// One mark of a rotational force: from the force point, at the given angle
// in pixel space, turned over when the force sits left of the pivot.
TPixelPoint ForceMarkEnd(TPixelPoint fo, int32_t g, long double angle, int32_t length) {
  return Offset(fo, int64_t{g} * ToPixel(std::cos(angle) * length),
                int64_t{g} * ToPixel(std::sin(angle) * length));
}

void DrawForceMarks(TDrawing& drawing, const TCatapult& c, const TPixelMapping& map,
                    long double theta) {
  const long double s = map.Scale;
  const int32_t r1 = ToPixel(c.BeamLength / 4 * s);
  const int32_t r2 = ToPixel(c.BeamLength / 8 * s);
  const int32_t g = c.ForceDist >= 0 ? 1 : -1;
  const TPixelPoint fo = map(c.ForcePt);
  drawing.Line(fo, ForceMarkEnd(fo, g, theta - kPi / 2, r1));
  drawing.Line(fo, ForceMarkEnd(fo, g, theta - kPi / 3, r2));
  drawing.Line(fo, ForceMarkEnd(fo, g, theta - 2 * kPi / 3, r2));
}

void DrawSpringDrive(TDrawing& drawing, const TCatapult& c, const TPictureState& p,
                     const TPixelMapping& map, int32_t imageHeight) {
  drawing.Pen = {clBlack, 1};
  const TPixelPoint sf = map(c.SpringFixedPt);
  DrawSpring(drawing, map(c.ForcePt), sf, kSpringSegments);
  // The post carries the fixed end down to the ground.
  drawing.Pen = {clPostBrown, p.FramePenWidth};
  drawing.Line(Offset(sf, 0, -3), {sf.X, imageHeight});
}

// Where the point at dist along the beam is at the beam's angle.
TRealPoint BeamPoint(long double dist, long double theta) {
  return {std::cos(theta) * dist, std::sin(theta) * -dist};
}

// A drive's line from the beam to its fixed end, and the post under the end.
void DrawAnchoredLine(TDrawing& drawing, const TAddedDrive& a, TColor color,
                      const TPictureState& p, const TPixelMapping& map, long double theta,
                      int32_t imageHeight) {
  const TPixelPoint from = map(BeamPoint(a.Dist, theta));
  const TPixelPoint fixed = map({a.FixedX, a.FixedY});
  drawing.Pen = {color, 2};
  if (a.Kind == TDriveKind::Spring)
    DrawSpring(drawing, from, fixed, kSpringSegments);
  else
    drawing.Line(from, fixed);
  drawing.Pen = {clPostBrown, p.FramePenWidth};
  drawing.Line(Offset(fixed, 0, -3), {fixed.X, imageHeight});
}

// A box on the beam, as wide as three beams are thick.
void DrawCounterweight(TDrawing& drawing, const TAddedDrive& a, TColor color,
                       const TPictureState& p, const TPixelMapping& map, long double theta) {
  const TPixelPoint at = map(BeamPoint(a.Dist, theta));
  const int32_t half = (3 * p.BeamPenWidth) / 2;
  drawing.Pen = {clBlack, 1};
  drawing.Brush = color;
  drawing.Rectangle(Offset(at, -half, -half), Offset(at, half, half));
}

// A twisted bundle: a ring round the pivot, clear of the pivot's dot.
void DrawTorsionBundle(TDrawing& drawing, TColor color, const TPictureState& p,
                       const TPixelMapping& map) {
  constexpr int32_t kRingPoints = 16;
  const TPixelPoint pv = map({0, 0});
  const long double r = 3 * p.FramePenWidth;
  TPixelPoints ring;
  for (int32_t i = 0; i <= kRingPoints; ++i) {
    const long double a = 2 * kPi * i / kRingPoints;
    ring.push_back(Offset(pv, ToPixel(std::cos(a) * r), ToPixel(std::sin(a) * r)));
  }
  drawing.Pen = {color, 2};
  drawing.Polyline(std::move(ring));
}

// A rotational force beside the first: its marks at its own force point.
void DrawAddedForce(TDrawing& drawing, const TCatapult& c, const TAddedDrive& a, TColor color,
                    const TPixelMapping& map, long double theta) {
  const int32_t r1 = ToPixel(c.BeamLength / 4 * map.Scale);
  const int32_t r2 = ToPixel(c.BeamLength / 8 * map.Scale);
  const int32_t g = a.Dist >= 0 ? 1 : -1;
  const TPixelPoint fo = map(BeamPoint(a.Dist, theta));
  drawing.Pen = {color, 1};
  drawing.Line(fo, ForceMarkEnd(fo, g, theta - kPi / 2, r1));
  drawing.Line(fo, ForceMarkEnd(fo, g, theta - kPi / 3, r2));
  drawing.Line(fo, ForceMarkEnd(fo, g, theta - 2 * kPi / 3, r2));
}

void DrawAddedDrive(TDrawing& drawing, const TCatapult& c, const TAddedDrive& a, TColor color,
                    const TPictureState& p, const TPixelMapping& map, long double theta,
                    int32_t imageHeight) {
  switch (a.Kind) {
    case TDriveKind::Spring:
    case TDriveKind::Elastic:
      DrawAnchoredLine(drawing, a, color, p, map, theta, imageHeight);
      return;
    case TDriveKind::Counterweight: DrawCounterweight(drawing, a, color, p, map, theta); return;
    case TDriveKind::TorqueTable: DrawTorsionBundle(drawing, color, p, map); return;
    case TDriveKind::Rotational: DrawAddedForce(drawing, c, a, color, map, theta); return;
  }
}

void DrawParts(TDrawing& drawing, const TCatapult& c, TPictureState& p, const TPixelMapping& map,
               long double theta, int32_t imageHeight) {
  drawing.Pen = {clBlue, p.BeamPenWidth};
  drawing.Line(map(c.ProjectilePt), map(c.BeamEndPt));

  drawing.Pen = {clBlack, p.FramePenWidth};
  drawing.Brush = clRed;
  drawing.Polygon({map(c.FrameLeftPt), map(c.FrameTopPt), map(c.FrameRightPt)});

  drawing.Pen = {clBlack, 1};
  drawing.Brush = clBlack;
  const TPixelPoint pv = map(c.PivotPt);
  const int32_t f = p.FramePenWidth;
  drawing.Ellipse(Offset(pv, -f, -f), Offset(pv, f, f));

  p.ProjectileSize = (3 * p.BeamPenWidth) / 2;
  const int32_t size = p.ProjectileSize;
  drawing.Pen = {clGreen, 1};
  drawing.Brush = clGreen;
  DrawProjectileDot(drawing, map(c.ProjectilePt), size);

  // The stopper stands three quarters of the way out to where the
  // projectile end is at the final angle.
  drawing.Pen = {clRed, 1};
  drawing.Brush = clRed;
  const long double k = map.Scale * 3 * c.ProjectileDist / 4;
  const TPixelPoint corner = Offset(pv, -int64_t{ToPixel(std::cos(c.FinalAngle) * k)},
                                    -int64_t{ToPixel(std::sin(c.FinalAngle) * k)});
  drawing.Rectangle(corner, Offset(corner, 8, 8));

  if (DriveRow(c.Drive).Anchored)
    DrawSpringDrive(drawing, c, p, map, imageHeight);
  else
    DrawForceMarks(drawing, c, map, theta);
  // The animation's ground line reuses the first drive's pen and brush.
  const TPen pen = drawing.Pen;
  const TColor brush = drawing.Brush;
  for (size_t i = 0; i < c.Added.size(); ++i)
    DrawAddedDrive(drawing, c, c.Added[i], AddedDriveColor(i), p, map, theta, imageHeight);
  drawing.Pen = pen;
  drawing.Brush = brush;
}

}  // namespace

void DrawProjectileDot(TDrawing& drawing, TPixelPoint at, int32_t size) {
  drawing.Ellipse(Offset(at, 0, -(size / 4)), Offset(at, size, -((5 * size) / 4)));
}

void DrawCatapult(TCatapult& catapult, TPictureState& picture, const TDiagramTarget& target,
                  TDrawing& drawing) {
  ClearFpFlags();
  const long double theta = catapult.FireSamples[catapult.FireCount].Angle;
  picture.DiagramRect = target.Rect;
  SetMovingPoints(catapult, theta);

  const TIntRect& rect = target.Rect;
  const int32_t width = PixelSum(int64_t{rect.Right} - rect.Left);
  const int32_t height = PixelSum(int64_t{rect.Bottom} - rect.Top);
  FitScale(catapult, picture, width, height);
  SetPenWidths(picture, width);

  drawing.Brush = clWindow;
  drawing.FillImage(target.ImageWidth, target.ImageHeight);

  // The ground falls on the row just below the image's last row.
  const long double s = picture.DrawScale;
  const TPixelMapping map{
      s, width / 2, PixelSum(int64_t{target.ImageHeight} + ToPixel(catapult.FrameLeftPt.Y * s))};
  DrawParts(drawing, catapult, picture, map, theta, target.ImageHeight);

  if (target.IsImage2)
    picture.DiagramRect = BoundingRect({{0, 0}, {target.ImageWidth, target.ImageHeight}});
}

}  // namespace velmora
