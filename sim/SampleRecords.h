#pragma once
// The stored states of a throw: one TFireSample per state returned while the
// beam swings, one TFlightSample per state of the free flight.

#include <cstdint>
#include <vector>

namespace velmora {

struct TFireSample {
  long double Time = 0;
  long double Angle = 0;
  long double AngVel = 0;
  long double ProjX = 0;
  long double ProjXRate = 0;
  long double ProjY = 0;
  long double ProjYRate = 0;
  long double AngVelChange = 0;
  long double ForcePtX = 0;
  long double ForcePtY = 0;
  long double SpringLength = 0;
  long double SpringAngle = 0;
  long double ForceAngle = 0;
};

struct TFlightSample {
  long double Time = 0;
  long double X = 0;
  long double VX = 0;
  long double Y = 0;
  long double VY = 0;
};

// Element 0 of the firing samples is the cocked beam; recorded samples start
// at element 1.
template <class Sample>
void SizeTo100(std::vector<Sample>& samples) {
  samples.resize(100);
}

// Advances index and returns the element to fill, lengthening the array by
// 100 elements when the index runs past its end.
template <class Sample>
Sample& AppendSample(std::vector<Sample>& samples, int32_t& index) {
  ++index;
  if (static_cast<size_t>(index) >= samples.size()) samples.resize(samples.size() + 100);
  return samples[index];
}

}  // namespace velmora
