#pragma once
// velmora-run's tracked paths: the --track files read in the --track-*
// frame and fitted against the catapult, printed alone or handed to the
// calibration as measured throws; and --film, the model's throw written
// for a video tool.

#include <optional>
#include <string>
#include <vector>

#include "PathFit.h"
#include "RunOptions.h"
#include "StudyBase.h"

namespace velmora {

struct TTrackedThrows {
  struct TTrack {
    std::string File;
    TPathFit Fit;
  };
  std::vector<TTrack> Tracks;
  // One a track, numbered on from firstRow.
  std::vector<TMeasuredThrow> Throws;
};

// Every track of every --track file, fitted. Empty, with why set, when a
// file cannot be read, holds no path, or a path gives no release.
std::optional<TTrackedThrows> FitTracks(const TRunOptions& options, const TStudyBase& base,
                                        int firstRow, std::string& why);

// The fits as "key value unit" lines, a block a track; and as a JSON array.
std::string TrackFitsText(const TTrackedThrows& tracked, int32_t unitsIndex);
std::string TrackFitsJson(const TTrackedThrows& tracked, int32_t unitsIndex);

// The throw of the base catapult filmed at options.FilmRate, as a video
// tool's data file or (--format=csv) a plain CSV, in the --track-* frame.
std::string FilmText(const TRunOptions& options, const TStudyBase& base);

}  // namespace velmora
