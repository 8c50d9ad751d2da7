#include "NumberText.h"

#include <algorithm>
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

std::string Significant(long double value, int digits, char separator, bool keepZeros) {
  char text[64];
  const long double size = std::fabs(value);
  std::to_chars_result end{};
  if (size == 0 || (size >= 1e-4L && size < 1e15L)) {
    const int exponent = size == 0 ? 0 : static_cast<int>(std::floor(std::log10(size)));
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                        std::max(0, digits - 1 - exponent));
    // As the general form writes it: no trailing zeros, no bare point.
    if (!keepZeros && std::find(text, end.ptr, '.') != end.ptr) {
      while (end.ptr[-1] == '0') --end.ptr;
      if (end.ptr[-1] == '.') --end.ptr;
    }
  } else {
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  }
  std::string written(text, end.ptr);
  for (char& c : written)
    if (c == '.') c = separator;
  return written;
}

}  // namespace velmora
