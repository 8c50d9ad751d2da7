#pragma once
// Paths of the projectile tracked frame by frame in a video of a throw, as
// the usual video-analysis and sensor tools export them:
// - a tracker's data export: a line with the track's name, a line of
//   column names (t x y, perhaps more), then numbers, often as 3.2E-2,
//   tab- or comma-separated, no units; several tracks after a "#multi:"
//   line, their names over their first columns, the time column shared;
//   derived columns (velocities) empty at the ends;
// - a sensor app's CSV: quoted column names with units ("Time (s)"), comma
//   with a decimal point, or a tab or a semicolon with either; a time
//   column starting each data set;
// - a plain CSV of t,x,y with the units in the header ("x (cm)").
// Each path is turned into the catapult's frame: its length unit, the
// pivot at the origin, y up, the camera's tilt taken out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct TTrackPoint {
  long double T = 0, X = 0, Y = 0;  // seconds; the catapult's length unit, from the pivot
  int Line = 0;                     // of the file, the first being 1
};

struct TTrackedPath {
  std::string Name;
  std::vector<TTrackPoint> Points;
  // Frames that repeated the frame before them (a phone's video holds a
  // position for two frames), dropped.
  int Duplicates = 0;
};

// What the user says of a file that it does not say itself.
struct TTrackFrame {
  // One length unit of the catapult in metres (1 for metres, 0.3048 for
  // feet ...), and one of the file's, where its header names none
  // (nullopt: the file is in the catapult's unit).
  long double CatapultUnitMetres = 1;
  std::optional<long double> FileUnitMetres;
  // Where the file's origin lies from the pivot, in the catapult's unit, y up.
  long double OriginX = 0, OriginY = 0;
  // How far the camera's x axis was turned above the horizontal, degrees,
  // anticlockwise as the film shows the throw.
  long double TiltDeg = 0;
  // Frames per second, for a file with no time column.
  std::optional<long double> FrameRate;
};

// A file length unit's name ("m", "cm", "mm", "ft", "in" or "inch") in metres;
// nullopt for any other.
std::optional<long double> LengthUnitMetres(std::string_view name);

// The paths the text holds, in the catapult's frame, each with at least
// two points. Raises std::invalid_argument naming the line (and the
// column) of what cannot be read: a cell that is no number, a file with no
// x and y columns, times that do not increase, no time column and no frame
// rate.
std::vector<TTrackedPath> ReadTrackedPaths(std::string_view text, const TTrackFrame& frame);

// The points as a tracker's data file would hold them, for it to lay over
// the film: a line with the name, "t\tx\ty", then a line a point with
// exponent numbers that read back to the same doubles; in the file's frame
// (the inverse of what ReadTrackedPaths does).
std::string TrackerDataText(const std::string& name, const std::vector<TTrackPoint>& points,
                            const TTrackFrame& frame);
// The same as a plain CSV, "t (s),x (UNIT),y (UNIT)", UNIT the file's
// length unit's name (fileUnit).
std::string TrackCsvText(const std::vector<TTrackPoint>& points, const TTrackFrame& frame,
                         std::string_view fileUnit);

}  // namespace velmora
