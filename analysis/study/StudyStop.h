#pragma once
// How every study runs: a stop token its throws look at (ThrowStop.h), and
// whom it tells how far it has come. A stop ends the study with
// TStudyStopped, whatever the study; a failure ends it with the exception it
// is. A study never answers with less than it was asked for.

#include <cstdint>
#include <functional>
#include <stop_token>

#include "ThrowStop.h"

namespace velmora {

// done of total parts of a study's work, in the study's own parts (throws,
// candidates, cells ...), told from the thread that called the study.
using TStudyProgress = std::function<void(uint64_t done, uint64_t total)>;

struct TStudyWatch {
  TStudyWatch() = default;
  // A run that may be stopped, and told of, or not.
  TStudyWatch(std::stop_token stop, TStudyProgress progress = {})
      : Stop(std::move(stop)), Progress(std::move(progress)) {}

  std::stop_token Stop;
  TStudyProgress Progress;

  // Raises TStudyStopped once a stop is requested.
  void StopIfAsked() const { velmora::StopIfAsked(Stop); }
  // Tells progress, if any, then ends the study if it was asked to stop.
  void Tell(uint64_t done, uint64_t total) const {
    if (Progress) Progress(done, total);
    StopIfAsked();
  }
};

}  // namespace velmora
