#include "ThrowSummary.h"

#include <array>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>

#include "MathError.h"
#include "ThrowLosses.h"
#include "Units.h"

namespace velmora {
namespace {

// As the summary line turns radians into degrees.
long double Deg(long double radians) {
  return radians / std::numbers::pi_v<long double> * 180;
}

// A throw's listener that keeps nothing: the samples are all we read.
class TNoListener final : public TFireListener {
 public:
  void AddFiringLine(const std::string&) override {}
  void AddFlightLine(const std::string&) override {}
  void AnimateResults() override {}
};

// The flight's equations, integrated by RungeKutta4 exactly as the flight
// run integrates them: the catapult's own accelerations, and the run's step
// length. The equations do not depend on time, so every step is one run
// from 0 to its length, which makes that length exact; the time is summed
// beside it as the run sums it.
class TFlightPath {
 public:
  explicit TFlightPath(const TCatapult& thrown) {
    // Every value of the model the flight's equations may read.
    static_cast<TCatapultModel&>(Equations) = thrown;
    Derivs[0] = BindDeriv<&TCatapult::FlightAccelX>(&Equations);
    Derivs[1] = BindDeriv<&TCatapult::FlightAccelY>(&Equations);
    const long double span = thrown.StopTime - thrown.StartTime;
    const long double steps = std::nearbyint(std::fabs(span) / thrown.CalcInterval);
    StepLength = span / steps;
    StepsPerSample = static_cast<int32_t>(
        std::fmin(std::ceil(thrown.ReturnInterval / thrown.CalcInterval), 1e6L));
  }
  TFlightPath(const TFlightPath&) = delete;
  TFlightPath& operator=(const TFlightPath&) = delete;

  // The state one step of length h (> 0) after from.
  TRKState Step(const TRKState& from, long double h) const {
    TRKState start = from;
    start.Time = 0;
    TStepEnd end;
    uint8_t result = 0;
    RungeKutta4(start, result, 2, 0, h, h, h, Derivs, BindSample<&TStepEnd::Take>(&end));
    end.State.Time = from.Time + h;
    return end.State;
  }

  // Where g, not negative at from, first falls below zero (or to zero, with
  // atZero) along the path: the run's steps from from up to the one that
  // crosses, then the root of g over that step's length, to 1e-13 s.
  template <class G>
  TRKState Event(TRKState from, G g, bool atZero) const {
    auto past = [&](const TRKState& s) { return atZero ? g(s) <= 0 : g(s) < 0; };
    // The next sample is past the event, so it lies within a sample's steps;
    // a few more allow for the run's sampling count.
    for (int32_t i = 0; i < StepsPerSample + 2; ++i) {
      const TRKState next = Step(from, StepLength);
      if (past(next)) break;
      from = next;
    }
    const long double g0 = g(from);
    if (g0 == 0) return from;
    auto along = [&](long double h) { return h == 0 ? g0 : g(Step(from, h)); };
    const long double gEnd = along(StepLength);
    if (!(gEnd <= 0)) return from;  // no crossing within reach: the nearest state
    boost::uintmax_t iterations = 200;
    const auto [a, b] = boost::math::tools::toms748_solve(
        along, 0.0L, StepLength, g0, gEnd,
        [](long double lo, long double hi) { return hi - lo <= 1e-13L; }, iterations);
    const long double h = (a + b) / 2;
    return h == 0 ? from : Step(from, h);
  }

 private:
  struct TStepEnd {
    TRKState State;
    int Calls = 0;
    bool Take(const TRKState& s) {
      State = s;
      return ++Calls < 2;  // the first is the start itself
    }
  };

