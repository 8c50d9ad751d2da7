#pragma once
// What the latest drawing of the catapult settled: its scale, its
// rectangle, its pens and the projectile's size, and the rectangle of the
// animation's latest firing frame. The diagram writes it; the animation
// reads it to put the flight in the same frame as the catapult, and "Cock
// it" draws into AnimRect again.

#include <cstdint>

namespace velmora {

// Pixel rectangle; only Right - Left and Bottom - Top matter to a drawing.
struct TIntRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TIntRect&, const TIntRect&) = default;
};

struct TPictureState {
  long double DrawScale = 0;  // pixels per length unit
  TIntRect DiagramRect{};
  int32_t ProjectileSize = 0;  // the projectile dot's diameter
  int32_t BeamPenWidth = 0;
  int32_t FramePenWidth = 0;  // also the pivot dot's radius and the post's width
  TIntRect AnimRect{};
};

}  // namespace velmora
