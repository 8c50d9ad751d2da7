#include "Calibration.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>

#include "CatapultFile.h"
#include "FitWarnings.h"
#include "ForEachIndex.h"
#include "LeastSquares.h"
#include "MathError.h"
#include "NumberText.h"
#include "Units.h"

namespace velmora {
namespace {

constexpr int kMaxIterations = 200;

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
    case TEntry::TaperRatio:
    case TEntry::MeasuredInertia:
      return true;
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

struct TParameter {
  TCatapultKey Key;
  std::optional<long double> Lo, Hi;  // kept strictly within
  long double Start = 0;
  std::optional<long double> Prior, PriorSd;
};

// The numbers the thrower predicts for every measured outcome, throw by
// throw, outcome by outcome; absent where a throw has none.
class TFitModel {
 public:
  TFitModel(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
            const std::vector<TParameter>& parameters, const TThrower& thrower,
            long double unweighted = 1)
      : Unweighted(unweighted), Base(base), Throws(throws), Parameters(parameters),
        Thrower(thrower) {
    for (const TParameter& p : parameters)
      if (p.Prior) ++Priors;
    for (const TMeasuredThrow& t : throws) {
      First.push_back(Count);
      Count += t.Outcomes.size();
    }
  }

  size_t Count = 0;   // measured values
  size_t Priors = 0;  // parameters with a prior, each one more residual
  // The sd of a measured value given none: 1, or the scatter of the throws
  // when a prior is to be weighed against them.
  const long double Unweighted;

  // values: one per parameter, as the entries are to hold them.
  std::vector<std::optional<long double>> Predicted(const std::vector<long double>& values) const {
    return std::move(Predicted(std::span(&values, 1)).front());
  }
  // The same at each of several sets of values, every throw of every set
  // on a core of its own.
  std::vector<std::vector<std::optional<long double>>> Predicted(
      std::span<const std::vector<long double>> sets) const {
    std::vector<std::vector<std::optional<long double>>> out(
        sets.size(), std::vector<std::optional<long double>>(Count));
    const size_t throws = Throws.size();
    ForEachIndex(sets.size() * throws,
                 [&](size_t i) { PredictThrow(i % throws, sets[i / throws], out[i / throws]); });
    return out;
  }

  long double Weight(size_t index) const {
    const TMeasuredOutcome& o = Outcome(index);
    return o.Sd ? *o.Sd : Unweighted;
  }
  const TMeasuredOutcome& Outcome(size_t index) const {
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

  const TStudyBase& Base;
  const std::vector<TMeasuredThrow>& Throws;
  const std::vector<TParameter>& Parameters;
  const TThrower& Thrower;
  std::vector<size_t> First;
};

// The solver works on u, free of bounds: x itself; lo + eᵘ above a lower
// bound (the logarithm of a quantity above zero); hi − eᵘ below an upper
// one; a logistic curve between two.
long double ValueOf(const TParameter& p, double u) {
  const long double v = u;
  if (p.Lo && p.Hi) return *p.Lo + (*p.Hi - *p.Lo) / (1 + std::exp(-v));
  if (p.Lo) return *p.Lo + std::exp(v);
  if (p.Hi) return *p.Hi - std::exp(v);
  return v;
}
double SolverOf(const TParameter& p, long double x) {
  if (p.Lo && p.Hi) return static_cast<double>(std::log((x - *p.Lo) / (*p.Hi - x)));
  if (p.Lo) return static_cast<double>(std::log(x - *p.Lo));
  if (p.Hi) return static_cast<double>(std::log(*p.Hi - x));
  return static_cast<double>(x);
}
// dx / du at x.
long double SlopeOf(const TParameter& p, long double x) {
  if (p.Lo && p.Hi) return (x - *p.Lo) * (*p.Hi - x) / (*p.Hi - *p.Lo);
  if (p.Lo) return x - *p.Lo;
  if (p.Hi) return x - *p.Hi;
  return 1;
}

// A central difference's step: small against the value, yet far above the
// converged throw's own precision.
long double StepOf(long double x) { return 1e-5L * std::max<long double>(std::fabs(x), 1); }

class TFit {
 public:
  TFit(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
       std::vector<TParameter> parameters, const TThrower& thrower, long double unweighted = 1)
      : Parameters(std::move(parameters)), Model(base, throws, Parameters, thrower, unweighted),
        Separator(base.Separator()) {}

