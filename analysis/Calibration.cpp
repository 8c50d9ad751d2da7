#include "Calibration.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "CatapultFile.h"
#include "FitWarnings.h"
#include "LeastSquares.h"
#include "MathError.h"
#include "NumberText.h"
#include "Units.h"

namespace velmora {
namespace {

constexpr int kMaxIterations = 200;

// Folds the ASCII letters A to Z alone, so the result does not depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::optional<TEntry> EntryOf(const TCatapultKey& key) {
  for (int i = 0; i < kEntryCount; ++i) {
    const TFileKey k = EntryFileKey(static_cast<TEntry>(i));
    if (SameName(k.Section, key.Section) && SameName(k.Key, key.Key)) return static_cast<TEntry>(i);
  }
  return std::nullopt;
}

// Quantities that are above 0 in every real catapult are fitted by their
// logarithm, so no step of the solver can take them through 0.
bool AboveZero(TEntry entry) {
  switch (entry) {
    case TEntry::Gravity:
    case TEntry::ProjectileMass:
    case TEntry::ProjectileDist:
    case TEntry::BeamLength:
    case TEntry::BeamMass:
    case TEntry::SpringK:
    case TEntry::DragCoef:
    case TEntry::PivotDiameter:
    case TEntry::BearingFriction:
    case TEntry::DragCd:
    case TEntry::ProjectileDiameter:
    case TEntry::AirDensity:
      return true;
    // Quantities not listed are fitted as they are, so a step may take them to 0 or below.
    default:
      return false;
  }
}

// Where a quantity never below 0 starts when it stands at 0, in SI units:
// a handbook's friction, a ball's drag, a catapult of a metre or so.
long double PlausibleSi(TEntry entry) {
  switch (entry) {
    case TEntry::Gravity: return 9.81L;
    case TEntry::ProjectileMass: return 0.1L;
    case TEntry::ProjectileDist: return 1;
    case TEntry::BeamLength: return 1.5L;
    case TEntry::BeamMass: return 1;
    case TEntry::SpringK: return 30;
    case TEntry::DragCoef: return 0.05L;
    case TEntry::PivotDiameter: return 0.02L;
    case TEntry::BearingFriction: return 0.05L;
    case TEntry::DragCd: return 0.47L;
    case TEntry::ProjectileDiameter: return 0.05L;
    case TEntry::AirDensity: return 1.2L;
    default: return 1;
  }
}

// That value in the page's units.
long double PlausibleStart(TEntry entry, int32_t units) {
  const TUnitFactors factors = UnitFactors(0, units);
  for (const TConversion& c : kConversions)
    if (c.Entry == entry) return PlausibleSi(entry) * FactorOf(c.Factor, factors);
  return PlausibleSi(entry);
}

// Start is in the entry's own terms even when Logarithmic is set; SolverOf takes the logarithm.
struct TParameter {
  TCatapultKey Key;
  bool Logarithmic = false;
  long double Start = 0;
};

// The numbers the thrower predicts for every measured outcome, throw by
// throw, outcome by outcome; absent where a throw has none.
class TFitModel {
 public:
  TFitModel(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
            const std::vector<TParameter>& parameters, const TThrower& thrower)
      : Base(base), Throws(throws), Parameters(parameters), Thrower(thrower) {
    // First[i] is the place of throw i's first outcome in the flat list: throws with 2, 1 and 3
    // outcomes give First 0, 2, 3 and Count 6.
    for (const TMeasuredThrow& t : throws) {
      First.push_back(Count);
      Count += t.Outcomes.size();
    }
  }

  size_t Count = 0;

  // values: one per parameter, as the entries are to hold them.
  std::vector<std::optional<long double>> Predicted(const std::vector<long double>& values) const {
    std::vector<std::optional<long double>> out(Count);
    // Throw i writes just its own stretch of out, from First[i] on, so the parallel tasks need no
    // lock and their order does not affect the result.
    tbb::parallel_for(size_t(0), Throws.size(), [&](size_t i) { PredictThrow(i, values, out); });
    return out;
  }

