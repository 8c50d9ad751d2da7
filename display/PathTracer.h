#pragma once
// The tracer on the results picture: the flight sample whose dot lies
// nearest the pointer, among the dots the frame shows, and what it reads:
// the time, x, the height above the ground and the speed, in the throw's
// units (the catapult's unit system, which a throw never outlives).

#include <cstdint>
#include <optional>

#include "ThrowPlayback.h"

namespace velmora {

struct TTracedSample {
  int32_t Sample = 0;  // flight sample, from 1
  TPixelPoint At;      // its dot's centre
  long double Time = 0;
  long double X = 0;       // from the pivot, as the listing has it
  long double Height = 0;  // above the ground
  long double Speed = 0;
};

// The values of flight sample j.
TTracedSample TracedSample(TThrowPlayback& playback, int32_t j);

// The sample nearest pointer among the dots frame shows; nothing in a
// firing frame, which shows none.
std::optional<TTracedSample> TraceNearest(TThrowPlayback& playback, int32_t frame,
                                          TPixelPoint pointer);

}  // namespace velmora
