#pragma once
// Turning model values into pixels. A fault made on the way to a pixel (a
// division by zero, an overflow, an invalid operation) is reported before the
// pixel is drawn, and a pixel that does not fit a 32-bit integer is an
// invalid operation, the same as a value Trunc cannot hold.

#include <cstdint>

namespace velmora {

// Trunc, after the floating-point flags have been checked.
int32_t ToPixel(long double value);

// A pixel coordinate formed from others; sums are taken in 64 bits, so one
// that would wrap raises instead.
int32_t PixelSum(int64_t value);

}  // namespace velmora
