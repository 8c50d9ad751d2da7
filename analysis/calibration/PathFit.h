#pragma once
// The release read off a tracked path: the projectile's state where it
// left the beam, fitted by weighted least squares to the tracked positions
// (never to velocities differentiated from them, which multiply the
// tracking's noise), under the flight's own law: gravity, and the linear
// drag of the Setup page, which pulls downwards rising and falling. A path
// so fitted becomes a measured throw whose outcomes are its release speed
// and angle (and its apex, where the film shows it), each with its error,
// so a few filmed throws calibrate the catapult beside taped ranges.

#include <optional>
#include <string>
#include <vector>

#include "MeasuredThrows.h"
#include "ModelInputs.h"
#include "TrackedPath.h"

namespace velmora {

// Where the projectile left the beam: where the path passes nearest to the
// pivot, the points being from the pivot (and that nearest distance is the
// beam's reach, the projectile's distance from the pivot, or the origin
// was put wrong); or, the points being from the release point itself,
// where the path passes nearest to it.
enum class TReleaseAt { BeamReach, Origin };

struct TPathFitOptions {
  long double Gravity = 9.806;
  TReleaseAt Release = TReleaseAt::BeamReach;
  long double BeamReach = 2;  // the projectile's distance from the pivot
  // The drag coefficient (1/s) fitted, or held at this value.
  bool FitDrag = true;
  long double Drag = 0;
  // The pivot's height above the ground, for the apex's height.
  long double PivotHeight = 1;
};

struct TFittedNumber {
  long double Value = 0;
  std::optional<long double> Sigma;
};

struct TPathFit {
  std::string Name;
  int Points = 0, Duplicates = 0;
  TFittedNumber ReleaseTime, ReleaseX, ReleaseY, ReleaseSpeed, ReleaseAngleDeg, Drag;
  bool DragFitted = false;
  // The apex's height above the ground, where the tracked span holds it and
  // the points are from the pivot.
  std::optional<TFittedNumber> ApexHeight;
  // The distance of each point from the fitted path, and their RMS, in the
  // catapult's length unit.
  std::vector<long double> Residuals;
  long double Rms = 0;
  // The tracked points fitted, and the fitted path at each one's time, to
  // plot the one over the other.
  std::vector<TTrackPoint> Tracked, Fitted;
};

// Fits the path. Raises std::invalid_argument for a path that cannot give a
// release: fewer points than the fit has quantities, no gravity, a path
// that never comes within the beam's reach before its first point.
TPathFit FitPath(const TTrackedPath& path, const TPathFitOptions& options);

// The fit's options from the catapult's page: its gravity, the
// projectile's distance from the pivot, the pivot's height and its drag
// coefficient (none under the quadratic drag, whose law the fit has not);
// the drag fitted as asked, or where the path can tell it.
TPathFitOptions FitOptionsFor(TModelInputs& page, TReleaseAt release, std::optional<bool> fitDrag,
                              const TTrackedPath& path);

// Whether a path of these points can tell its drag: long enough in time
// and points that the drag bends it beyond the tracking's noise.
bool PathCanTellDrag(const TTrackedPath& path);

// The fitted path as a measured throw with the settings it was thrown at:
// release_speed and release_angle_deg, and apex_height where fitted, each
// with its standard error as its sd.
TMeasuredThrow MeasuredThrowOf(const TPathFit& fit, std::vector<TKeyOverride> settings, int row);

}  // namespace velmora
