#include "Target.h"

#include <cmath>
#include <numbers>
#include <stdexcept>


namespace velmora {

bool TTargetForm::Elevated() const { return Height && (*Height != 0 || Rising); }

bool TTargetForm::Plain() const {
  return From == TTargetMark::ReleasePoint && !Elevated() && Side == 0 && !Ceiling;
}

std::string TargetFormError(const TTargetForm& form) {
  auto bad = [](long double v) { return !std::isfinite(v); };
  if (bad(form.MarkDistance)) return "the mark's distance is no number";
  if (form.Height && (bad(*form.Height) || *form.Height < 0))
    return "the target's height is below the ground";
  if (form.Rising && !form.Height) return "a target met on the way up needs its height";
  if (bad(form.Side)) return "the side offset is no number";
  if (form.BoxWidth && (bad(*form.BoxWidth) || *form.BoxWidth <= 0))
    return "the box's width is not above 0";
  if (form.Ceiling && (bad(*form.Ceiling) || *form.Ceiling <= 0))
    return "the ceiling is not above the ground";
  if (form.Ceiling && form.Height && *form.Height >= *form.Ceiling)
    return "the target is not below the ceiling";
  return {};
}

TTargetThrow TargetThrowOf(const TTargetForm& form, TThrowKind kind, TModelInputs& inputs,
                           std::stop_token stop) {
  TTargetThrow thrown;
  if (kind == TThrowKind::Converged) {
    TConvergedThrow c = ConvergedThrow(inputs, std::move(stop),
                                       form.Elevated() ? form.Height : std::nullopt);
    thrown.Summary = c.Summary;
    thrown.ReleaseX = c.ReleaseX;
    thrown.Crossings = std::move(c.Crossings);
    return thrown;
  }
  if (form.Elevated())
    throw std::invalid_argument("a target at a height is met on the converged throw only");
  thrown.Summary = SampledSummary(inputs, std::move(stop));
  if (thrown.Summary.Range) thrown.ReleaseX = *thrown.Summary.LandingX - *thrown.Summary.Range;
  return thrown;
}

std::optional<long double> TargetMeasure(const TTargetForm& form, const TTargetThrow& thrown) {
  const bool fromRelease = form.From == TTargetMark::ReleasePoint;
  if (!form.Elevated()) return fromRelease ? thrown.Summary.Range : thrown.Summary.LandingX;
  for (const TLevelCrossing& c : thrown.Crossings)
    if (c.Rising == form.Rising) return fromRelease ? c.X - thrown.ReleaseX : c.X;
  return std::nullopt;
}

namespace {

// How far ahead of the point the throw is measured from the target stands.
long double AheadOfBase(const TTargetForm& form, long double distance) {
  return form.From == TTargetMark::Line ? form.MarkDistance + distance : distance;
}

}  // namespace

long double TargetAim(const TTargetForm& form, long double distance) {
  const long double ahead = AheadOfBase(form, distance);
  return form.Side == 0 ? ahead : std::hypot(ahead, form.Side);
}

long double TurnAngleDeg(const TTargetForm& form, long double distance) {
  if (form.Side == 0) return 0;
  return std::atan2(form.Side, AheadOfBase(form, distance)) / std::numbers::pi_v<long double> * 180;
}

bool OverCeiling(const TTargetForm& form, long double apexHeight) {
  return form.Ceiling && apexHeight > *form.Ceiling;
}

}  // namespace velmora