  mutable TCatapult Equations;
  TDerivTable Derivs{};
  long double StepLength = 0;
  int32_t StepsPerSample = 1;
};

TRKState StateOf(const TFlightSample& s) {
  TRKState state;
  state.Time = s.Time;
  state.Pairs[0] = {s.X, s.VX};
  state.Pairs[1] = {s.Y, s.VY};
  return state;
}

// The drive's work from the cocked beam to the release, as its kind counts
// it.
long double DriveWorkOf(const TCatapult& c, long double releaseAngle) {
  const bool anchored = DriveRow(c.Drive).Anchored;
  const TDriveValues<long double> d = c.DriveValues(anchored ? 0 : std::sin(c.ForceAngle));
  const long double first = WithDriveOf(
      c.Drive, [&](auto drive) { return drive.Work(d, c.InitialAngle, releaseAngle); });
  if (c.Added.empty()) return first;
  return first + c.BeamDrive<long double>(0).AddedWork(c.InitialAngle, releaseAngle);
}

}  // namespace

void SummariseRelease(const TCatapult& c, const TFireSample& release,
                      std::optional<long double> frictionLoss, TThrowSummary& s) {
  s.ReleaseTime = release.Time;
  s.ReleaseSpeed = release.AngVel * c.ProjectileDist;
  s.ReleaseAngleDeg = 90 - Deg(release.Angle);

  // The uniform beam's moment of inertia counts the projectile at a third
  // of m r², the other shapes at m r²: its energy figures are those its own
  // dynamics conserve.
  s.BeamEnergy = c.MomentOfInertia * (release.AngVel * release.AngVel) / 2;
  s.ProjectileShare = c.ProjectileInertia / c.MomentOfInertia;
  s.MomentOfInertia = c.MomentOfInertia;
  s.DriveWork = DriveWorkOf(c, release.Angle);
  s.FrictionLoss = frictionLoss;
  if (c.Weights) s.WeightWork = c.BeamDrive<long double>(0).WeightWork(c.InitialAngle, release.Angle);
  if (s.DriveWork == 0) return;
  // What the bearing took is no error: the beam holds the rest.
  const long double given = s.WeightWork ? s.DriveWork + *s.WeightWork : s.DriveWork;
  if (frictionLoss)
    s.EnergyError = ((s.BeamEnergy + *frictionLoss) - given) / s.DriveWork;
  else
    s.EnergyError = (s.BeamEnergy - given) / s.DriveWork;
}

namespace {

void SummariseFlight(const TCatapult& c, TThrowSummary& s) {
  const TFlightPath path(c);
  const std::vector<TFlightSample>& f = c.FlightSamples;
  const int32_t count = c.FlightCount;
  const long double ground = -c.PivotHeight;

  s.Landed = f[count].Y < ground;
  if (s.Landed) {
    // The last sample is the first below the ground.
    const TRKState landing =
        count == 1 ? StateOf(f[1])
                   : path.Event(StateOf(f[count - 1]),
                                [&](const TRKState& st) { return st.Pairs[1].Value - ground; },
                                false);
    s.DragLoss = SampledDragLoss(c, count - 1, landing);
    const long double vx = landing.Pairs[0].Rate, vy = landing.Pairs[1].Rate;
    s.LandingTime = landing.Time;
    s.LandingX = landing.Pairs[0].Value;
    s.Range = *s.LandingX - f[1].X;
    s.FlightTime = landing.Time - f[1].Time;
    s.ImpactSpeed = std::sqrt(vx * vx + vy * vy);
    s.ImpactAngleDeg = Deg(std::atan2(-vy, std::fabs(vx)));
  } else {
    s.DragLoss = SampledDragLoss(c, count, std::nullopt);
  }

  int32_t firstFalling = 1;
  while (firstFalling <= count && f[firstFalling].VY > 0) ++firstFalling;
  TRKState apex;
  if (firstFalling == 1)
    apex = StateOf(f[1]);
  else if (firstFalling > count) {
    apex = StateOf(f[count]);
    s.StillRising = true;
  } else
    apex = path.Event(StateOf(f[firstFalling - 1]),
                      [](const TRKState& st) { return st.Pairs[1].Rate; }, true);
  s.ApexHeight = apex.Pairs[1].Value - ground;
  s.ApexX = apex.Pairs[0].Value;
  s.ApexTime = apex.Time;

  s.DragFreeRange = DragFreeRangeOf(s.ReleaseSpeed, c.Gravity, f[1].Y - ground);
}

// The Setup page with both "Return samples/sec" doubled.
class TDoubledRates final : public TModelInputs {
 public:
  explicit TDoubledRates(TModelInputs& inputs) : Inputs(inputs) {}
  long double EntryValue(TEntry entry) override { return Inputs.EntryValue(entry); }
  int32_t SpinValue(TSpin spin) override {
    const int32_t value = Inputs.SpinValue(spin);
    return spin == TSpin::ReturnSPS || spin == TSpin::ReturnSPS2 ? 2 * value : value;
  }
  bool SpringDrive() override { return Inputs.SpringDrive(); }
  TDragLaw DragLaw() override { return Inputs.DragLaw(); }
  TBeamShape BeamShape() override { return Inputs.BeamShape(); }
  std::vector<TAddedDrive> AddedDrives() override { return Inputs.AddedDrives(); }
  bool FiringWeights() override { return Inputs.FiringWeights(); }

