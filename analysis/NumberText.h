#pragma once
// Numbers for scripts: the shortest text that reads back to the same 80-bit
// value, always with ".", whatever the locale.

#include <string>

namespace velmora {

// A finite value's shortest round-trip text ("0.05", "1e-05", "-0");
// EMathError (invalid operation) for a NaN or an infinity, which no output
// may show.
std::string ShortestText(long double value);

}  // namespace velmora
