#include "ModelTrack.h"

#include <cmath>
#include <stdexcept>

#include "Catapult.h"
#include "MathError.h"
#include "ThrowSummary.h"

namespace velmora {

std::vector<TTrackPoint> ModelTrack(TModelInputs& inputs, long double frameRate) {
  if (!(frameRate > 0 && std::isfinite(frameRate)))
    throw std::invalid_argument("a frame rate is a number of frames a second above 0");
  TCatapult c;
  FireSilently(inputs, c);
  if (c.FlightCount < 1) throw std::invalid_argument("the throw has no flight to film");
  // The flight again from the release, at the film's frames.
  const TFireSample& release = c.FireSamples[c.FireCount];
  TRKState start{};
  start.Time = release.Time;
  long double sinL, cosL;
  sincosl(c.LaunchAngle, &sinL, &cosL);
  start.Pairs[0] = {release.ProjX, cosL * c.LaunchSpeed};
  start.Pairs[1] = {release.ProjY, sinL * c.LaunchSpeed};
  const long double frame = 1 / frameRate;
  c.RKResult = 0;
  c.FlightCount = 0;
  SizeTo100(c.FlightSamples);
  c.EquationCount = 2;
  c.StartTime = start.Time;
  c.StopTime = start.Time + inputs.SpinValue(TSpin::Maxsecs2);
  ClearFpFlags();
  c.Fly(start, c.StartTime, c.StopTime, frame, frame / inputs.SpinValue(TSpin::CalcSPRet2));
  CheckFpFlags();
  std::vector<TTrackPoint> points;
  for (int32_t i = 1; i <= c.FlightCount; ++i) {
    const TFlightSample& s = c.FlightSamples[i];
    if (s.Y < -c.PivotHeight) break;
    points.push_back({s.Time - release.Time, s.X, s.Y, 0});
  }
  return points;
}

}  // namespace velmora
