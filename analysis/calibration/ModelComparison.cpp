#include "ModelComparison.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "FitWarnings.h"

namespace velmora {
namespace {

constexpr size_t kMostCompared = 6;  // 63 sets

size_t DeterminedCount(const TCalibration& c) {
  return static_cast<size_t>(
      std::count_if(c.Fit.begin(), c.Fit.end(), [](const TFittedValue& v) { return v.Determined; }));
}

size_t MeasuredCount(const std::vector<TMeasuredThrow>& throws) {
  size_t n = 0;
  for (const TMeasuredThrow& t : throws) n += t.Outcomes.size();
  return n;
}

bool AnySd(const std::vector<TMeasuredThrow>& throws) {
  for (const TMeasuredThrow& t : throws)
    for (const TMeasuredOutcome& o : t.Outcomes)
      if (o.Sd) return true;
  return false;
}

// The fit's misfit, n ln(RSS / n) or, with the throws' sd, χ², and 2 for
// each quantity it spends, corrected for few values.
std::optional<long double> AiccOf(const TCalibration& c, const std::vector<TMeasuredThrow>& throws) {
  const size_t n = MeasuredCount(throws), k = DeterminedCount(c);
  if (n <= k + 1) return std::nullopt;
  const long double rss = c.Rms * c.Rms * n;
  const long double misfit =
      AnySd(throws) ? rss : n * std::log(std::max<long double>(rss / n, 1e-300L));
  return misfit + 2.0L * k + 2.0L * k * (k + 1) / (n - k - 1);
}

struct TLeftOut {
  long double Rms = 0, SquareSe = 0;
};

// Each throw left out in turn: the fit to the others, started where the
// fit to all ended, and its misses at the throw left out.
std::optional<TLeftOut> LeaveOneOut(const TStudyBase& base, const TCalibration& all,
                                       const std::vector<TMeasuredThrow>& throws,
                                       const std::vector<TFitQuantity>& fit,
                                       const TThrower& thrower, const std::stop_token& stop) {
  const TStudyBase from(base.With(FittedOverrides(all)));
  std::vector<long double> squares;
  for (size_t left = 0; left < throws.size(); ++left) {
    std::vector<TMeasuredThrow> others = throws;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(left));
    TCalibration c;
    try {
      c = CalibrateQuantities(from, others, fit, thrower, stop);
    } catch (const std::invalid_argument&) {
      return std::nullopt;
    } catch (const std::runtime_error&) {
      return std::nullopt;
    }
    if (!c.Converged) return std::nullopt;
    const TMeasuredThrow& t = throws[left];
    for (const TMeasuredOutcome& o : t.Outcomes) {
      const std::optional<TPrediction> p = Predict(base, c, t.Settings, o.Key, thrower);
      if (!p) return std::nullopt;
      const long double miss = (p->Value - o.Value) / (o.Sd ? *o.Sd : 1);
      squares.push_back(miss * miss);
    }
  }
  if (squares.empty()) return std::nullopt;
  const long double n = squares.size();
  long double mean = 0, spread = 0;
  for (long double s : squares) mean += s / n;
  for (long double s : squares) spread += (s - mean) * (s - mean);
  return TLeftOut{std::sqrt(mean), n > 1 ? std::sqrt(spread / (n - 1) / n) : 0};
}

TModelScore Scored(const TStudyBase& base, const std::vector<TMeasuredThrow>& throws,
                   const std::vector<TFitQuantity>& fit, const TThrower& thrower,
                   const std::stop_token& stop) {
  TModelScore score;
  for (const TFitQuantity& q : fit) score.Keys.push_back(q.Key);
  try {
    const TCalibration all = CalibrateQuantities(base, throws, fit, thrower, stop);
    score.Rms = all.Rms;
    score.Aicc = AiccOf(all, throws);
    if (const auto left = LeaveOneOut(base, all, throws, fit, thrower, stop)) {
      score.LeaveOneOut = left->Rms;
      score.LeaveOneOutSe = left->SquareSe;
    }
  } catch (const std::invalid_argument& e) {
    score.Refused = e.what();
  } catch (const std::runtime_error& e) {
    score.Refused = e.what();
  }
  return score;
}

bool Better(const TModelScore& a, const TModelScore& b) {
  if (a.Refused.empty() != b.Refused.empty()) return a.Refused.empty();
  if (a.LeaveOneOut.has_value() != b.LeaveOneOut.has_value()) return a.LeaveOneOut.has_value();
  if (a.LeaveOneOut && *a.LeaveOneOut != *b.LeaveOneOut) return *a.LeaveOneOut < *b.LeaveOneOut;
  if (a.Aicc.has_value() != b.Aicc.has_value()) return a.Aicc.has_value();
  return a.Aicc && *a.Aicc < *b.Aicc;
}

}  // namespace

std::vector<TModelScore> CompareModels(const TStudyBase& base,
                                       const std::vector<TMeasuredThrow>& throws,
                                       const std::vector<TFitQuantity>& fit,
                                       const TThrower& thrower, const TStudyWatch& run) {
  if (fit.empty()) throw std::invalid_argument("no quantity to compare");
  if (fit.size() > kMostCompared)
    throw std::invalid_argument("at most " + std::to_string(kMostCompared) +
                                " quantities are compared at a time, not " +
                                std::to_string(fit.size()));
  // The smaller sets first, so that a tie goes to the simpler.
  std::vector<unsigned> sets;
  for (unsigned mask = 1; mask < (1u << fit.size()); ++mask) sets.push_back(mask);
  std::stable_sort(sets.begin(), sets.end(),
                   [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
  std::vector<TModelScore> scores;
  for (unsigned mask : sets) {
    std::vector<TFitQuantity> chosen;
    for (size_t i = 0; i < fit.size(); ++i)
      if (mask & (1u << i)) chosen.push_back(fit[i]);
    scores.push_back(Scored(base, throws, chosen, thrower, run.Stop));
    run.Tell(scores.size(), sets.size());
  }
  std::stable_sort(scores.begin(), scores.end(), Better);
  if (scores.empty() || !scores.front().LeaveOneOut) return scores;
  const long double best = *scores.front().LeaveOneOut;
  const long double within = best * best + scores.front().LeaveOneOutSe;
  auto simplest = scores.begin();
  for (auto s = scores.begin(); s != scores.end(); ++s)
    if (s->LeaveOneOut && *s->LeaveOneOut * *s->LeaveOneOut <= within &&
        s->Keys.size() < simplest->Keys.size())
      simplest = s;
  std::rotate(scores.begin(), simplest, simplest + 1);
  return scores;
}

std::string ModelName(const TModelScore& score) {
  std::string name;
  for (const TCatapultKey& k : score.Keys) name += (name.empty() ? "" : " + ") + QuantityName(k);
  return name;
}

}  // namespace velmora
