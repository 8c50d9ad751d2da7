#pragma once
// Nonlinear least squares: the parameters that make a set of residuals
// smallest in the sum of their squares, by GSL's trust-region
// Levenberg-Marquardt, with the Jacobian of the residuals at the answer.
// The residuals and their Jacobian come from the caller, so any model can
// be fitted; nothing here knows catapults.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "StudyStop.h"

namespace velmora {

struct TLeastSquaresProblem {
  size_t ResidualCount = 0;
  std::vector<double> Start;
  // The residuals at x into r (ResidualCount of them). False when x gives
  // none (the model fails there): the solver then takes a shorter step.
  std::function<bool(std::span<const double> x, std::span<double> r)> Residuals;
  // d r_i / d x_j at x into jacobian, row i, column j, row by row.
  std::function<bool(std::span<const double> x, std::span<double> jacobian)> Jacobian;
};

struct TLeastSquaresResult {
  std::vector<double> X;
  std::vector<double> Residuals;  // at X
  bool Converged = false;
  int Iterations = 0;
};

// Iterates until the step, the gradient or the change of the cost is
// negligible, or maxIterations. A stop on run, looked for before every
// iteration, ends the solve with TStudyStopped. Raises std::runtime_error
// with GSL's reason when the solver cannot go on at all.
TLeastSquaresResult SolveLeastSquares(const TLeastSquaresProblem& problem, int maxIterations,
                                      const TStudyWatch& run = {});

// The covariance (JᵀJ)⁻¹ of a Jacobian J (rows × columns, row by row) whose
// columns are independent; and the columns that are not: those that take
// part in a direction J does not see (a singular value below 1e-9 of the
// largest). Covariance is empty when any column is such.
struct TCovariance {
  std::vector<double> Matrix;       // columns × columns, row by row
  std::vector<size_t> Undetermined;  // column indices
};
TCovariance CovarianceOf(std::span<const double> jacobian, size_t rows, size_t columns);

}  // namespace velmora