  std::vector<long double> Applied(std::span<const double> u) const {
    std::vector<long double> x(Parameters.size());
    for (size_t p = 0; p < x.size(); ++p)
      x[p] = TStudyBase::AppliedValue(Parameters[p].Key, ValueOf(Parameters[p], u[p]), Separator);
    return x;
  }

  // The measured values, then one per prior.
  size_t Rows() const { return Model.Count + Model.Priors; }

  bool Residuals(const std::vector<long double>& x, std::span<double> r) const {
    const auto predicted = Model.Predicted(x);
    for (size_t i = 0; i < predicted.size(); ++i) {
      if (!predicted[i]) return false;
      r[i] = static_cast<double>((*predicted[i] - Model.Outcome(i).Value) / Model.Weight(i));
    }
    size_t row = Model.Count;
    for (size_t p = 0; p < Parameters.size(); ++p)
      if (Parameters[p].Prior)
        r[row++] = static_cast<double>((x[p] - *Parameters[p].Prior) / *Parameters[p].PriorSd);
    return true;
  }

  // d r / d x at x, by central differences at the values the entries hold.
  bool JacobianInValues(const std::vector<long double>& x, std::vector<double>& jacobian) const {
    const size_t n = Model.Count, m = Parameters.size();
    jacobian.assign(Rows() * m, 0);
    size_t row = n;
    for (size_t p = 0; p < m; ++p)
      if (Parameters[p].Prior) jacobian[row++ * m + p] = static_cast<double>(1 / *Parameters[p].PriorSd);
    // Each parameter stepped up and down: every throw at all of them at once.
    std::vector<std::vector<long double>> steps(2 * m, x);
    for (size_t p = 0; p < m; ++p) {
      const long double h = StepOf(x[p]);
      steps[2 * p][p] = TStudyBase::AppliedValue(Parameters[p].Key, x[p] + h, Separator);
      steps[2 * p + 1][p] = TStudyBase::AppliedValue(Parameters[p].Key, x[p] - h, Separator);
    }
    const auto predicted = Model.Predicted(steps);
    for (size_t p = 0; p < m; ++p) {
      const auto &above = predicted[2 * p], &below = predicted[2 * p + 1];
      const long double width = steps[2 * p][p] - steps[2 * p + 1][p];
      for (size_t i = 0; i < n; ++i) {
        if (!above[i] || !below[i]) return false;
        jacobian[i * m + p] =
            static_cast<double>((*above[i] - *below[i]) / width / Model.Weight(i));
      }
    }
    return true;
  }

  TLeastSquaresProblem Problem() const {
    TLeastSquaresProblem problem;
    problem.ResidualCount = Rows();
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
        j[i] = inValues[i] * static_cast<double>(SlopeOf(p, x[i % m]));
      }
      return true;
    };
    return problem;
  }

  std::vector<std::optional<long double>> Predicted(const std::vector<long double>& x) const {
    return Model.Predicted(x);
  }

