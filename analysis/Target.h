#pragma once
// A target as an event sets it, and how one throw meets it: its distance
// taped from a mark on the floor (the release point, the pivot, or a line
// some way ahead of the pivot), at a height (an elevated target, a box's
// opening) passed on the way down or up, off to one side (the catapult
// turned to face it, so the throw goes along the line to it), and under a
// ceiling. Distances are in the catapult's length unit.

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "ConvergedThrow.h"
#include "ModelInputs.h"
#include "ThrowSummary.h"

namespace velmora {

// Where a target's distance is taped from.
enum class TTargetMark {
  ReleasePoint,  // where the projectile leaves the beam: moves with the setting
  Pivot,         // the beam's axle, under it on the floor
  Line,          // a line MarkDistance ahead of the pivot (the frame's front edge, a tape)
};

struct TTargetForm {
  TTargetMark From = TTargetMark::ReleasePoint;
  long double MarkDistance = 0;  // of a Line, ahead of the pivot
  // The height above the ground the path meets the target at: on its way
  // down, or up with Rising. Absent (or 0 on the way down): the ground.
  std::optional<long double> Height;
  bool Rising = false;
  // How far to one side the target stands; the catapult is turned about
  // its pivot to face it.
  long double Side = 0;
  // A box or bucket: its opening's width, across the line of throw's
  // direction, centred on the target; a throw hits it within half of it.
  std::optional<long double> BoxWidth;
  // A throw whose apex rises above it is refused.
  std::optional<long double> Ceiling;

  // Whether the path is met at a height other than the ground's.
  bool Elevated() const;
  // The range from the release point, as a target always was.
  bool Plain() const;
};

// What in the form cannot be, in words ("the box's width is negative"),
// empty when it is sound.
std::string TargetFormError(const TTargetForm& form);

// One throw as a target sees it: its summary, where the projectile left
// the beam, and where its path passes the target's height.
struct TTargetThrow {
  TThrowSummary Summary;
  long double ReleaseX = 0;
  std::vector<TLevelCrossing> Crossings;
};

// The throw of inputs of kind for the form: an elevated target is met on
// the converged throw only (std::invalid_argument for the other).
TTargetThrow TargetThrowOf(const TTargetForm& form, TThrowKind kind, TModelInputs& inputs,
                           std::stop_token stop = {});

// How far along the line of throw the path meets the target's height,
// from the release point for a target taped from it, otherwise from the
// pivot; absent when the path never meets it there (a throw that did not
// land, an elevated target never reached).
std::optional<long double> TargetMeasure(const TTargetForm& form, const TTargetThrow& thrown);

// The measure of a throw meeting the target at distance dead centre.
long double TargetAim(const TTargetForm& form, long double distance);

// How far the catapult is turned to face the target at distance, in
// degrees, towards its side; 0 without a side.
long double TurnAngleDeg(const TTargetForm& form, long double distance);

// Whether a throw whose apex rises to apexHeight passes the form's ceiling.
bool OverCeiling(const TTargetForm& form, long double apexHeight);

}  // namespace velmora
