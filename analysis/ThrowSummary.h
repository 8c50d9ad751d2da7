#pragma once
// The throw answered: where and when the projectile left the beam, where it
// lands, how high it rises, where the drive's energy went and whether the
// firing column's rates are fine enough. Lengths, masses and forces are in
// the catapult's unit system; heights are above the ground, PivotHeight
// below the pivot; energies in the model's force x length.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Catapult.h"
#include "ModelInputs.h"

namespace velmora {

struct TThrowSummary {
  // The launch, as the summary line has it, unrounded.
  long double ReleaseTime = 0, ReleaseSpeed = 0, ReleaseAngleDeg = 0;

  // Where the path, integrated by the flight's own equations, reaches the
  // ground; absent when the flight ended above it.
  bool Landed = false;
  std::optional<long double> LandingTime, LandingX, Range, FlightTime, ImpactSpeed,
      ImpactAngleDeg;

  // The highest point of the path; the release point if it never rises.
  // A path still rising when the flight ended has no apex: these hold its
  // last point, and StillRising says so.
  long double ApexHeight = 0, ApexX = 0, ApexTime = 0;
  bool StillRising = false;

  // The farthest a drag-free throw at the release speed v could reach from
  // the release height h, (v/g)·√(v² + 2gh): what the range is measured
  // against. Absent without gravity, or from below the ground.
  std::optional<long double> DragFreeRange;

  long double DriveWork = 0, BeamEnergy = 0, ProjectileShare = 0;
  // The moment of inertia the beam's energy and the projectile's share were
  // worked out with, as the beam's shape counts it; no summary key.
  long double MomentOfInertia = 0;
  // What the Advanced page's options took, each present only with its
  // option on: the work of the bearing's friction from the cocked beam to
  // the release, and the energy the quadratic drag took from the projectile
  // over the flight, to the landing or the flight's end (negative where a
  // wind gave it more than the drag took). Neither is among the summary's
  // keys: a throw without options reads as it always did.
  std::optional<long double> FrictionLoss, DragLoss;
  // With weights in the firing, the work of the beam's and the projectile's
  // weights to the release: negative while they are lifted. DriveWork is
  // that of every drive, a counterweight's included.
  std::optional<long double> WeightWork;
  // How far the beam's energy at release, with what the friction took, is
  // from the drives' and weights' work, as a share of the drives'; absent
  // when the drives did no work.
  std::optional<long double> EnergyError;

  // The same throw at twice the "Return samples/sec" of both columns, minus
  // this range; absent unless both throws land.
  std::optional<long double> RangeChangeAtDoubleRate;
};

// The summary of the throw a catapult holds (FireSamples[0..FireCount],
// FlightSamples[1..FlightCount] and the model they came from), all but the
// range change, which needs a second throw. Raises EMathError for a fault,
// and std::invalid_argument for a catapult with no flight to summarise.
TThrowSummary SummariseThrow(const TCatapult& thrown);

// The launch and energy keys of a release from the beam of model (its Time,
// Angle and AngVel are read), with the friction's work up to it (nullopt
// without friction). No fault check of its own.
void SummariseRelease(const TCatapult& model, const TFireSample& release,
                      std::optional<long double> frictionLoss, TThrowSummary& summary);

// Throws the catapult inputs describe, as "Fire!" does, into catapult.
// Raises EMathError as the throw does.
void FireSilently(TModelInputs& inputs, TCatapult& catapult);

// The summary of the throw of inputs, with the range change from a second
// throw at doubled return rates (the spin values beyond their edits' range
// are taken as they are).
TThrowSummary AnalyseThrow(TModelInputs& inputs);
// The same for a throw already made of inputs into thrown.
TThrowSummary AnalyseThrow(const TCatapult& thrown, TModelInputs& inputs);
// The same, with the second throw reporting to finer as it goes (its
// SampleTaken may end it by raising).
TThrowSummary AnalyseThrow(const TCatapult& thrown, TModelInputs& inputs, TFireListener& finer);

// The drag-free range of a release at speed v, height h above the ground,
// under gravity g.
std::optional<long double> DragFreeRangeOf(long double v, long double g, long double h);

// The range as a share of the drag-free range; absent when either is.
std::optional<long double> RangeEfficiency(const TThrowSummary& summary);

// The second throw of AnalyseThrow on its own: the throw of inputs at twice
// both "Return samples/sec", summarised, reporting to finer if given; and
// the range change it makes of the first throw's summary. Both throws may
// run at once, each on its own inputs.
TThrowSummary DoubledRateSummary(TModelInputs& inputs);
TThrowSummary DoubledRateSummary(TModelInputs& inputs, TFireListener& finer);
void SetRangeChange(TThrowSummary& summary, const TThrowSummary& doubled);

// The summary's keys in their order, for every output of it.
enum class TUnitKind { None, Seconds, Degrees, Length, Speed, Energy };
struct TSummaryKey {
  std::string_view Name;
  TUnitKind Unit;
};
extern const std::vector<TSummaryKey> kSummaryKeys;

// One key's value: a number, a boolean (landed) or nothing (absent).
struct TSummaryValue {
  std::string_view Name;
  TUnitKind Unit;
  std::optional<long double> Number;
  std::optional<bool> Flag;
};
std::vector<TSummaryValue> SummaryValues(const TThrowSummary& summary);
// What the options took, "friction_loss" and "drag_loss", those present:
// the text and JSON outputs show them after the keys.
std::vector<TSummaryValue> LossValues(const TThrowSummary& summary);

// The number under a numeric key's name; nullopt when absent. Throws
// std::invalid_argument for a name that is no numeric key.
std::optional<long double> SummaryNumber(const TThrowSummary& summary, std::string_view name);
bool IsNumericSummaryKey(std::string_view name);

// The unit's name in a unit system (0 to 3): "m/sec", "Newtons*m", "deg" ...
std::string UnitText(TUnitKind unit, int32_t unitsIndex);

}  // namespace velmora
