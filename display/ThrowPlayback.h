#pragma once
// A throw's replay kept so that any of its frames can be shown again as the
// animation showed it, without throwing again: the throw and the picture
// state as the animation found them, shown frame by frame through the
// animation's own pieces (ResultsFrames).
//
// Frames count from 1: the firing frames, one per stored firing sample,
// then the flight frames, one per flight sample. Frame k's picture depends
// on every frame before it (each firing frame is sized with the scale the
// one before left), so the picture state before each frame is kept once it
// has been worked out.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Catapult.h"
#include "Drawing.h"
#include "PictureState.h"
#include "ResultsAnimation.h"
#include "ResultsFrames.h"

namespace velmora {

class TThrowPlayback {
 public:
  TThrowPlayback(const TCatapult& thrown, const TPictureState& picture,
                 const TAnimationSettings& settings);

  // Fewer than the samples when a frame cannot be shown for a fault, as the
  // animation could not show it either (known once that frame was asked for).
  int32_t FrameCount() const { return Reach; }
  int32_t FiringFrames() const { return Firing; }
  bool IsFlightFrame(int32_t k) const { return k > Firing; }

  // What to paint, in turn, over Image1 holding frame shown (0: holding
  // anything) so that it holds frame k, 1 <= k <= FrameCount(). Raises
  // EMathError for a frame that cannot be shown, and FrameCount then ends
  // before it.
  std::vector<TDrawing> PictureChange(int32_t shown, int32_t k);

  // How many lines pane holds at frame k. Nothing for the flight pane
  // before the flight: it still holds what it held before the replay.
  std::optional<int32_t> PaneLines(TPane pane, int32_t k) const;
  // Line index (from 0) of pane once the replay has listed it.
  std::string PaneLine(TPane pane, int32_t index) const;
  // The lines of frame k's own sample, which are its pane's newest.
  struct TFrameLines {
    TPane Pane = TPane::Firing;
    int32_t Count = 0;
  };
  TFrameLines FrameLines(int32_t k) const;

  // The time of frame k's sample.
  long double FrameTime(int32_t k) const;

  // The centres of the flight's dots in its picture, sample 1 first, as
  // far as the frames reach.
  const std::vector<TPixelPoint>& DotCentres();
  // Where x (in length units, from the pivot) falls across the flight's
  // picture, as a dot's left edge there would; nothing without a flight
  // frame or when out of the pixels' range.
  std::optional<int32_t> FlightPixelX(long double x);

  const TCatapult& Thrown() const { return Catapult; }
  const TAnimationSettings& Settings() const { return Shown; }

 private:
  struct TFlightStart {
    TPictureState Picture;
    TFlightOrigin Origin;
    std::vector<TDrawing> Backdrop;
  };

  const TPictureState& StateBefore(int32_t i);
  const TFlightStart& FlightStart();
  std::vector<TDrawing> FramePicture(int32_t shown, int32_t k);

  TCatapult Catapult;
  TAnimationSettings Shown;
  TResultsExtent Extent;
  int32_t Firing = 0;
  int32_t Reach = 0;
  int32_t LinesPerFiring = 0;
  std::vector<std::string> Summary;
  // The picture state before each firing frame: [0] as fitted.
  std::vector<TPictureState> Before;
  std::optional<TFlightStart> Flight;
  std::vector<TPixelPoint> Centres;
};

}  // namespace velmora