 private:
  std::vector<TParameter> Parameters;
  TFitModel Model;
  char Separator;
};

// Where a quantity outside its bounds, or at 0 though never below it,
// starts instead: its prior, a plausible value of its kind, or the middle
// of its bounds, whichever lies within them first.
long double StartWithin(const TParameter& p, long double plausible) {
  const auto within = [&](long double x) { return (!p.Lo || x > *p.Lo) && (!p.Hi || x < *p.Hi); };
  if (p.Prior && within(*p.Prior)) return *p.Prior;
  if (within(plausible)) return plausible;
  if (p.Lo && p.Hi) return (*p.Lo + *p.Hi) / 2;
  if (p.Lo) return *p.Lo + std::max<long double>(std::fabs(*p.Lo), 1);
  return *p.Hi - std::max<long double>(std::fabs(*p.Hi), 1);
}

TParameter ParameterOf(const TStudyBase& base, const TFitQuantity& q, TEntry entry,
                       std::vector<std::string>& notes) {
  const std::string name = QuantityName(q.Key);
  if (q.PriorSd && !(*q.PriorSd > 0))
    throw std::invalid_argument("the prior of " + name + " needs an sd above 0");
  TSetupValues page = base.Page();
  TParameter p{q.Key, q.Lo, q.Hi, page.EntryValue(entry), q.Prior, q.PriorSd};
  if (AboveZero(entry) && !(p.Lo && *p.Lo > 0)) p.Lo = 0;
  if (p.Lo && p.Hi && !(*p.Lo < *p.Hi))
    throw std::invalid_argument("the bounds of " + name + " hold no value: " + ShortestText(*p.Lo) +
                                " to " + ShortestText(*p.Hi));
  if ((p.Lo && !(p.Start > *p.Lo)) || (p.Hi && !(p.Start < *p.Hi))) {
    const long double start = TStudyBase::AppliedValue(
        q.Key, StartWithin(p, PlausibleStart(entry, page.UnitsIndex())), base.Separator());
    const bool zero = p.Start == 0 && AboveZero(entry);
    notes.push_back(EntryCaptionAndPage(entry) + " stands at " + ShortestText(p.Start) +
                    (zero ? "" : ", outside its bounds") + ": the fit started from " +
                    ShortestText(start) +
                    (p.Prior && start == *p.Prior ? ", its prior."
                     : zero                       ? ", a plausible value of its kind."
                                                  : "."));
    p.Start = start;
  }
  return p;
}

std::vector<TParameter> ParametersOf(const TStudyBase& base,
                                     const std::vector<TMeasuredThrow>& throws,
                                     const std::vector<TFitQuantity>& fit,
                                     std::vector<std::string>& notes) {
  if (fit.empty()) throw std::invalid_argument("no quantity to fit");
  std::vector<TParameter> parameters;
  for (const TFitQuantity& q : fit) {
    const TCatapultKey& key = q.Key;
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
    parameters.push_back(ParameterOf(base, q, *entry, notes));
  }
  return parameters;
}


// The row of the first throw the starting catapult gives no answer for.
std::string FirstUnanswered(const std::vector<TMeasuredThrow>& throws,
                            const std::vector<std::optional<long double>>& predicted) {
  size_t index = 0;
  for (const TMeasuredThrow& t : throws)
    for (const TMeasuredOutcome& o : t.Outcomes) {
      if (!predicted[index++])
        return "the throw of row " + std::to_string(t.Row) + " gives no " + o.Key +
               " (it does not land, or a floating-point fault ends it)";
    }
  return "no throw answers";
}

// A weighted residual beyond a double leaves the solver nothing to
// minimise: its cost is infinite whatever the step. Why, for the first
// such measured value; empty when there is none.
std::string WhyBeyondTheFit(const std::vector<TMeasuredThrow>& throws, const TFitModel& model,
                            const std::vector<std::optional<long double>>& predicted) {
  size_t index = 0;
  for (const TMeasuredThrow& t : throws)
    for (const TMeasuredOutcome& o : t.Outcomes) {
      const long double residual = (*predicted[index] - o.Value) / model.Weight(index);
      ++index;
      if (!std::isfinite(static_cast<double>(residual)))
        return "row " + std::to_string(t.Row) + ": the measured " + o.Key + " " +
               ShortestText(o.Value) +
               (o.Sd ? " with its sd " + ShortestText(*o.Sd) +
                           " weighs beyond the numbers a fit works in: is the sd right?"
                     : " is beyond the numbers a fit works in");
    }
  return {};
}

std::vector<long double> StartValues(const std::vector<TParameter>& parameters) {
  std::vector<long double> x;
  for (const TParameter& p : parameters) x.push_back(p.Start);
  return x;
}

// The parameters whose columns of the Jacobian at x the throws cannot tell
// apart from the others, with the covariance of the rest.
// The weighted Jacobian it came from into jacobian.
TCovariance CovarianceAt(const TFit& fit, const std::vector<long double>& x,
                         std::vector<double>& jacobian) {
  if (!fit.JacobianInValues(x, jacobian))
    throw std::runtime_error("the fitted catapult's throws near the answer do not all land");
  return CovarianceOf(jacobian, fit.Rows(), x.size());
}

// A throw whose weight in the Jacobian dwarfs all the others' together
// leaves every other direction unseen beside it: the quantities are then
// not determined because of that one throw (an sd mistyped far too small,
// a setting far off the rest), not because no throw depends on them.
// "row 3, with its range sd of 1e-12, outweighs all the others together;
// check that sd", for the first throw without which more quantities are
// determined; empty when there is none.
std::string WhyOneThrowOutweighs(const std::vector<TMeasuredThrow>& throws,
                                 const std::vector<double>& jacobian, size_t rows,
                                 size_t columns) {
  const size_t undetermined = CovarianceOf(jacobian, rows, columns).Undetermined.size();
  if (undetermined == 0 || throws.size() < 2) return {};
  size_t first = 0;
  for (const TMeasuredThrow& t : throws) {
    const size_t count = t.Outcomes.size();
    std::vector<double> others(jacobian.begin(), jacobian.begin() + first * columns);
    others.insert(others.end(), jacobian.begin() + (first + count) * columns, jacobian.end());
    first += count;
    if (rows - count < columns ||
        CovarianceOf(others, rows - count, columns).Undetermined.size() >= undetermined)
      continue;
    const std::string row = "row " + std::to_string(t.Row);
    const std::string outweighs = " outweighs all the others together; ";
    for (const TMeasuredOutcome& o : t.Outcomes)
      if (o.Sd)
        return row + ", with its " + o.Key + " sd of " + ShortestText(*o.Sd) + "," + outweighs +
               "check that sd";
    std::string settings;
    for (const TKeyOverride& k : t.Settings)
      settings += (settings.empty() ? "" : ", ") + QuantityName(k.Key) + " " + ShortestText(k.Value);
    return row + (settings.empty() ? "" : ", at its settings (" + settings + "),") + outweighs +
           "check " + (settings.empty() ? "what it measured" : "those settings");
  }
  return {};
}

// Once, as a note beside the quantities said not determined.
void SayOutweighs(std::string why, std::vector<std::string>& notes) {
  if (why.empty()) return;
  why.insert(why.find("; check"), ", so that the quantities beside it are not determined");
  why[0] = 'R';
  why += ".";
  if (std::find(notes.begin(), notes.end(), why) == notes.end()) notes.push_back(why);
}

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

// Each measured outcome's prediction error from the covariance: its row of
// the Jacobian, weighted by 1 / sd, taken back to the outcome's own units.
void PredictionErrors(const std::vector<double>& jacobian, TCalibration& result,
                      long double unweighted) {
  const size_t m = static_cast<size_t>(std::sqrt(static_cast<double>(result.Covariance.size())));
  size_t row = 0;
  for (TThrowFit& t : result.Throws)
    for (TOutcomeFit& o : t.Outcomes) {
      const long double weight = o.Sd ? *o.Sd : unweighted;
      long double variance = 0;
      for (size_t i = 0; i < m; ++i)
        for (size_t j = 0; j < m; ++j)
          variance += jacobian[row * m + i] * result.Covariance[i * m + j] * jacobian[row * m + j];
      o.PredictedSigma = std::sqrt(variance) * weight;
      ++row;
    }
}

}  // namespace

