#include "NumberText.h"

#include <charconv>
#include <cmath>

#include "MathError.h"

namespace velmora {

std::string ShortestText(long double value) {
  if (!std::isfinite(value)) throw EMathError(EMathError::Kind::InvalidOperation);
  // std::to_chars without a format or precision gives the shortest text that
  // reads back to the same value, for long double too, and never looks at
  // the C library's locale.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string RoundedText(long double value, int digits) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

}  // namespace velmora
