/*
 * Turns the text of an entry into an 80-bit number and back, with the decimal separator given by
 * the caller. Reading copies the accepted characters into a spelling with a point, and only that
 * spelling goes to the C library, which therefore never meets the caller's separator or stray
 * text. Writing takes rounded digits from the standard library and lays out separator, zeros and
 * exponent itself.
 */
#include "FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace velmora {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// strtold under a locale of its own, so the program's locale never changes
// what "." means to it.
long double ReadCNumber(const std::string& normalized, bool& overflow) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  errno = 0;
  const long double value = strtold_l(normalized.c_str(), nullptr, cLocale);
  // ERANGE can also report underflow, so the infinity test lets a value too small to hold through
  // as the tiny number or 0 that strtold_l returns.
  overflow = errno == ERANGE && std::isinf(value);
  return value;
}

}  // namespace

std::optional<long double> ParseFloat(std::string_view text, char separator) {
  size_t i = 0;
  const size_t end = text.size();
  auto skipBlanks = [&] { while (i < end && text[i] == ' ') ++i; };
  skipBlanks();

  std::string normalized;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') normalized += '-';
    ++i;
  }
  std::string mantissa;
  bool seenSeparator = false;
  for (; i < end; ++i) {
    if (IsDigit(text[i])) {
      mantissa += text[i];
    } else if (text[i] == separator && !seenSeparator) {
      seenSeparator = true;
      mantissa += '.';
    } else {
      break;
    }
  }
  if (mantissa.empty()) return std::nullopt;
  // A separator alone counts as 0; digits on one side of it are enough, as in .5 or 5.
  const bool hasDigit = mantissa != ".";
  normalized += hasDigit ? mantissa : "0";

  if (i < end && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    std::string exponent;
    if (i < end && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    while (i < end && IsDigit(text[i])) exponent += text[i++];
    // Without a digit the exponent is dropped, so 2E+ reads as 2.
    if (exponent.find_first_of("0123456789") != std::string::npos) {
      normalized += 'e';
      normalized += exponent;
    }
  }
  skipBlanks();
  // A second separator is refused here: in 1.2.3 the scan stops at the second point.
  if (i != end) return std::nullopt;

  bool overflow = false;
  const long double value = ReadCNumber(normalized, overflow);
  if (overflow) return std::nullopt;
  return value;
}

std::optional<long double> ReadFieldText(std::string_view text, char separator) {
  if (text.empty() || text == "-") return 0.0L;
  return ParseFloat(text, separator);
}

std::string FormatFloat(long double value, char separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero compares equal too, and so loses its sign.
  if (value == 0) return "0";

  // d.dddddddddddddde±x, rounded to 15 significant digits.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, 14);
  std::string_view sci(buffer, result.ptr - buffer);
  std::string sign;
  if (sci.front() == '-') {
    sign = "-";
    sci.remove_prefix(1);
  }
  const size_t ePos = sci.find('e');
  std::string digits;
  digits += sci[0];
  digits += sci.substr(2, ePos - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent10 = 0;
  // from_chars accepts no leading plus, so it is stepped over; a minus is kept.
  std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+'), sci.data() + sci.size(),
                  exponent10);
  // 0.05 arrives as 5 with exponent -2, so e is -1 and n is 1: a 0, the separator, one more 0 and
  // the 5.
  const int e = exponent10 + 1;  // value = 0.d1d2...dn x 10^e
  const int n = static_cast<int>(digits.size());

  std::string out = sign;
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      out += '0';
      out += separator;
      out.append(-e, '0');
      out += digits;
    } else if (n <= e) {
      out += digits;
      out.append(e - n, '0');
    } else {
      out += digits.substr(0, e);
      out += separator;
      out += digits.substr(e);
    }
  } else {
    out += digits[0];
    if (n > 1) {
      out += separator;
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(e - 1);
  }
  return out;
}

}  // namespace velmora
