#include "ThrowLosses.h"

#include <algorithm>
#include <cmath>

namespace velmora {
namespace {

// The two Gauss-Legendre points of [-1, 1], 1/sqrt(3) either side of the
// middle: their rule integrates a cubic exactly.
constexpr long double kGaussPoint = 0.577350269189625764509148780501957456L;

// The polynomial through the samples first .. first + count - 1, at time.
long double Interpolated(const std::vector<long double>& times,
                         const std::vector<long double>& values, size_t first, size_t count,
                         long double time) {
  long double sum = 0;
  for (size_t j = first; j < first + count; ++j) {
    long double basis = 1;
    for (size_t k = first; k < first + count; ++k)
      if (k != j) basis *= (time - times[k]) / (times[j] - times[k]);
    sum += values[j] * basis;
  }
  return sum;
}

// The catapult's model with its own mutable copy, whose accelerations the
// losses evaluate as the throw did.
TCatapult ModelOf(const TCatapult& thrown) {
  TCatapult model;
  static_cast<TCatapultModel&>(model) = thrown;
  return model;
}

}  // namespace

void TSampledQuantity::Add(long double time, long double value) {
  if (!Times.empty() && !(time > Times.back())) {
    Times.back() = time;
    Values.back() = value;
    return;
  }
  Times.push_back(time);
  Values.push_back(value);
}

// A few lines of our own: the samples are unevenly spaced at the ends (the
// release, the landing), and a library's spline would either bend to
// natural end conditions (second order there) or cost the whole table at
// every point.
long double TSampledQuantity::Integral() const {
  const size_t n = Times.size();
  const size_t count = std::min<size_t>(4, n);
  long double sum = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    const size_t first = std::min(i == 0 ? 0 : i - 1, n - count);
    const long double middle = (Times[i] + Times[i + 1]) / 2;
    const long double half = (Times[i + 1] - Times[i]) / 2;
    for (const long double point : {-kGaussPoint, kGaussPoint})
      sum += half * Interpolated(Times, Values, first, count, middle + half * point);
  }
  return sum;
}

std::optional<long double> SampledFrictionLoss(const TCatapult& thrown) {
  if (thrown.FrictionArm == 0) return std::nullopt;
  TCatapult model = ModelOf(thrown);
  TSampledQuantity power;
  for (int32_t i = 1; i <= thrown.FireCount; ++i) {
    const TFireSample& f = thrown.FireSamples[i];
    TRKState state;
    state.Time = f.Time;
    state.Pairs[0] = {f.Angle, f.AngVel};
    // The friction opposes the turning: its power is lost whichever way
    // the beam turns.
    power.Add(f.Time, std::fabs(model.FrictionTorque(state) * f.AngVel));
  }
  return power.Integral();
}

std::optional<long double> SampledDragLoss(const TCatapult& thrown, int32_t last,
                                           const std::optional<TRKState>& landing) {
  if (thrown.DragLaw != TDragLaw::Quadratic) return std::nullopt;
  TSampledQuantity power;
  auto add = [&](const TRKState& state) {
    power.Add(state.Time, thrown.QuadraticDragPower(state));
  };
  for (int32_t i = 1; i <= last; ++i) {
    const TFlightSample& f = thrown.FlightSamples[i];
    TRKState state;
    state.Time = f.Time;
    state.Pairs[0] = {f.X, f.VX};
    state.Pairs[1] = {f.Y, f.VY};
    add(state);
  }
  if (landing) add(*landing);
  return -(thrown.ProjectileMass * power.Integral());
}

}  // namespace velmora
