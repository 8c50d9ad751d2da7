#pragma once
// What a fit to measured throws knows of the values it found: which of the
// catapult's quantities, and how uncertain they are together (their
// covariance). A study of the fitted catapult carries it, so its answers
// can say how far the fit's own uncertainty moves them.

#include <vector>

#include "CatapultSetup.h"

namespace velmora {

struct TFitCovariance {
  std::vector<TCatapultKey> Keys;
  // Keys.size() × Keys.size(), row by row, in the units the entries hold.
  std::vector<long double> Covariance;
};

}  // namespace velmora
