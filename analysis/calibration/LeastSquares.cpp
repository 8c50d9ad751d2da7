#include "LeastSquares.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_multifit_nlinear.h>

#include <algorithm>
#include <exception>
#include <utility>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace velmora {
namespace {

// GSL's own handler aborts the program on any error; every call here
// checks its status instead.
void TurnOffAborts() {
  static std::once_flag once;
  std::call_once(once, [] { gsl_set_error_handler_off(); });
}

// Where the model gives no residuals the solver's trust-region step must
// be refused, not the whole fit: GSL ends the solve on a failed
// evaluation, so such a point is given a cost no accepted step can have.
constexpr double kNoModelHere = 1e100;

std::span<const double> Span(const gsl_vector* v) { return {v->data, v->size}; }

// What GSL's call-backs work on. GSL is C: nothing may be thrown through
// it, so what a call-back raises (a stopped study, no memory) is kept here
// and raised again once GSL has returned.
struct TCall {
  const TLeastSquaresProblem& Problem;
  std::exception_ptr Raised;

  // GSL's status for the model's answer, or GSL_EDOM once it raised.
  template <class Work>
  int Guarded(Work work) {
    try {
      return work();
    } catch (...) {
      Raised = std::current_exception();
      return GSL_EDOM;
    }
  }
  void RaiseAgain() {
    if (Raised) std::rethrow_exception(std::exchange(Raised, nullptr));
  }
};

int EvaluateResiduals(const gsl_vector* x, void* data, gsl_vector* f) {
  auto& call = *static_cast<TCall*>(data);
  return call.Guarded([&] {
    std::span<double> r(f->data, f->size);
    if (!call.Problem.Residuals(Span(x), r)) std::fill(r.begin(), r.end(), kNoModelHere);
    return GSL_SUCCESS;
  });
}

int EvaluateJacobian(const gsl_vector* x, void* data, gsl_matrix* J) {
  auto& call = *static_cast<TCall*>(data);
  return call.Guarded([&] {
    std::span<double> j(J->data, J->size1 * J->size2);
    return call.Problem.Jacobian(Span(x), j) ? GSL_SUCCESS : GSL_EDOM;
  });
}

struct TWorkspaceFree {
  void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};

std::vector<double> Copy(const gsl_vector* v) { return {v->data, v->data + v->size}; }

}  // namespace

TLeastSquaresResult SolveLeastSquares(const TLeastSquaresProblem& problem, int maxIterations,
                                      const TStudyWatch& run) {
  TurnOffAborts();
  const size_t n = problem.ResidualCount, p = problem.Start.size();
  if (p == 0 || n < p) throw std::invalid_argument("fewer residuals than parameters");

  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = EvaluateResiduals;
  fdf.df = EvaluateJacobian;
  fdf.fvv = nullptr;
  fdf.n = n;
  fdf.p = p;
  TCall call{problem, nullptr};
  fdf.params = &call;

  gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
  parameters.trs = gsl_multifit_nlinear_trs_lm;
  // Parameters of very different sizes (a spring constant and a drag
  // coefficient) are scaled by the Jacobian's columns.
  parameters.scale = gsl_multifit_nlinear_scale_more;
  std::unique_ptr<gsl_multifit_nlinear_workspace, TWorkspaceFree> w(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, p));
  if (!w) throw std::runtime_error("out of memory for the fit");

  gsl_vector_const_view start = gsl_vector_const_view_array(problem.Start.data(), p);
  const int started = gsl_multifit_nlinear_init(&start.vector, &fdf, w.get());
  call.RaiseAgain();
  if (started != GSL_SUCCESS) throw std::runtime_error(gsl_strerror(started));
  {
    const std::vector<double> r = Copy(gsl_multifit_nlinear_residual(w.get()));
    if (std::any_of(r.begin(), r.end(), [](double v) { return v == kNoModelHere; }))
      throw std::runtime_error("the model gives no answer at the starting values");
  }

  TLeastSquaresResult result;
  const double xtol = 1e-12, gtol = 1e-12, ftol = 0;
  while (result.Iterations < maxIterations) {
    run.StopIfAsked();
    const int status = gsl_multifit_nlinear_iterate(w.get());
    call.RaiseAgain();
    ++result.Iterations;
    // No step lowers the cost any more: the answer is as good as the
    // model's own precision allows.
    if (status == GSL_ENOPROG) {
      result.Converged = true;
      break;
    }
    if (status != GSL_SUCCESS) throw std::runtime_error(gsl_strerror(status));
    int info = 0;
    if (gsl_multifit_nlinear_test(xtol, gtol, ftol, &info, w.get()) == GSL_SUCCESS) {
      result.Converged = true;
      break;
    }
  }
  result.X = Copy(gsl_multifit_nlinear_position(w.get()));
  result.Residuals = Copy(gsl_multifit_nlinear_residual(w.get()));
  return result;
}

TCovariance CovarianceOf(std::span<const double> jacobian, size_t rows, size_t columns) {
  TurnOffAborts();
  TCovariance result;
  if (columns == 0) return result;
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> a(gsl_matrix_alloc(rows, columns),
                                                            gsl_matrix_free);
  std::unique_ptr<gsl_matrix, decltype(&gsl_matrix_free)> v(gsl_matrix_alloc(columns, columns),
                                                            gsl_matrix_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> s(gsl_vector_alloc(columns),
                                                            gsl_vector_free);
  std::unique_ptr<gsl_vector, decltype(&gsl_vector_free)> work(gsl_vector_alloc(columns),
                                                               gsl_vector_free);
  if (!a || !v || !s || !work) throw std::runtime_error("out of memory for the fit");
  std::copy(jacobian.begin(), jacobian.end(), a->data);
  if (int status = gsl_linalg_SV_decomp(a.get(), v.get(), s.get(), work.get()); status)
    throw std::runtime_error(gsl_strerror(status));

  // J = U S Vᵀ, so (JᵀJ)⁻¹ = V S⁻² Vᵀ; a direction of V with no singular
  // value to speak of is one the throws do not tell apart.
  const double largest = gsl_vector_get(s.get(), 0);
  std::vector<bool> blind(columns, false);
  for (size_t k = 0; k < columns; ++k) {
    if (!(gsl_vector_get(s.get(), k) > 1e-9 * largest)) {
      for (size_t i = 0; i < columns; ++i)
        if (std::fabs(gsl_matrix_get(v.get(), i, k)) > 0.1) blind[i] = true;
    }
  }
  for (size_t i = 0; i < columns; ++i)
    if (blind[i]) result.Undetermined.push_back(i);
  if (!result.Undetermined.empty()) return result;

  result.Matrix.assign(columns * columns, 0);
  for (size_t i = 0; i < columns; ++i)
    for (size_t j = 0; j < columns; ++j) {
      double sum = 0;
      for (size_t k = 0; k < columns; ++k) {
        const double sk = gsl_vector_get(s.get(), k);
        sum += gsl_matrix_get(v.get(), i, k) * gsl_matrix_get(v.get(), j, k) / (sk * sk);
      }
      result.Matrix[i * columns + j] = sum;
    }
  return result;
}

}  // namespace velmora
