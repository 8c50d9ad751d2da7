/*
 * Finds the flight dot nearest the pointer by scanning the centres the playback has cached, then
 * reads that sample's values from the kept throw. Sample j, counted from 1, pairs with
 * DotCentres()[j - 1].
 */
#include "PathTracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

TTracedSample TracedSample(TThrowPlayback& playback, int32_t j) {
  const TCatapult& c = playback.Thrown();
  const TFlightSample& s = c.FlightSamples[j];
  // The ground lies at the frame's foot, PivotHeight below the pivot.
  return {j, playback.DotCentres()[j - 1], s.Time, s.X, s.Y - c.FrameLeftPt.Y,
          std::sqrt(s.VX * s.VX + s.VY * s.VY)};
}

std::optional<TTracedSample> TraceNearest(TThrowPlayback& playback, int32_t frame,
                                          TPixelPoint pointer) {
  if (!playback.IsFlightFrame(frame)) return std::nullopt;
  const std::vector<TPixelPoint>& centres = playback.DotCentres();
  // With 20 firing frames, frame 23 shows dots 1 to 3, or fewer when a fault cut the centres
  // short.
  const int32_t shown =
      std::min<int32_t>(frame - playback.FiringFrames(), static_cast<int32_t>(centres.size()));
  int32_t nearest = 0;
  long double best = std::numeric_limits<long double>::infinity();
  for (int32_t j = 1; j <= shown; ++j) {
    const long double dx = static_cast<long double>(centres[j - 1].X) - pointer.X;
    const long double dy = static_cast<long double>(centres[j - 1].Y) - pointer.Y;
    const long double distance = dx * dx + dy * dy;
    // The strict comparison gives a tie to the earlier sample.
    if (distance < best) {
      best = distance;
      nearest = j;
    }
  }
  if (nearest == 0) return std::nullopt;
  return TracedSample(playback, nearest);
}

}  // namespace velmora
