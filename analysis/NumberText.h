#pragma once
// Numbers as text: for scripts, the shortest text that reads back to the
// same 80-bit value, always with "."; for people, a derived figure to the
// few significant digits it has, with "." or the separator they read.

#include <string>

namespace velmora {

// A finite value's shortest round-trip text ("0.05", "1e-05", "-0");
// EMathError (invalid operation) for a NaN or an infinity, which no output
// may show.
std::string ShortestText(long double value);

// value to digits significant digits, as printf's "%g" writes it ("0.0123",
// "1.5e+07").
std::string RoundedText(long double value, int digits);

// value to digits significant figures, with separator: "213", "0.052",
// "1.2e-07". Written positionally while that stays short, exponents only far
// out; without trailing zeros unless keepZeros, so an error keeps its
// figures ("0.20", not "0.2").
std::string Significant(long double value, int digits, char separator, bool keepZeros = false);

}  // namespace velmora
