#include "ThrowPlan.h"

#include <cmath>
#include <stdexcept>

#include "Spread.h"

namespace velmora {
namespace {

constexpr int kCandidates = 41;  // settings tried across the span
constexpr int kMostThrows = 100;

using TMatrix = std::vector<std::vector<long double>>;

// d outcome / d quantity at a setting, each quantity by a central
// difference small against its value.
std::vector<long double> Gradient(const TStudyBase& base, const TPlanStudy& study,
                                  std::vector<TKeyOverride> settings, const TThrower& thrower) {
  const TSetupValues page = base.Page();
  std::vector<long double> g;
  for (const TCatapultKey& key : study.Fit) {
    const std::optional<TEntry> entry = EntryOfKey(key);
    if (!entry) throw std::invalid_argument(key.Name() + " is no quantity of the Setup page");
    TSetupValues copy = page;
    const long double x = copy.EntryValue(*entry);
    const long double h = 1e-4L * std::max<long double>(std::fabs(x), 1e-3L);
    long double ends[2];
    for (int side = 0; side < 2; ++side) {
      std::vector<TKeyOverride> o = settings;
      o.push_back({key, TStudyBase::AppliedValue(key, x + (side ? h : -h), base.Separator())});
      TSetupValues thrown = base.With(o);
      const std::optional<long double> v = SummaryNumber(thrower(thrown), study.Outcome);
      if (!v) throw std::runtime_error("the throw at this setting gives no " + study.Outcome);
      ends[side] = *v;
    }
    g.push_back((ends[1] - ends[0]) / (2 * h));
  }
  return g;
}

// Solves a x = b for a symmetric positive definite a (Cholesky); empty
// when a is not.
std::vector<long double> Solve(const TMatrix& a, const std::vector<long double>& b) {
  const size_t n = a.size();
  TMatrix l(n, std::vector<long double>(n, 0));
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j <= i; ++j) {
      long double sum = a[i][j];
      for (size_t k = 0; k < j; ++k) sum -= l[i][k] * l[j][k];
      if (i == j) {
        if (!(sum > 1e-12L * a[i][i])) return {};
        l[i][i] = std::sqrt(sum);
      } else {
        l[i][j] = sum / l[j][j];
      }
    }
  std::vector<long double> y(n), x(n);
  for (size_t i = 0; i < n; ++i) {
    long double sum = b[i];
    for (size_t k = 0; k < i; ++k) sum -= l[i][k] * y[k];
    y[i] = sum / l[i][i];
  }
  for (size_t i = n; i-- > 0;) {
    long double sum = y[i];
    for (size_t k = i + 1; k < n; ++k) sum -= l[k][i] * x[k];
    x[i] = sum / l[i][i];
  }
  return x;
}

void AddThrow(TMatrix& information, const std::vector<long double>& g) {
  for (size_t i = 0; i < g.size(); ++i)
    for (size_t j = 0; j < g.size(); ++j) information[i][j] += g[i] * g[j];
}

// The mean over the span of gᵀ M⁻¹ g: the variance of the prediction in
// units of one throw's; absent while M is singular.
std::optional<long double> MeanVariance(const TMatrix& information,
                                        const std::vector<std::vector<long double>>& span) {
  long double sum = 0;
  for (const auto& g : span) {
    const std::vector<long double> x = Solve(information, g);
    if (x.empty()) return std::nullopt;
    for (size_t i = 0; i < g.size(); ++i) sum += g[i] * x[i];
  }
  return sum / span.size();
}

// Singular information still ranks throws: a little of every direction,
// far below what any throw brings.
TMatrix Regularised(TMatrix m, long double scale) {
  for (size_t i = 0; i < m.size(); ++i) m[i][i] += 1e-9L * scale;
  return m;
}

}  // namespace

std::vector<TPlannedThrow> PlanThrows(const TStudyBase& base, const TPlanStudy& study,
                                      const TThrower& thrower, const TStudyWatch& run) {
  if (!(study.Lo < study.Hi)) throw std::invalid_argument("the span to plan over holds no value");
  if (study.Count < 1 || study.Count > kMostThrows)
    throw std::invalid_argument("plan from 1 to " + std::to_string(kMostThrows) + " throws");
  if (study.Fit.empty()) throw std::invalid_argument("no quantity for the throws to find");
  std::vector<long double> settings;
  std::vector<std::vector<long double>> span;
  for (int i = 0; i < kCandidates; ++i) {
    const long double s = TStudyBase::AppliedValue(
        study.Setting, study.Lo + (study.Hi - study.Lo) * i / (kCandidates - 1), base.Separator());
    settings.push_back(s);
    span.push_back(Gradient(base, study, {{study.Setting, s}}, thrower));
    run.Tell(i + 1, kCandidates);
  }
  const size_t m = study.Fit.size();
  TMatrix information(m, std::vector<long double>(m, 0));
  for (const TMeasuredThrow& t : study.Made)
    AddThrow(information, Gradient(base, study, t.Settings, thrower));
  long double scale = 0;
  for (const auto& g : span)
    for (long double v : g) scale += v * v;

  std::vector<TPlannedThrow> plan;
  for (int k = 0; k < study.Count; ++k) {
    // The candidate whose throw leaves the least mean variance.
    size_t best = 0;
    std::optional<long double> least;
    for (size_t c = 0; c < settings.size(); ++c) {
      TMatrix next = information;
      AddThrow(next, span[c]);
      const std::optional<long double> v = MeanVariance(Regularised(next, scale), span);
      if (v && (!least || *v < *least)) best = c, least = v;
    }
    AddThrow(information, span[best]);
    const std::optional<long double> left = MeanVariance(information, span);
    plan.push_back({settings[best], left ? std::optional(std::sqrt(*left)) : std::nullopt});
  }
  return plan;
}

}  // namespace velmora
