// The number rules of an entry field, with either decimal separator.
//
// Input: the first byte picks the separator (',' for a comma, anything else
// for a point); the rest is a field's text. The first ten bytes of that text
// are also read as an 80-bit value, so FormatFloat meets every finite value,
// subnormals and the ends of the range included, not only those a text gives.
//
// The text is read again by a recognizer of the grammar FloatText.h gives,
// written here on its own, which also works out the value's decimal
// exponent and leading digits: ParseFloat must accept exactly what the
// grammar accepts, refuse only values beyond the 80-bit range, and give a
// value that agrees with the digits. FormatFloat must write the general form
// with at most 15 significant digits, which reads back to a value of the same
// 15-digit form.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "FloatText.h"
#include "FuzzCheck.h"

namespace {

using velmora::fuzz::Require;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Equal to the bit: both absent, or both there with the same value and sign.
bool SameResult(const std::optional<long double>& a, const std::optional<long double>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (*a == *b && std::signbit(*a) == std::signbit(*b));
}

// What the grammar says of a text: whether it is a number, its sign, and
// for a number that is not zero its significant digits and the decimal
// exponent of the first of them (the value lies in [10^E, 10^(E+1))).
struct TDecimalText {
  bool Number = false;
  bool Negative = false;
  bool Zero = true;
  std::string Digits;
  int64_t Exponent10 = 0;
};

TDecimalText Recognize(std::string_view t, char separator) {
  TDecimalText d;
  size_t i = 0;
  const size_t n = t.size();
  while (i < n && t[i] == ' ') ++i;
  if (i < n && (t[i] == '+' || t[i] == '-')) d.Negative = t[i++] == '-';
  std::string intPart, fracPart;
  bool sawSeparator = false;
  while (i < n && IsDigit(t[i])) intPart += t[i++];
  if (i < n && t[i] == separator) {
    sawSeparator = true;
    ++i;
    while (i < n && IsDigit(t[i])) fracPart += t[i++];
  }
  if (intPart.empty() && fracPart.empty() && !sawSeparator) return d;
  // An exponent far beyond any range is as good as infinite; saturating
  // keeps the sum below from overflowing.
  constexpr int64_t kFar = 1'000'000'000'000;
  int64_t exponent = 0;
  if (i < n && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    while (i < n && IsDigit(t[i])) {
      exponent = exponent * 10 + (t[i++] - '0');
      if (exponent > kFar) exponent = kFar;
    }
    if (negative) exponent = -exponent;
  }
  while (i < n && t[i] == ' ') ++i;
  if (i != n) return d;

  d.Number = true;
  const std::string all = intPart + fracPart;
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) return d;
  d.Zero = false;
  d.Digits = all.substr(first);
  d.Exponent10 = static_cast<int64_t>(intPart.size()) - 1 - static_cast<int64_t>(first) + exponent;
  return d;
}

// The value of the leading digits, to compare a parsed value with: eighteen
// digits fit a 64-bit integer exactly, and cut off further ones by less
// than 1e-17 of the value.
long double ApproximateMagnitude(const TDecimalText& d) {
  const std::string lead = d.Digits.substr(0, 18);
  uint64_t m = 0;
  for (const char c : lead) m = m * 10 + static_cast<uint64_t>(c - '0');
  const int64_t scale = d.Exponent10 - static_cast<int64_t>(lead.size() - 1);
  return static_cast<long double>(m) * std::pow(10.0L, static_cast<long double>(scale));
}

void CheckAgainstGrammar(std::string_view text, char separator,
                         const std::optional<long double>& value) {
  const TDecimalText d = Recognize(text, separator);
  if (!d.Number) {
    Require(!value, "a text outside the grammar is not a number", text);
    return;
  }
  if (d.Zero) {
    Require(value && *value == 0, "digits that are all 0 read as 0", text);
    return;
  }
  // LDBL_MAX is 1.19E4932: below 10^4932 a value fits, from 10^4933 on it
  // does not.
  if (d.Exponent10 >= 4933) {
    Require(!value, "a value beyond the 80-bit range is not a number", text);
    return;
  }
  if (d.Exponent10 <= 4931) Require(value.has_value(), "a value in range is a number", text);
  if (!value) return;
  if (*value != 0) Require(std::signbit(*value) == d.Negative, "the sign is the text's", text);
  if (d.Exponent10 >= -4900 && d.Exponent10 <= 4900) {
    const long double expected = ApproximateMagnitude(d);
    Require(std::fabs(std::fabs(*value) - expected) <= expected * 1e-16L,
            "the value agrees with the digits", text);
  } else if (d.Exponent10 < -4900) {
    Require(std::fabs(*value) <= 1e-4899L, "a tiny value stays tiny", text);
  }
}

// The parts of a text FormatFloat wrote: [-]digits[separator digits][E[-]digits].
struct TFormatted {
  bool WellFormed = false;
  bool Negative = false;
  std::string IntPart, FracPart;
  bool Scientific = false;
  int64_t Exponent = 0;
};

