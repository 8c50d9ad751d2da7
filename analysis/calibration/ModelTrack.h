#pragma once
// The model's throw as a camera would film it: the projectile's position at
// every frame from the release on, for a video tool to lay over the film,
// and for checking a tracked path against what the model makes.

#include <vector>

#include "ModelInputs.h"
#include "TrackedPath.h"

namespace velmora {

// The throw of inputs as "Fire!" makes it, its flight sampled every
// 1 / frameRate s from the release (time 0) to the first sample below the
// ground or the flight's end; positions from the pivot, in the catapult's
// unit. The flight's steps are the page's "Calc steps/Return" to a frame.
// Raises EMathError as the throw does, std::invalid_argument for a frame
// rate that is not positive.
std::vector<TTrackPoint> ModelTrack(TModelInputs& inputs, long double frameRate);

}  // namespace velmora
