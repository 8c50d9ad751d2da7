#pragma once
// How much the team's own throws scatter about the fitted catapult: the
// residuals of the measured ranges say it, either as a standard deviation
// of its own or as a share of the distance thrown, whichever law they fit
// better, the evidence for both kept to be shown.

#include <optional>
#include <string>

#include "Calibration.h"
#include "EventScore.h"

namespace velmora {

struct TScatterEvidence {
  int Throws = 0;  // the measured ranges the residuals are of
  // Each law's standard deviation (in length; as a share of the range) and
  // how well it explains the residuals (the normal law's log-likelihood
  // at its best, in the same terms for both).
  long double AbsoluteSd = 0, ShareSd = 0;
  long double AbsoluteFit = 0, ShareFit = 0;
  TThrowScatter Chosen;
};

// The scatter of the calibration's measured ranges; absent with fewer than
// two, or more fitted quantities than throws beyond them, or no positive
// range to take a share of.
std::optional<TScatterEvidence> ScatterOfThrows(const TCalibration& calibration);

// The evidence in words, lengths in unit: "10 throws scatter 0.12 m
// (log-likelihood -3.2) or 1.1 % of the range (-4.0): as 0.12 m".
std::string ScatterEvidenceText(const TScatterEvidence& evidence, const std::string& unit,
                                char separator);

}  // namespace velmora