 private:
  TModelInputs& Inputs;
};

}  // namespace

TThrowSummary SummariseThrow(const TCatapult& thrown) {
  if (thrown.FlightCount < 1 || static_cast<size_t>(thrown.FlightCount) >= thrown.FlightSamples.size() ||
      thrown.FireCount < 0 || static_cast<size_t>(thrown.FireCount) >= thrown.FireSamples.size())
    throw std::invalid_argument("the catapult holds no flight");
  ClearFpFlags();
  TThrowSummary s;
  SummariseRelease(thrown, thrown.FireSamples[thrown.FireCount], SampledFrictionLoss(thrown), s);
  SummariseFlight(thrown, s);
  FpBarrier(s);
  CheckFpFlags();
  return s;
}

void FireSilently(TModelInputs& inputs, TCatapult& catapult) {
  TNoListener listener;
  catapult.Fire(inputs, listener);
}

TThrowSummary AnalyseThrow(const TCatapult& thrown, TModelInputs& inputs) {
  TNoListener quiet;
  return AnalyseThrow(thrown, inputs, quiet);
}

TThrowSummary DoubledRateSummary(TModelInputs& inputs, TFireListener& finer) {
  TDoubledRates doubled(inputs);
  TCatapult finerThrow;
  finerThrow.Fire(doubled, finer);
  return SummariseThrow(finerThrow);
}

TThrowSummary DoubledRateSummary(TModelInputs& inputs) {
  TNoListener quiet;
  return DoubledRateSummary(inputs, quiet);
}

void SetRangeChange(TThrowSummary& s, const TThrowSummary& fine) {
  if (s.Range && fine.Range) {
    ClearFpFlags();
    long double change = *fine.Range - *s.Range;
    FpBarrier(change);
    CheckFpFlags();
    s.RangeChangeAtDoubleRate = change;
  }
}

TThrowSummary AnalyseThrow(const TCatapult& thrown, TModelInputs& inputs, TFireListener& finer) {
  TThrowSummary s = SummariseThrow(thrown);
  SetRangeChange(s, DoubledRateSummary(inputs, finer));
  return s;
}

TThrowSummary AnalyseThrow(TModelInputs& inputs) {
  TCatapult thrown;
  FireSilently(inputs, thrown);
  return AnalyseThrow(thrown, inputs);
}

std::optional<long double> DragFreeRangeOf(long double v, long double g, long double h) {
  const long double reach = v * v + 2 * g * h;
  if (g > 0 && reach >= 0) return v / g * std::sqrt(reach);
  return std::nullopt;
}

std::optional<long double> RangeEfficiency(const TThrowSummary& s) {
  if (!s.Range || !s.DragFreeRange || *s.DragFreeRange == 0) return std::nullopt;
  return *s.Range / *s.DragFreeRange;
}

const std::vector<TSummaryKey> kSummaryKeys = {
    {"release_time", TUnitKind::Seconds},
    {"release_speed", TUnitKind::Speed},
    {"release_angle_deg", TUnitKind::Degrees},
    {"landed", TUnitKind::None},
    {"landing_time", TUnitKind::Seconds},
    {"landing_x", TUnitKind::Length},
    {"range", TUnitKind::Length},
    {"flight_time", TUnitKind::Seconds},
    {"impact_speed", TUnitKind::Speed},
    {"impact_angle_deg", TUnitKind::Degrees},
    {"apex_height", TUnitKind::Length},
    {"apex_x", TUnitKind::Length},
    {"apex_time", TUnitKind::Seconds},
    {"drive_work", TUnitKind::Energy},
    {"beam_energy", TUnitKind::Energy},
    {"projectile_share", TUnitKind::None},
    {"energy_error", TUnitKind::None},
    {"range_change_at_double_rate", TUnitKind::Length},
};

namespace {

// The summary's numbers in the keys' order, "landed" none: a study asks
// for one of them of every throw, so they are gathered on the stack.
using TSummaryNumbers = std::array<std::optional<long double>, 18>;
TSummaryNumbers SummaryNumbers(const TThrowSummary& s) {
  return {
      s.ReleaseTime, s.ReleaseSpeed, s.ReleaseAngleDeg, std::nullopt, s.LandingTime,
      s.LandingX, s.Range, s.FlightTime, s.ImpactSpeed, s.ImpactAngleDeg, s.ApexHeight,
      s.ApexX, s.ApexTime, s.DriveWork, s.BeamEnergy, s.ProjectileShare, s.EnergyError,
      s.RangeChangeAtDoubleRate,
  };
}

}  // namespace

std::vector<TSummaryValue> SummaryValues(const TThrowSummary& s) {
  const TSummaryNumbers numbers = SummaryNumbers(s);
  std::vector<TSummaryValue> values;
  for (size_t i = 0; i < kSummaryKeys.size(); ++i) {
    TSummaryValue v{kSummaryKeys[i].Name, kSummaryKeys[i].Unit, numbers[i], std::nullopt};
    if (v.Name == "landed") v.Flag = s.Landed;
    values.push_back(v);
  }
  return values;
}

std::vector<TSummaryValue> LossValues(const TThrowSummary& s) {
  std::vector<TSummaryValue> values;
  if (s.FrictionLoss)
    values.push_back({"friction_loss", TUnitKind::Energy, s.FrictionLoss, std::nullopt});
  if (s.DragLoss) values.push_back({"drag_loss", TUnitKind::Energy, s.DragLoss, std::nullopt});
  return values;
}

bool IsNumericSummaryKey(std::string_view name) {
  for (const TSummaryKey& k : kSummaryKeys)
    if (k.Name == name) return name != "landed";
  return false;
}

std::optional<long double> SummaryNumber(const TThrowSummary& summary, std::string_view name) {
  if (!IsNumericSummaryKey(name))
    throw std::invalid_argument("no numeric summary key " + std::string(name));
  for (size_t i = 0; i < kSummaryKeys.size(); ++i)
    if (kSummaryKeys[i].Name == name) return SummaryNumbers(summary)[i];
  return std::nullopt;
}

std::string UnitText(TUnitKind unit, int32_t unitsIndex) {
  const TUnitNames& names = UnitNames(unitsIndex);
  const std::string length(names.LengthUnit), force(names.ForceUnit);
  switch (unit) {
    case TUnitKind::Seconds: return "s";
    case TUnitKind::Degrees: return "deg";
    case TUnitKind::Length: return length;
    case TUnitKind::Speed: return length + "/sec";
    case TUnitKind::Energy: return force + "*" + length;
    case TUnitKind::None: break;
  }
  return "";
}

}  // namespace velmora
