#pragma once
// Numbers as text, always with ".", whatever the locale: for scripts, the
// shortest text that reads back to the same 80-bit value; for people, a
// derived figure to the few significant digits it has.

#include <string>

namespace velmora {

// A finite value's shortest round-trip text ("0.05", "1e-05", "-0");
// EMathError (invalid operation) for a NaN or an infinity, which no output
// may show.
std::string ShortestText(long double value);

// value to digits significant digits, as printf's "%g" writes it ("0.0123",
// "1.5e+07").
std::string RoundedText(long double value, int digits);

}  // namespace velmora