  // The divisor of a residual, not a factor: the outcome's standard deviation, or 1 when it has
  // none.
  long double Weight(size_t index) const {
    const TMeasuredOutcome& o = Outcome(index);
    return o.Sd ? *o.Sd : 1;
  }
  const TMeasuredOutcome& Outcome(size_t index) const {
    // Searching from the back finds the right throw even when one has no outcomes: with 2, 0 and 1
    // outcomes First is 0, 2, 2, and index 2 belongs to the last throw. index must be below Count.
    for (size_t i = Throws.size(); i-- > 0;)
      if (First[i] <= index) return Throws[i].Outcomes[index - First[i]];
    throw std::out_of_range("outcome");
  }

 private:
  void PredictThrow(size_t i, const std::vector<long double>& values,
                    std::vector<std::optional<long double>>& out) const {
    std::vector<TKeyOverride> overrides = Throws[i].Settings;
    for (size_t p = 0; p < Parameters.size(); ++p)
      overrides.push_back({Parameters[p].Key, values[p]});
    try {
      TSetupValues page = Base.With(overrides);
      const TThrowSummary summary = Thrower(page);
      for (size_t k = 0; k < Throws[i].Outcomes.size(); ++k)
        out[First[i] + k] = SummaryNumber(summary, Throws[i].Outcomes[k].Key);
    } catch (const EMathError&) {
    } catch (const std::invalid_argument&) {
      // A catapult with no flight to summarise answers nothing.
    }
  }

  // Held by reference, so the base, the throws, the parameters and the thrower must outlive the
  // model.
  const TStudyBase& Base;
  const std::vector<TMeasuredThrow>& Throws;
  const std::vector<TParameter>& Parameters;
  const TThrower& Thrower;
  std::vector<size_t> First;
};

// The solver works on u: x itself, or ln x for a quantity above zero.
long double ValueOf(const TParameter& p, double u) {
  return p.Logarithmic ? std::exp(static_cast<long double>(u)) : static_cast<long double>(u);
}
// The inverse of ValueOf. A logarithmic quantity must be above 0 here, which ParametersOf checks
// for the starting values.
double SolverOf(const TParameter& p, long double x) {
  return static_cast<double>(p.Logarithmic ? std::log(x) : x);
}

// A central difference's step: small against the value, yet far above the
// converged throw's own precision.
long double StepOf(long double x) { return 1e-5L * std::max<long double>(std::fabs(x), 1); }

class TFit {
 public:
  TFit(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
       std::vector<TParameter> parameters, const TThrower& thrower)
      : Parameters(std::move(parameters)), Model(base, throws, Parameters, thrower),
        Separator(base.Separator()) {}

  // From the solver's coordinates to the values the entries hold. Residuals, Jacobian and the
  // reported answer all go through it, so they speak of the same catapult.
  std::vector<long double> Applied(std::span<const double> u) const {
    std::vector<long double> x(Parameters.size());
    for (size_t p = 0; p < x.size(); ++p)
      x[p] = TStudyBase::AppliedValue(Parameters[p].Key, ValueOf(Parameters[p], u[p]), Separator);
    return x;
  }

  // Returns false as soon as one outcome is absent, with r filled only up to there. A prediction
  // of 12.6 against 12.5 measured with a standard deviation of 0.05 gives a residual of 2.
  bool Residuals(const std::vector<long double>& x, std::span<double> r) const {
    const auto predicted = Model.Predicted(x);
    for (size_t i = 0; i < predicted.size(); ++i) {
      if (!predicted[i]) return false;
      r[i] = static_cast<double>((*predicted[i] - Model.Outcome(i).Value) / Model.Weight(i));
    }
    return true;
  }

  // d r / d x at x, by central differences at the values the entries hold.
  bool JacobianInValues(const std::vector<long double>& x, std::vector<double>& jacobian) const {
    const size_t n = Model.Count, m = Parameters.size();
    jacobian.assign(n * m, 0);
    for (size_t p = 0; p < m; ++p) {
      std::vector<long double> up = x, down = x;
      // A value of 250 is stepped by 0.0025; below 1 in size the step stays at 0.00001, so a value
      // of 0 still gets one.
      const long double h = StepOf(x[p]);
      up[p] = TStudyBase::AppliedValue(Parameters[p].Key, x[p] + h, Separator);
      down[p] = TStudyBase::AppliedValue(Parameters[p].Key, x[p] - h, Separator);
      const auto above = Model.Predicted(up), below = Model.Predicted(down);
      for (size_t i = 0; i < n; ++i) {
        if (!above[i] || !below[i]) return false;
        // Rows are outcomes and columns parameters. The divisor is the distance between the two
        // values as applied, not 2h, because AppliedValue may have moved either of them.
        jacobian[i * m + p] = static_cast<double>((*above[i] - *below[i]) / (up[p] - down[p]) /
                                                  Model.Weight(i));
      }
    }
    return true;
  }

