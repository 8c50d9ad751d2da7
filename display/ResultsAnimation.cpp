/*
 * Plays a throw into a view in a fixed order: the scale is fitted, the firing samples are listed
 * and drawn with a pause after each, the summary follows, then the flight. The frames are made in
 * ResultsFrames; here are the loops and the checks that stop them when a pause reports an end or a
 * sample has gone.
 */
#include "ResultsAnimation.h"

#include <vector>

#include "ResultsFrames.h"

namespace velmora {
namespace {

// A command run during a pause may have resized the arrays under the loop.
template <class Sample>
bool InReach(const std::vector<Sample>& samples, int32_t index) {
  // Slot 0 counts, so three samples numbered from 1 need a size of 4.
  return index >= 0 && static_cast<size_t>(index) < samples.size();
}

// False when the animation was ended during it.
bool ReplayFiring(TCatapult& c, TPictureState& p, TAnimationView& view,
                  const TAnimationSettings& settings, TResultsExtent e) {
  view.ClearPane(TPane::Firing);
  const int32_t n = c.FireCount;
  for (int32_t i = 1; i <= n; ++i) {
    if (!InReach(c.FireSamples, i)) return false;
    ListFiringSample(c, i, view, settings);
    view.RepaintNow();
    DrawFiringFrame(c, p, e, i, view, settings);
    if (!view.AnimationDelay()) return false;
  }
  return true;
}

void ReplayFlight(TCatapult& c, TPictureState& p, TAnimationView& view,
                  const TAnimationSettings& settings, TResultsExtent e) {
  const TFlightOrigin origin = ShowFlightBackdrop(c, p, e, view, settings);
  const int32_t count = c.FlightCount;
  for (int32_t i = 1; i <= count; ++i) {
    if (!InReach(c.FlightSamples, i)) return;
    ShowFlightFrame(c, p, origin, i, view, settings);
    if (!view.AnimationDelay()) return;
  }
}

}  // namespace

void AnimateResults(TCatapult& catapult, TPictureState& picture, TAnimationView& view,
                    const TAnimationSettings& settings) {
  // Comes before the fit and the firing frames, which overwrite the DrawScale and FireCount a view
  // may want to keep.
  view.ReplayStarts(catapult, picture, settings);
  const TResultsExtent e = FitResultsPicture(catapult, picture, settings);
  if (!ReplayFiring(catapult, picture, view, settings, e)) return;
  ListSummary(catapult, view, settings);
  ReplayFlight(catapult, picture, view, settings, e);
}

}  // namespace velmora
