#pragma once
// Stopping a throw: a stop token reaches every throw a study makes, and each
// throw ends where it is once a stop is requested, by raising TStudyStopped.
// A sampled throw looks at it with every sample, a converged one with every
// step: a small fraction of a millisecond apart.

#include <stop_token>
#include <string>

#include "Catapult.h"

namespace velmora {

// What a throw of a study asked to stop raises; no throw's error, nothing
// catches it on the way out of the study.
struct TStudyStopped {};

inline void StopIfAsked(const std::stop_token& stop) {
  if (stop.stop_requested()) throw TStudyStopped{};
}

// A sampled throw of a study: it shows nothing and ends at the sample after
// a stop is requested.
class TStudyListener final : public TFireListener {
 public:
  explicit TStudyListener(std::stop_token stop) : Stop(std::move(stop)) {}
  void AddFiringLine(const std::string&) override {}
  void AddFlightLine(const std::string&) override {}
  void AnimateResults() override {}
  void SampleTaken(bool, long double, long double) override { StopIfAsked(Stop); }

 private:
  std::stop_token Stop;
};

}  // namespace velmora