  // The two functions capture this, so the TFit must stay alive and in place while the problem is
  // in use.
  TLeastSquaresProblem Problem() const {
    TLeastSquaresProblem problem;
    problem.ResidualCount = Model.Count;
    for (const TParameter& p : Parameters) problem.Start.push_back(SolverOf(p, p.Start));
    problem.Residuals = [this](std::span<const double> u, std::span<double> r) {
      return Residuals(Applied(u), r);
    };
    problem.Jacobian = [this](std::span<const double> u, std::span<double> j) {
      const std::vector<long double> x = Applied(u);
      std::vector<double> inValues;
      if (!JacobianInValues(x, inValues)) return false;
      const size_t m = Parameters.size();
      for (size_t i = 0; i < inValues.size(); ++i) {
        const TParameter& p = Parameters[i % m];
        // The chain rule: with x = exp(u), dx/du is x, so a slope of 0.5 at x = 4 becomes 2 in u.
        // i % m is the column, since the matrix lies row by row.
        j[i] = inValues[i] * (p.Logarithmic ? static_cast<double>(x[i % m]) : 1.0);
      }
      return true;
    };
    return problem;
  }

  std::vector<std::optional<long double>> Predicted(const std::vector<long double>& x) const {
    return Model.Predicted(x);
  }

 private:
  // Must stay declared before Model, which is built with a reference to it. For the same reason a
  // copied TFit would still refer to the Parameters of the one it was copied from.
  std::vector<TParameter> Parameters;
  TFitModel Model;
  char Separator;
};

std::vector<TParameter> ParametersOf(const TStudyBase& base,
                                     const std::vector<TMeasuredThrow>& throws,
                                     const std::vector<TCatapultKey>& fit,
                                     std::vector<std::string>& notes) {
  if (fit.empty()) throw std::invalid_argument("no quantity to fit");
  TSetupValues page = base.Page();
  std::vector<TParameter> parameters;
  for (const TCatapultKey& key : fit) {
    const std::optional<TEntry> entry = EntryOf(key);
    if (!entry)
      throw std::invalid_argument(key.Name() + " is no quantity of the Setup page to fit");
    for (const TParameter& p : parameters)
      if (SameName(p.Key.Name(), key.Name()))
        throw std::invalid_argument(key.Name() + " is to be fitted twice");
    for (const TMeasuredThrow& t : throws)
      for (const TKeyOverride& s : t.Settings)
        if (SameName(s.Key.Name(), key.Name()))
          throw std::invalid_argument("row " + std::to_string(t.Row) + " sets " + key.Name() +
                                      ", which is to be fitted");
    TParameter p{key, AboveZero(*entry), page.EntryValue(*entry)};
    if (p.Logarithmic && !(p.Start > 0)) {
      const long double start = TStudyBase::AppliedValue(
          key, PlausibleStart(*entry, page.UnitsIndex()), base.Separator());
      notes.push_back(EntryCaptionAndPage(*entry) + " stands at " + ShortestText(p.Start) +
                      ": the fit started from " + ShortestText(start) +
                      ", a plausible value of its kind.");
      p.Start = start;
    }
    parameters.push_back(p);
  }
  return parameters;
}


// The row of the first throw the starting catapult gives no answer for.
std::string FirstUnanswered(const std::vector<TMeasuredThrow>& throws,
                            const std::vector<std::optional<long double>>& predicted) {
  // Counts in the flat order of TFitModel, throw by throw and outcome by outcome, and must keep
  // step with it.
  size_t index = 0;
  for (const TMeasuredThrow& t : throws)
    for (const TMeasuredOutcome& o : t.Outcomes) {
      if (!predicted[index++])
        return "the throw of row " + std::to_string(t.Row) + " gives no " + o.Key +
               " (it does not land, or a floating-point fault ends it)";
    }
  return "no throw answers";
}

std::vector<long double> StartValues(const std::vector<TParameter>& parameters) {
  std::vector<long double> x;
  for (const TParameter& p : parameters) x.push_back(p.Start);
  return x;
}

// The parameters whose columns of the Jacobian at x the throws cannot tell
// apart from the others, with the covariance of the rest.
TCovariance CovarianceAt(const TFit& fit, const std::vector<long double>& x, size_t rows) {
  std::vector<double> jacobian;
  // Uses the slopes in the entries' values, not the solver's, so the covariance is that of the
  // quantities themselves and not of their logarithms. rows must be the number of outcomes.
  if (!fit.JacobianInValues(x, jacobian))
    throw std::runtime_error("the fitted catapult's throws near the answer do not all land");
  return CovarianceOf(jacobian, rows, x.size());
}

// dropped holds positions in all, not values, so lists that run side by side stay in step when
// each is cut with the same positions.
template <class T>
std::vector<T> Without(const std::vector<T>& all, const std::vector<size_t>& dropped) {
  std::vector<T> kept;
  for (size_t i = 0; i < all.size(); ++i)
    if (std::find(dropped.begin(), dropped.end(), i) == dropped.end()) kept.push_back(all[i]);
  return kept;
}

bool AnySd(const std::vector<TMeasuredThrow>& throws) {
  for (const TMeasuredThrow& t : throws)
    for (const TMeasuredOutcome& o : t.Outcomes)
      if (o.Sd) return true;
  return false;
}

}  // namespace

