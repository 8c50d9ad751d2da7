#pragma once
// The throw the model itself makes, free of the listing's sampling: the
// catapult's own accelerations integrated by an adaptive stepper, with the
// release and the landing located on the path instead of at the samples
// around them. It answers how far a catapult throws, to 1e-9, for the
// readout and the studies; the listings keep the sampled throw.

#include <optional>
#include <stop_token>
#include <vector>

#include "ModelInputs.h"
#include "ThrowSummary.h"

namespace velmora {

// What made the beam let the projectile go.
enum class TReleaseRule {
  Stopper,         // the beam reached the final angle
  SlowingDown,     // the beam stopped speeding up
  ForceAlongBeam,  // the force line came to lie along the beam
  FireTimeUp,      // none of these within "Max simulated run secs"
};

// Where the path passes a height: when, how far ahead of the pivot, and
// whether on its way up.
struct TLevelCrossing {
  long double Time = 0, X = 0;
  bool Rising = false;
};

struct TConvergedThrow {
  TReleaseRule Rule = TReleaseRule::FireTimeUp;
  // The summary's keys, the range change at doubled rates absent: this
  // throw has no rates to double.
  TThrowSummary Summary;
  // Where the projectile left the beam, ahead of the pivot.
  long double ReleaseX = 0;
  // With a height asked for, every passing of it up to the landing, in
  // their order; a path that never reaches it has none.
  std::vector<TLevelCrossing> Crossings;
};

// The converged throw of the catapult inputs describe. Raises EMathError as
// the sampled throw does.
// A stop requested on stop ends it between two steps with TStudyStopped.
TConvergedThrow ConvergedThrow(TModelInputs& inputs, std::stop_token stop = {});
// The same, with the passings of a height above the ground located as the
// landing is; the other answers are those of the throw without it.
TConvergedThrow ConvergedThrow(TModelInputs& inputs, std::stop_token stop,
                               std::optional<long double> height);

// The converged throw of the catapult inputs describe: the same summary keys
// as SummariseThrow (RangeChangeAtDoubleRate absent). Raises EMathError as
// the throw does.
TThrowSummary ConvergedSummary(TModelInputs& inputs, std::stop_token stop = {});

// Which throw a study makes of each catapult: the one the listings show,
// at the file's rates, or the converged one.
enum class TThrowKind { Specified, Converged };

// The full summary of the throw of that kind: the specified one with its
// range change at doubled rates, the converged one without. Raises
// EMathError as the throw does, and TStudyStopped once stop is requested.
TThrowSummary SummaryOf(TThrowKind kind, TModelInputs& inputs, std::stop_token stop = {});

// The throw "Fire!" makes, at the file's rates, summed up without the range
// change at doubled rates; once stop is requested it ends at its next
// sample with TStudyStopped: at the Simulator's highest rates a whole throw
// takes seconds, the steps between two samples a fraction of a millisecond.
TThrowSummary SampledSummary(TModelInputs& inputs, std::stop_token stop);

}  // namespace velmora
