/*
 * Checks come before narrowing: pending floating-point faults before Trunc in ToPixel, the 32-bit
 * limits before the cast in PixelSum.
 */
#include "PixelArithmetic.h"

#include <limits>

#include "MathError.h"

namespace velmora {

int32_t ToPixel(long double value) {
  FpBarrier(value);
  CheckFpFlags();
  return Trunc(value);
}

int32_t PixelSum(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw EMathError(EMathError::Kind::InvalidOperation);
  return static_cast<int32_t>(value);
}

}  // namespace velmora