// Undetermined quantities are included: with the starting value if dropped before the solve, or
// the solver's value if found undetermined at the answer.
std::vector<TKeyOverride> FittedOverrides(const TCalibration& calibration) {
  std::vector<TKeyOverride> overrides;
  for (const TFittedValue& v : calibration.Fit) overrides.push_back({v.Key, v.Value});
  return overrides;
}

TCalibration Calibrate(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
                       const std::vector<TCatapultKey>& fit, const TThrower& thrower,
                       const std::function<bool()>& keepGoing) {
  std::vector<std::string> notes;
  std::vector<TParameter> all = ParametersOf(base, throws, fit, notes);
  const TFitModel counter(base, throws, all, thrower);
  const size_t n = counter.Count;
  if (n < all.size())
    throw std::invalid_argument(std::to_string(n) + " measured values cannot fit " +
                                std::to_string(all.size()) +
                                " quantities: measure more, or fit fewer");

  TCalibration result;
  for (const TParameter& p : all) {
    result.Fit.push_back({p.Key, p.Start, p.Start, {}, true});
    if (p.Logarithmic) result.Fit.back().Lo = 0;
  }

  // A quantity the throws do not depend on (the force while a spring
  // drives) is left as it is and said, rather than given a made-up value.
  std::vector<size_t> active(all.size());
  for (size_t i = 0; i < active.size(); ++i) active[i] = i;
  std::vector<TParameter> parameters = all;
  {
    const TFit start(base, throws, parameters, thrower);
    const std::vector<long double> x = StartValues(parameters);
    const auto predicted = start.Predicted(x);
    for (const auto& v : predicted)
      if (!v) throw std::runtime_error(FirstUnanswered(throws, predicted));
    const TCovariance c = CovarianceAt(start, x, n);
    for (size_t i : c.Undetermined) result.Fit[active[i]].Determined = false;
    parameters = Without(parameters, c.Undetermined);
    active = Without(active, c.Undetermined);
  }
  if (parameters.empty())
    throw std::invalid_argument("none of the quantities is determined by these throws");

  const TFit model(base, throws, parameters, thrower);
  const TLeastSquaresResult solved = SolveLeastSquares(model.Problem(), kMaxIterations, keepGoing);
  result.Converged = solved.Converged;
  result.Cancelled = solved.Cancelled;
  result.Iterations = solved.Iterations;
  const std::vector<long double> x = model.Applied(solved.X);
  for (size_t i = 0; i < x.size(); ++i) result.Fit[active[i]].Value = x[i];
  if (result.Cancelled) return result;

  TCovariance c = CovarianceAt(model, x, n);
  for (size_t i : c.Undetermined) result.Fit[active[i]].Determined = false;
  if (!c.Undetermined.empty()) {
    // Only near the answer do these columns fall in with the others: the
    // covariance is that of the rest.
    const std::vector<TParameter> rest = Without(parameters, c.Undetermined);
    const std::vector<long double> restX = Without(x, c.Undetermined);
    active = Without(active, c.Undetermined);
    parameters = rest;
    c = rest.empty() ? TCovariance{} : CovarianceAt(TFit(base, throws, rest, thrower), restX, n);
  }

  // The residuals at the answer.
  const auto predicted = model.Predicted(x);
  long double sumSquares = 0;
  size_t index = 0;
  for (const TMeasuredThrow& t : throws) {
    TThrowFit row{t.Row, {}};
    for (const TMeasuredOutcome& o : t.Outcomes) {
      const long double p = predicted[index] ? *predicted[index] : o.Value;
      const long double r = (p - o.Value) / (o.Sd ? *o.Sd : 1);
      sumSquares += r * r;
      row.Outcomes.push_back({o.Key, o.Value, p, o.Sd, r});
      ++index;
    }
    result.Throws.push_back(std::move(row));
  }
  result.Rms = std::sqrt(sumSquares / n);
  result.Dof = static_cast<int>(n - active.size());

  // Without standard deviations the scatter of the throws about the fit
  // is the only measure of their error.
  long double scale = 1;
  bool estimated = true;
  if (!AnySd(throws)) {
    if (result.Dof > 0) scale = sumSquares / result.Dof;
    else estimated = false;
  }
  const size_t m = active.size();
  result.Covariance.assign(m * m, 0);
  for (size_t i = 0; i < m && !c.Matrix.empty(); ++i)
    for (size_t j = 0; j < m; ++j) result.Covariance[i * m + j] = c.Matrix[i * m + j] * scale;

  result.Correlation.assign(all.size(), std::vector<std::optional<long double>>(all.size()));
  for (size_t i = 0; i < m && !c.Matrix.empty(); ++i) {
    if (estimated) result.Fit[active[i]].Sigma = std::sqrt(result.Covariance[i * m + i]);
    for (size_t j = 0; j < m; ++j)
      result.Correlation[active[i]][active[j]] =
          c.Matrix[i * m + j] / std::sqrt(c.Matrix[i * m + i] * c.Matrix[j * m + j]);
  }
  result.Warnings = FitWarnings(result, throws);
  result.Warnings.insert(result.Warnings.begin(), notes.begin(), notes.end());
  return result;
}

