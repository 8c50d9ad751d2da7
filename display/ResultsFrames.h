#pragma once
// The results animation's frames one piece at a time, each showing itself
// into a view as the animation does: the animation plays them in order with
// a pause after each, and playback shows any of them again from the same
// pieces, so a frame shown twice is the same frame.

#include <cstdint>

#include "Catapult.h"
#include "PictureState.h"
#include "ResultsAnimation.h"

namespace velmora {

// The entry diagram's size in length units, which every frame's picture is
// fitted to.
struct TResultsExtent {
  long double W = 0;
  long double H = 0;
};

// The pivot's pixel in the flight's picture, where the flight's dots are
// placed from.
struct TFlightOrigin {
  int32_t X0 = 0;
  int32_t Y0 = 0;
};

// One scale for the catapult beside the whole flight, wide enough for the
// landing point and high enough for the highest point: writes DrawScale.
// Raises EMathError before writing anything when there is nothing to fit.
TResultsExtent FitResultsPicture(const TCatapult& c, TPictureState& p,
                                 const TAnimationSettings& settings);

// Firing sample i's lines in the firing pane.
void ListFiringSample(const TCatapult& c, int32_t i, TAnimationView& view,
                      const TAnimationSettings& settings);

// Firing frame i's picture: the catapult at that sample, fitted to the
// extent at the scale the frame before left. Sets FireCount to i, and
// AnimRect, DrawScale and the diagram's state of the picture.
void DrawFiringFrame(TCatapult& c, TPictureState& p, TResultsExtent e, int32_t i,
                     TAnimationView& view, const TAnimationSettings& settings);

// The empty line and the launch summary that close the firing listing.
void ListSummary(const TCatapult& c, TAnimationView& view, const TAnimationSettings& settings);

// The flight's start: its pane cleared, Image1 cleared, the catapult at
// release (FireSamples[FireCount]) and the ground.
TFlightOrigin ShowFlightBackdrop(TCatapult& c, TPictureState& p, TResultsExtent e,
                                 TAnimationView& view, const TAnimationSettings& settings);

// Flight sample j's dot on the trail, and its line in the flight pane.
void DrawFlightDot(const TCatapult& c, const TPictureState& p, TFlightOrigin origin, int32_t j,
                   TAnimationView& view);
void ListFlightSample(const TCatapult& c, int32_t j, TAnimationView& view,
                      const TAnimationSettings& settings);

// Flight frame j: the dot, then the line.
void ShowFlightFrame(const TCatapult& c, const TPictureState& p, TFlightOrigin origin, int32_t j,
                     TAnimationView& view, const TAnimationSettings& settings);

}  // namespace velmora