TFormatted Split(std::string_view s, char separator) {
  TFormatted f;
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && s[i] == '-') {
    f.Negative = true;
    ++i;
  }
  while (i < n && IsDigit(s[i])) f.IntPart += s[i++];
  if (f.IntPart.empty()) return f;
  if (i < n && s[i] == separator) {
    ++i;
    while (i < n && IsDigit(s[i])) f.FracPart += s[i++];
    if (f.FracPart.empty()) return f;
  }
  if (i < n && s[i] == 'E') {
    f.Scientific = true;
    ++i;
    bool negative = false;
    if (i < n && s[i] == '-') {
      negative = true;
      ++i;
    }
    std::string digits;
    while (i < n && IsDigit(s[i]) && digits.size() < 6) digits += s[i++];
    if (digits.empty()) return f;
    f.Exponent = std::stoll(digits) * (negative ? -1 : 1);
  }
  f.WellFormed = i == n;
  return f;
}

void CheckFormat(long double value, char separator) {
  const std::string s = velmora::FormatFloat(value, separator);
  const TFormatted f = Split(s, separator);
  Require(f.WellFormed, "FormatFloat writes digits, the separator and an exponent", s);
  if (value != 0) Require(f.Negative == (value < 0), "the sign is the value's", s);

  const std::string all = f.IntPart + f.FracPart;
  const size_t first = all.find_first_not_of('0');
  if (first == std::string::npos) {
    Require(value == 0, "only zero is written as zeros", s);
  } else {
    const size_t last = all.find_last_not_of('0');
    Require(last - first + 1 <= 15, "at most 15 significant digits", s);
    Require(f.FracPart.empty() || f.FracPart.back() != '0', "no trailing zeros after the separator", s);
    // The decimal exponent of the general form: value = 0.d1d2... x 10^e.
    int64_t e = 0;
    if (f.Scientific) {
      Require(f.IntPart.size() == 1 && f.IntPart[0] != '0', "one leading digit before E", s);
      e = f.Exponent + 1;
      Require(e < -3 || e > 15, "scientific only outside the fixed range", s);
    } else {
      Require(f.IntPart == "0" || f.IntPart[0] != '0', "no leading zeros", s);
      e = f.IntPart == "0" ? -static_cast<int64_t>(first - 1) : static_cast<int64_t>(f.IntPart.size());
      Require(e >= -3 && e <= 15, "fixed notation within its range", s);
    }
  }

  const std::optional<long double> back = velmora::ParseFloat(s, separator);
  Require(back.has_value(), "a formatted finite value reads back", s);
  Require(velmora::FormatFloat(*back, separator) == s, "the value read back has the same 15-digit form", s);
  // Two roundings to 15 digits' half unit each at most.
  Require(std::fabs(*back - value) <= std::fabs(value) * 1e-14L, "the value read back is close", s);
}

void CheckText(std::string_view text, char separator) {
  const std::optional<long double> value = velmora::ParseFloat(text, separator);
  if (value) Require(std::isfinite(*value), "a number is finite", text);
  CheckAgainstGrammar(text, separator, value);

  const std::optional<long double> field = velmora::ReadFieldText(text, separator);
  if (text.empty() || text == "-") {
    Require(field && *field == 0, "an empty field and \"-\" are 0", text);
  } else {
    Require(SameResult(field, value), "a field reads as ParseFloat reads", text);
  }

  // The separator is only a parameter: the same text written for the other
  // one reads the same.
  std::string swapped(text);
  for (char& c : swapped) {
    if (c == '.') c = ',';
    else if (c == ',') c = '.';
  }
  const char other = separator == '.' ? ',' : '.';
  Require(SameResult(velmora::ParseFloat(swapped, other), value),
          "the text for the other separator reads the same", text);

  const std::string padded = " " + std::string(text) + " ";
  Require(SameResult(velmora::ParseFloat(padded, separator), value), "blanks around do not count", text);

  if (value) CheckFormat(*value, separator);
}

// Any bit pattern, made a valid 80-bit encoding: the explicit integer bit set
// exactly when the biased exponent is not 0.
long double ValueOfBytes(const uint8_t* bytes) {
  uint64_t mantissa;
  uint16_t signAndExponent;
  std::memcpy(&mantissa, bytes, 8);
  std::memcpy(&signAndExponent, bytes + 8, 2);
  constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
  if ((signAndExponent & 0x7FFF) == 0)
    mantissa &= ~kIntegerBit;
  else
    mantissa |= kIntegerBit;
  long double value = 0;
  std::memcpy(&value, &mantissa, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent, 2);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char separator = data[0] == ',' ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CheckText(text, separator);

  if (text.size() >= 10) {
    const long double value = ValueOfBytes(reinterpret_cast<const uint8_t*>(text.data()));
    if (std::isfinite(value))
      CheckFormat(value, separator);
    else
      (void)velmora::FormatFloat(value, separator);  // whatever it writes, it must not crash
  }
  return 0;
}
