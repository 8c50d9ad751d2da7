#pragma once
// What a fit's throws cannot tell, each said in words with what to do
// about it: quantities whose effects on the throws are alike, a quantity
// the throws do not depend on, a value pressed against its bound, a
// standard error larger than the value, too few different settings.

#include <string>
#include <vector>

#include "Calibration.h"

namespace velmora {

// Quantities whose estimates correlate more than this are said to be
// indistinguishable; so is one whose effect is this much like that of the
// others together.
inline constexpr long double kAlikeCorrelation = 0.95L;

std::vector<std::string> FitWarnings(const TCalibration& calibration,
                                     const std::vector<TMeasuredThrow>& throws);

// "Spring K", "Bearing Friction": an entry's short name, the key otherwise.
std::string QuantityName(const TCatapultKey& key);

// "Bearing Friction Coefficient (Setup → Advanced)": an entry by its
// label's words and the page it is on.
std::string EntryCaptionAndPage(TEntry entry);

}  // namespace velmora
