#include "FitWarnings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "SetupChanges.h"
#include "Spread.h"

namespace velmora {
namespace {

// "97 %": how alike two effects are; never "100 %" while they still differ.
std::string Percent(long double alike) {
  const long double p = std::floor(std::fabs(alike) * 100);
  return std::to_string(static_cast<int>(std::min<long double>(p, 99))) + " %";
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

// The inverse of a small symmetric matrix, or empty when it has none.
std::vector<std::vector<long double>> Inverse(std::vector<std::vector<long double>> a) {
  const size_t n = a.size();
  std::vector<std::vector<long double>> inv(n, std::vector<long double>(n, 0));
  for (size_t i = 0; i < n; ++i) inv[i][i] = 1;
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (!(std::fabs(a[pivot][col]) > 1e-300L)) return {};
    std::swap(a[col], a[pivot]);
    std::swap(inv[col], inv[pivot]);
    const long double d = a[col][col];
    for (size_t c = 0; c < n; ++c) a[col][c] /= d, inv[col][c] /= d;
    for (size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const long double f = a[r][col];
      for (size_t c = 0; c < n; ++c) a[r][c] -= f * a[col][c], inv[r][c] -= f * inv[col][c];
    }
  }
  return inv;
}

void SayAlike(const TCalibration& c, std::vector<std::string>& out) {
  const size_t n = c.Fit.size();
  std::set<size_t> said;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const auto& r = c.Correlation[i][j];
      if (!r || !(std::fabs(*r) > kAlikeCorrelation)) continue;
      said.insert(i);
      said.insert(j);
      out.push_back(QuantityName(c.Fit[i].Key) + " and " + QuantityName(c.Fit[j].Key) +
                    " cannot both be found from these throws: their effects are " + Percent(*r) +
                    " alike. Fix one, or throw at settings further apart.");
    }
  // Three or more may be alike together though no two are: the effect of
  // one is then nearly that of the others combined, a direction the
  // throws hardly see. Its share is 1 − 1 / (R⁻¹)ᵢᵢ of the correlations R.
  std::vector<size_t> determined;
  for (size_t i = 0; i < n; ++i)
    if (c.Fit[i].Determined && c.Correlation[i][i]) determined.push_back(i);
  if (determined.size() < 3) return;
  std::vector<std::vector<long double>> r(determined.size(),
                                          std::vector<long double>(determined.size()));
  for (size_t a = 0; a < determined.size(); ++a)
    for (size_t b = 0; b < determined.size(); ++b)
      r[a][b] = *c.Correlation[determined[a]][determined[b]];
  const auto inverse = Inverse(r);
  if (inverse.empty()) return;
  // The one most like the others speaks for them all.
  long double most = 0;
  size_t worst = 0;
  for (size_t a = 0; a < determined.size(); ++a) {
    if (said.count(determined[a]) || !(inverse[a][a] > 0)) continue;
    const long double alike = std::sqrt(std::max<long double>(0, 1 - 1 / inverse[a][a]));
    if (alike > most) most = alike, worst = determined[a];
  }
  if (!(most > kAlikeCorrelation)) return;
  std::vector<std::string> others;
  for (size_t b : determined)
    if (b != worst) others.push_back(QuantityName(c.Fit[b].Key));
  out.push_back(QuantityName(c.Fit[worst].Key) + " cannot be found apart from " + Joined(others) +
                " together: its effect is " + Percent(most) +
                " like theirs combined. Fix one of them, or throw at settings further apart.");
}

void SayUndetermined(const TFittedValue& v, std::vector<std::string>& out) {
  out.push_back(QuantityName(v.Key) +
                " is not determined by these throws: they do not depend on it here. Fix it, or "
                "throw at settings where it matters.");
}

// A value the solver pressed against a bound: the throws would have it
// beyond, so it says less about the catapult than about what else is
// missing from the model.
void SayAtBound(const TFittedValue& v, std::vector<std::string>& out) {
  const auto near = [&](long double bound) {
    const long double scale = std::max<long double>(std::fabs(v.Start - bound), 1e-300L);
    return std::fabs(v.Value - bound) <= 1e-4L * scale;
  };
  const bool low = v.Lo && near(*v.Lo), high = v.Hi && near(*v.Hi);
  if (!low && !high) return;
  out.push_back(QuantityName(v.Key) + " ended at its " + (low ? "lower" : "upper") +
                " bound: these throws would take it further. Fix it at a value you trust, give "
                "it a prior, or fit other quantities with it.");
}

void SayLargeError(const TFittedValue& v, std::vector<std::string>& out) {
  if (!v.Sigma || !(*v.Sigma > std::fabs(v.Value))) return;
  out.push_back("The standard error of " + QuantityName(v.Key) +
                " is larger than its value: these throws hardly tell it. Fix it, or throw at "
                "settings where it matters more.");
}

// Throws at one setting tell the scatter, not how the throw changes.
void SayFewSettings(const TCalibration& c, const std::vector<TMeasuredThrow>& throws,
                    std::vector<std::string>& out) {
  std::set<std::map<std::string, long double>> settings;
  for (const TMeasuredThrow& t : throws) {
    std::map<std::string, long double> s;
    for (const TKeyOverride& o : t.Settings) s[o.Key.Name()] = o.Value;
    settings.insert(s);
  }
  const size_t fitted = static_cast<size_t>(
      std::count_if(c.Fit.begin(), c.Fit.end(), [](const TFittedValue& v) { return v.Determined; }));
  if (fitted == 0 || settings.size() > fitted) return;
  out.push_back("The throws were made at " + std::to_string(settings.size()) +
                (settings.size() == 1 ? " setting" : " different settings") + " for " +
                std::to_string(fitted) + (fitted == 1 ? " quantity" : " quantities") +
                ": nothing is left to check the fit against. Throw at " +
                std::to_string(fitted + 1) + " or more different settings.");
}

struct TPlace {
  const char* Caption;
  bool Advanced;
};

TPlace PlaceOf(TEntry entry) {
  switch (entry) {
    case TEntry::InitialAngle: return {"Initial arm angle", false};
    case TEntry::Force: return {"Applied force", false};
    case TEntry::Gravity: return {"Gravity", false};
    case TEntry::ProjectileMass: return {"Mass of projectile", false};
    case TEntry::FinalAngle: return {"Final arm angle", false};
    case TEntry::ForceDist: return {"Distance pivot to force", false};
    case TEntry::ProjectileDist: return {"Distance pivot to projectile", false};
    case TEntry::BeamLength: return {"Length of beam", false};
    case TEntry::SpringFixedX: return {"Spring fixed end X", false};
    case TEntry::SpringFixedY: return {"Spring fixed end Y", false};
    case TEntry::BeamMass: return {"Mass of Beam", true};
    case TEntry::SpringK: return {"Spring constant K", false};
    case TEntry::DragCoef: return {"Air drag coefficient", true};
    case TEntry::PivotHeight: return {"Pivot height above ground", false};
    case TEntry::PivotDiameter: return {"Pivot Diameter", true};
    case TEntry::BearingFriction: return {"Bearing Friction Coefficient", true};
    case TEntry::DragCd: return {"Drag Cd", true};
    case TEntry::ProjectileDiameter: return {"Projectile diameter", true};
    case TEntry::AirDensity: return {"Air density", true};
    case TEntry::WindSpeed: return {"Wind speed", true};
  }
  return {"", false};
}

}  // namespace

std::string EntryCaptionAndPage(TEntry entry) {
  const TPlace place = PlaceOf(entry);
  return std::string(place.Caption) +
         (place.Advanced ? " (Setup \u2192 Advanced)" : " (Setup \u2192 Catapult Specifications)");
}

std::string QuantityName(const TCatapultKey& key) {
  if (const std::optional<TEntry> entry = EntryOfKey(key)) return std::string(EntryShortName(*entry));
  return key.Key;
}

std::vector<std::string> FitWarnings(const TCalibration& c,
                                     const std::vector<TMeasuredThrow>& throws) {
  std::vector<std::string> out;
  SayAlike(c, out);
  for (const TFittedValue& v : c.Fit) {
    if (!v.Determined) {
      SayUndetermined(v, out);
      continue;
    }
    SayAtBound(v, out);
    SayLargeError(v, out);
  }
  SayFewSettings(c, throws, out);
  return out;
}

}  // namespace velmora
