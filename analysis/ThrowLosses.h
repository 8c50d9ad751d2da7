#pragma once
// What the Advanced page's options take from a sampled throw: the bearing's
// friction from the beam in the firing, the quadratic drag from the
// projectile in the flight. Each is the integral of its power over the
// samples of its run, the only states the throw keeps.

#include <optional>
#include <vector>

#include "Catapult.h"

namespace velmora {

// A quantity known at samples of time, integrated over them.
class TSampledQuantity {
 public:
  // A sample at a time not past the last one's takes its place: a run
  // hands over the instant it starts at, and a release or a landing may
  // fall on a sample's own time.
  void Add(long double time, long double value);
  // The integral from the first sample's time to the last's; 0 for fewer
  // than two samples. Each interval is integrated as the cubic through the
  // four samples around it (fewer where there are fewer), so the error
  // falls as the fourth power of the spacing.
  long double Integral() const;

 private:
  std::vector<long double> Times, Values;
};

// The work of the bearing's friction, the integral of |T omega|, from the
// cocked beam to the release sample (FireSamples[1..FireCount]); nullopt
// without friction.
std::optional<long double> SampledFrictionLoss(const TCatapult& thrown);

// The energy the quadratic drag took from the projectile, minus the
// integral of its power m (a_drag . v), over the flight samples
// FlightSamples[1..last] and then landing, if given; nullopt under the drag
// as specified.
std::optional<long double> SampledDragLoss(const TCatapult& thrown, int32_t last,
                                           const std::optional<TRKState>& landing);

}  // namespace velmora