std::optional<TPrediction> Predict(const TStudyBase& base, const TCalibration& calibration,
                                   std::span<const TKeyOverride> settings,
                                   const std::string& key, const TThrower& thrower) {
  // The measured 0 plays no part, as just the prediction and its slopes are used. Having no
  // standard deviation, the outcome has weight 1, so the Jacobian is the plain gradient.
  const TMeasuredThrow asked{0, {settings.begin(), settings.end()}, {{key, 0, std::nullopt}}};
  std::vector<TParameter> parameters;
  // Keeps the order of Fit, which is the order of Covariance's rows. No solver runs here, so the
  // values are used directly and not by their logarithm.
  for (const TFittedValue& v : calibration.Fit)
    if (v.Determined) parameters.push_back({v.Key, false, v.Value});
  std::vector<TMeasuredThrow> one{asked};
  // The fitted values not determined still hold for the throw.
  for (const TFittedValue& v : calibration.Fit)
    if (!v.Determined) one[0].Settings.push_back({v.Key, v.Value});
  const TFit model(base, one, parameters, thrower);
  const std::vector<long double> x = StartValues(parameters);
  const auto predicted = model.Predicted(x);
  if (!predicted[0]) return std::nullopt;

  TPrediction prediction{*predicted[0], std::nullopt};
  const size_t m = parameters.size();
  // The value is returned without an error when the covariance does not match, as after a
  // cancelled fit, or when no quantity has a Sigma: the covariance is then unscaled and says
  // nothing of the real error.
  if (m == 0 || calibration.Covariance.size() != m * m ||
      std::none_of(calibration.Fit.begin(), calibration.Fit.end(),
                   [](const TFittedValue& v) { return v.Sigma.has_value(); }))
    return prediction;
  std::vector<double> gradient;
  // If a throw next to the fitted values fails, just the error estimate is lost, not the
  // prediction.
  if (!model.JacobianInValues(x, gradient)) return prediction;
  // Gradient times covariance times gradient: slopes 2 and 1 with variances 4 and 9 and covariance
  // 3 give 16 + 12 + 9 = 37, a Sigma of about 6.08. The scatter of a single throw is not added.
  long double variance = 0;
  for (size_t i = 0; i < m; ++i)
    for (size_t j = 0; j < m; ++j)
      variance += gradient[i] * calibration.Covariance[i * m + j] * gradient[j];
  prediction.Sigma = std::sqrt(variance);
  return prediction;
}

}  // namespace velmora
