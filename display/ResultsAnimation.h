#pragma once
// The replay of a computed throw on the Fire! page: one scale fitted for the
// catapult and the whole flight, a diagram per firing sample with its lines
// in the firing pane, the launch summary, then a dot and a line per flight
// sample over the catapult at release.

#include <cstdint>
#include <string>

#include "Catapult.h"
#include "Drawing.h"
#include "PictureState.h"

namespace velmora {

enum class TPane { Firing, Flight };  // Memo1, Memo2

struct TAnimationSettings {
  int32_t ImageWidth = 567;  // Image1
  int32_t ImageHeight = 233;
  std::string LengthUnit = "m";
  char Separator = '.';
};

// Where the animation shows itself. Everything painted goes into Image1.
class TAnimationView {
 public:
  virtual ~TAnimationView() = default;
  virtual void ClearPane(TPane pane) = 0;
  virtual void AppendLine(TPane pane, const std::string& line) = 0;
  // The main window's pending repaint, carried out at once.
  virtual void RepaintNow() = 0;
  virtual void PaintDrawing(const TDrawing& drawing) = 0;
  // The pause after a frame, in which the window goes on handling its
  // messages. False ends the animation at once: nothing more is read or shown.
  virtual bool AnimationDelay() = 0;
  // The replay is about to begin, with the throw and the picture state as
  // it finds them: a view that can show its frames again keeps them.
  virtual void ReplayStarts(const TCatapult& thrown, const TPictureState& picture,
                            const TAnimationSettings& settings) {
    (void)thrown, (void)picture, (void)settings;
  }
};

// Replays the throw held in catapult: FireSamples[1..FireCount] and
// FlightSamples[1..FlightCount], fitted from the DrawScale and DiagramRect
// that picture holds from the latest diagram. The loop bounds are taken when
// each loop begins; the arrays, DrawScale and ProjectileSize are read afresh
// on every frame, and a frame whose sample is no longer in its array ends
// the animation.
//
// A floating-point fault raises EMathError. A flight that leaves nothing to
// fit (no height or no width) raises before anything is cleared or drawn.
//
// Precondition: FlightCount >= 1 with FlightSamples[1..FlightCount] and
// FireSamples[0..FireCount] present.
void AnimateResults(TCatapult& catapult, TPictureState& picture, TAnimationView& view,
                    const TAnimationSettings& settings);

}  // namespace velmora
