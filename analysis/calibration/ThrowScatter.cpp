#include "ThrowScatter.h"

#include <cmath>
#include <vector>

#include "ThrowReadout.h"

namespace velmora {
namespace {

struct TRangeResidual {
  long double Range, Residual;
};

std::vector<TRangeResidual> RangeResiduals(const TCalibration& calibration) {
  std::vector<TRangeResidual> out;
  for (const TThrowFit& t : calibration.Throws)
    for (const TOutcomeFit& o : t.Outcomes)
      if (o.Key == "range") out.push_back({o.Measured, o.Measured - o.Predicted});
  return out;
}

}  // namespace

std::optional<TScatterEvidence> ScatterOfThrows(const TCalibration& calibration) {
  const std::vector<TRangeResidual> residuals = RangeResiduals(calibration);
  int fitted = 0;
  for (const TFittedValue& v : calibration.Fit) fitted += v.Determined;
  const int n = static_cast<int>(residuals.size());
  if (n < 2 || n <= fitted) return std::nullopt;
  long double squares = 0, shareSquares = 0, logRanges = 0;
  for (const TRangeResidual& r : residuals) {
    if (!(r.Range > 0)) return std::nullopt;
    squares += r.Residual * r.Residual;
    shareSquares += (r.Residual / r.Range) * (r.Residual / r.Range);
    logRanges += std::log(r.Range);
  }
  // The likelihoods compare the laws at their best (sums over n); the
  // scatter itself counts the fitted quantities out of the throws.
  TScatterEvidence e;
  e.Throws = n;
  const long double absoluteBest = std::sqrt(squares / n), shareBest = std::sqrt(shareSquares / n);
  e.AbsoluteFit = -n * std::log(absoluteBest) - n / 2.0L;
  e.ShareFit = -n * std::log(shareBest) - logRanges - n / 2.0L;
  e.AbsoluteSd = std::sqrt(squares / (n - fitted));
  e.ShareSd = std::sqrt(shareSquares / (n - fitted));
  e.Chosen = e.ShareFit > e.AbsoluteFit ? TThrowScatter{TScatterKind::Proportional, e.ShareSd}
                                        : TThrowScatter{TScatterKind::Absolute, e.AbsoluteSd};
  return e;
}

std::string ScatterEvidenceText(const TScatterEvidence& e, const std::string& unit,
                                char separator) {
  const std::string absolute = ReadoutNumber(e.AbsoluteSd, 3, separator) + " " + unit;
  const std::string share = ReadoutNumber(100 * e.ShareSd, 2, separator) + " % of the range";
  return std::to_string(e.Throws) + " throws scatter " + absolute + " (log-likelihood " +
         ReadoutNumber(e.AbsoluteFit, 1, separator) + ") or " + share + " (" +
         ReadoutNumber(e.ShareFit, 1, separator) + "): as " +
         (e.Chosen.Kind == TScatterKind::Absolute ? absolute : share);
}

}  // namespace velmora
