#include "OptionLimits.h"

#include <stdexcept>

#include "FloatText.h"

namespace velmora {

std::string WhyImpossible(TEntry entry, long double value) {
  if (!(value < 0)) return {};
  switch (entry) {
    case TEntry::PivotDiameter:
    case TEntry::ProjectileDiameter: return "a diameter cannot be negative";
    case TEntry::BearingFriction: return "a friction coefficient cannot be negative";
    case TEntry::DragCd: return "a drag coefficient cannot be negative";
    case TEntry::AirDensity: return "a density cannot be negative";
    default: return {};
  }
}

std::string WhyImpossibleDragLaw(int32_t number) {
  if (number == static_cast<int32_t>(TDragLaw::AsSpecified) ||
      number == static_cast<int32_t>(TDragLaw::Quadratic))
    return {};
  return "the drag law is 0 (as specified) or 1 (quadratic)";
}

std::string_view OptionName(TEntry entry) {
  switch (entry) {
    case TEntry::PivotDiameter: return "Pivot Diameter";
    case TEntry::BearingFriction: return "Bearing Friction";
    case TEntry::DragCd: return "Drag Cd";
    case TEntry::ProjectileDiameter: return "Projectile Diameter";
    case TEntry::AirDensity: return "Air Density";
    case TEntry::WindSpeed: return "Wind Speed";
    default: return {};
  }
}

void RefuseImpossible(TEntry entry, long double value) {
  if (const std::string why = WhyImpossible(entry, value); !why.empty())
    throw std::invalid_argument(std::string(OptionName(entry)) + " " + FormatFloat(value, '.') +
                                " is impossible: " + why);
}

}  // namespace velmora
