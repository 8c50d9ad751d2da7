#pragma once
// A picture as a list of canvas operations, in drawing order, with the pen
// and brush each was made with. The diagram and the animation compute these
// without any toolkit; the window and velmora-run decide what to paint.

#include <cstdint>
#include <vector>

#include <boost/container/small_vector.hpp>

namespace velmora {

// An RGB colour, or the window background, which is the platform's to name.
struct TColor {
  uint8_t R = 0, G = 0, B = 0;
  bool WindowBackground = false;
  friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor clWindow{0, 0, 0, true};
inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clGreen{0, 128, 0};
// The spring's ground post and the ground line under a spring catapult.
inline constexpr TColor clPostBrown{179, 105, 6};

struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TPixelPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPixelPoint&, const TPixelPoint&) = default;
};

// A shape's points. A line, a box and the frame's triangle hold theirs in
// place: the diagram is drawn again at every value a load or an edit
// changes, and allocating each of its shapes anew is most of that cost.
using TPixelPoints = boost::container::small_vector<TPixelPoint, 4>;

enum class TShapeKind {
  FillImage,  // the whole image with the brush; Points holds (0, 0) and (width, height)
  Polyline,   // with the pen, through every point in turn
  Polygon,    // filled with the brush, outlined with the pen
  Ellipse,    // in the box of two opposite corners, filled and outlined
  Rectangle,  // two opposite corners, filled and outlined
};

struct TShape {
  TShapeKind Kind = TShapeKind::Polyline;
  TPen Pen;
  TColor Brush;
  TPixelPoints Points;
};

// Records shapes the way a canvas draws them: each shape takes the pen and
// brush that are set when it is drawn, and both stay set afterwards.
struct TDrawing {
  std::vector<TShape> Shapes;
  TPen Pen;
  TColor Brush = clWindow;

  void FillImage(int32_t width, int32_t height);
  void Line(TPixelPoint from, TPixelPoint to);
  void Polyline(TPixelPoints&& points);
  void Polygon(TPixelPoints&& points);
  void Ellipse(TPixelPoint corner1, TPixelPoint corner2);
  void Rectangle(TPixelPoint corner1, TPixelPoint corner2);

 private:
  void Add(TShapeKind kind, TPixelPoints&& points);
};

}  // namespace velmora