std::vector<TKeyOverride> FittedOverrides(const TCalibration& calibration) {
  std::vector<TKeyOverride> overrides;
  for (const TFittedValue& v : calibration.Fit) overrides.push_back({v.Key, v.Value});
  return overrides;
}

TFitCovariance FitCovarianceOf(const TCalibration& calibration) {
  TFitCovariance fit;
  for (const TFittedValue& v : calibration.Fit)
    if (v.Determined && v.Sigma) fit.Keys.push_back(v.Key);
  if (fit.Keys.size() * fit.Keys.size() != calibration.Covariance.size()) return {};
  fit.Covariance = calibration.Covariance;
  return fit;
}

TCalibration Calibrate(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
                       const std::vector<TCatapultKey>& fit, const TThrower& thrower,
                       const TStudyWatch& run) {
  std::vector<TFitQuantity> quantities;
  for (const TCatapultKey& key : fit) quantities.push_back({key});
  return CalibrateQuantities(base, throws, quantities, thrower, run);
}

TCalibration CalibrateQuantities(const TStudyBase& base,
                                 const std::vector<TMeasuredThrow>& throws,
                                 const std::vector<TFitQuantity>& fit, const TThrower& thrower,
                                 const TStudyWatch& run) {
  std::vector<std::string> notes;
  std::vector<TParameter> all = ParametersOf(base, throws, fit, notes);
  const TFitModel counter(base, throws, all, thrower);
  const size_t n = counter.Count;
  const bool priors = counter.Priors > 0;
  if (n + counter.Priors < all.size())
    throw std::invalid_argument(std::to_string(n) + " measured values cannot fit " +
                                std::to_string(all.size()) +
                                " quantities: measure more, or fit fewer");

  // A prior is a measurement with its sd: the throws without theirs weigh
  // against it by their scatter about the fit without priors.
  long double unweighted = 1;
  if (priors && !AnySd(throws)) {
    std::vector<TFitQuantity> bare = fit;
    for (TFitQuantity& q : bare) q.Prior = q.PriorSd = std::nullopt;
    const TCalibration without = CalibrateQuantities(base, throws, bare, thrower, run.Stop);
    if (without.Dof <= 0)
      throw std::invalid_argument(
          "a prior weighs against the throws' scatter, which " + std::to_string(n) +
          " measured values without their sd cannot tell: give their sd, or measure more");
    unweighted = without.Rms * std::sqrt(static_cast<long double>(n) / without.Dof);
  }

  TCalibration result;
  for (size_t i = 0; i < all.size(); ++i) {
    const TParameter& p = all[i];
    result.Fit.push_back({p.Key, p.Start, p.Start, {}, true});
    TFittedValue& v = result.Fit.back();
    v.Lo = p.Lo;
    v.Hi = p.Hi;
    v.BoundsGiven = fit[i].Lo || fit[i].Hi;
    v.Prior = p.Prior;
    v.PriorSd = p.PriorSd;
  }

  // A quantity the throws do not depend on (the force while a spring
  // drives) is left as it is and said, rather than given a made-up value.
  std::vector<size_t> active(all.size());
  for (size_t i = 0; i < active.size(); ++i) active[i] = i;
  std::vector<TParameter> parameters = all;
  {
    const TFit start(base, throws, parameters, thrower, unweighted);
    const std::vector<long double> x = StartValues(parameters);
    const auto predicted = start.Predicted(x);
    for (const auto& v : predicted)
      if (!v) throw std::runtime_error(FirstUnanswered(throws, predicted));
    if (const std::string why = WhyBeyondTheFit(throws, counter, predicted); !why.empty())
      throw std::invalid_argument(why);
    std::vector<double> jacobian;
    const TCovariance c = CovarianceAt(start, x, jacobian);
    for (size_t i : c.Undetermined) result.Fit[active[i]].Determined = false;
    const std::string why = c.Undetermined.empty()
                                ? std::string()
                                : WhyOneThrowOutweighs(throws, jacobian, start.Rows(), x.size());
    if (c.Undetermined.size() == parameters.size())
      throw std::invalid_argument("none of the quantities is determined by these throws" +
                                  (why.empty() ? "" : ": " + why));
    SayOutweighs(why, notes);
    parameters = Without(parameters, c.Undetermined);
    active = Without(active, c.Undetermined);
  }

  const TFit model(base, throws, parameters, thrower, unweighted);
  const TLeastSquaresResult solved = SolveLeastSquares(model.Problem(), kMaxIterations, run);
  result.Converged = solved.Converged;
  result.Iterations = solved.Iterations;
  const std::vector<long double> x = model.Applied(solved.X);
  for (size_t i = 0; i < x.size(); ++i) result.Fit[active[i]].Value = x[i];

  std::vector<double> jacobian;
  TCovariance c = CovarianceAt(model, x, jacobian);
  for (size_t i : c.Undetermined) result.Fit[active[i]].Determined = false;
  if (!c.Undetermined.empty()) {
    SayOutweighs(WhyOneThrowOutweighs(throws, jacobian, model.Rows(), x.size()), notes);
    // Only near the answer do these columns fall in with the others: the
    // covariance is that of the rest.
    const std::vector<TParameter> rest = Without(parameters, c.Undetermined);
    const std::vector<long double> restX = Without(x, c.Undetermined);
    active = Without(active, c.Undetermined);
    parameters = rest;
    c = rest.empty() ? TCovariance{}
                     : CovarianceAt(TFit(base, throws, rest, thrower, unweighted), restX, jacobian);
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
  if (!AnySd(throws) && !priors) {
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
  if (estimated && !c.Matrix.empty()) PredictionErrors(jacobian, result, unweighted);
  result.Warnings = FitWarnings(result, throws);
  result.Warnings.insert(result.Warnings.begin(), notes.begin(), notes.end());
  run.Tell(1, 1);
  return result;
}

// The throws' scatter about the fit for one outcome key.
std::optional<long double> ScatterOf(const TCalibration& c, const std::string& key) {
  long double sdSquares = 0, residualSquares = 0;
  size_t withSd = 0, count = 0, all = 0;
  for (const TThrowFit& t : c.Throws)
    for (const TOutcomeFit& o : t.Outcomes) {
      ++all;
      if (o.Key != key) continue;
      ++count;
      if (o.Sd) sdSquares += *o.Sd * *o.Sd, ++withSd;
      else residualSquares += (o.Predicted - o.Measured) * (o.Predicted - o.Measured);
    }
  if (withSd > 0) return std::sqrt(sdSquares / withSd);
  // Each residual's share of the degrees of freedom left.
  if (count == 0 || c.Dof <= 0) return std::nullopt;
  return std::sqrt(residualSquares / count * all / c.Dof);
}

std::optional<long double> TPrediction::Together() const {
  if (!Sigma && !Scatter) return std::nullopt;
  const long double fit = Sigma.value_or(0), scatter = Scatter.value_or(0);
  return std::sqrt(fit * fit + scatter * scatter);
}

std::optional<TPrediction> Predict(const TStudyBase& base, const TCalibration& calibration,
                                   std::span<const TKeyOverride> settings,
                                   const std::string& key, const TThrower& thrower) {
  const TMeasuredThrow asked{0, {settings.begin(), settings.end()}, {{key, 0, std::nullopt}}};
  std::vector<TParameter> parameters;
  for (const TFittedValue& v : calibration.Fit)
    if (v.Determined) parameters.push_back({v.Key, {}, {}, v.Value, {}, {}});
  std::vector<TMeasuredThrow> one{asked};
  // The fitted values not determined still hold for the throw.
  for (const TFittedValue& v : calibration.Fit)
    if (!v.Determined) one[0].Settings.push_back({v.Key, v.Value});
  const TFit model(base, one, parameters, thrower);
  const std::vector<long double> x = StartValues(parameters);
  const auto predicted = model.Predicted(x);
  if (!predicted[0]) return std::nullopt;

  TPrediction prediction{*predicted[0], std::nullopt, ScatterOf(calibration, key)};
  const size_t m = parameters.size();
  if (m == 0 || calibration.Covariance.size() != m * m ||
      std::none_of(calibration.Fit.begin(), calibration.Fit.end(),
                   [](const TFittedValue& v) { return v.Sigma.has_value(); }))
    return prediction;
  std::vector<double> gradient;
  if (!model.JacobianInValues(x, gradient)) return prediction;
  long double variance = 0;
  for (size_t i = 0; i < m; ++i)
    for (size_t j = 0; j < m; ++j)
      variance += gradient[i] * calibration.Covariance[i * m + j] * gradient[j];
  prediction.Sigma = std::sqrt(variance);
  return prediction;
}

}  // namespace velmora
