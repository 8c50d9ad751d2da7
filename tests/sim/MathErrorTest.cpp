/*
 * Checks which floating point faults surface as EMathError and with which text, and where Trunc
 * stops accepting a value. FaultOf runs each computation between ClearFpFlags and CheckFpFlags,
 * since the flags are sticky and a fault left over from earlier would be reported as this one's.
 * Opaque hides operands from constant folding, so the operation runs and sets its flag.
 */
#include "MathError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using velmora::CheckFpFlags;
using velmora::ClearFpFlags;
using velmora::EMathError;
using velmora::FpBarrier;

namespace {

// Values the compiler cannot fold.
long double Opaque(long double v) {
  FpBarrier(v);
  return v;
}

std::string FaultOf(long double (*compute)()) {
  ClearFpFlags();
  long double r = compute();
  // Without this the compiler could move the computation past the flag check.
  FpBarrier(r);
  try {
    CheckFpFlags();
  } catch (const EMathError& e) {
    return e.what();
  }
  return "";
}

TEST(MathError, EachFaultHasItsText) {
  EXPECT_EQ(FaultOf([] { return Opaque(1) / Opaque(0); }), "Floating point division by zero");
  EXPECT_EQ(FaultOf([] { return Opaque(0) / Opaque(0); }), "Invalid floating point operation");
  EXPECT_EQ(FaultOf([] { return std::sqrt(Opaque(-1)); }), "Invalid floating point operation");
  EXPECT_EQ(FaultOf([] { return Opaque(1e4000L) * Opaque(1e4000L); }), "Floating point overflow");
  // A division by zero that later turns invalid is still a division by zero.
  EXPECT_EQ(FaultOf([] { return Opaque(1) / Opaque(0) - Opaque(1) / Opaque(0); }),
            "Floating point division by zero");
}

TEST(MathError, UnderflowAndInexactAreNoFaults) {
  EXPECT_EQ(FaultOf([] { return Opaque(1e-4000L) * Opaque(1e-4000L); }), "");
  EXPECT_EQ(FaultOf([] { return Opaque(1) / Opaque(3); }), "");
}

TEST(MathError, TruncChecksTheRange) {
  EXPECT_EQ(velmora::Trunc(-2.9L), -2);
  EXPECT_EQ(velmora::Trunc(2147483647.9L), 2147483647);
  // The fraction is dropped toward zero, so this is still the lowest 32-bit int.
  EXPECT_EQ(velmora::Trunc(-2147483648.9L), -2147483647 - 1);
  EXPECT_THROW(velmora::Trunc(2147483648.0L), EMathError);
  EXPECT_THROW(velmora::Trunc(std::numeric_limits<long double>::quiet_NaN()), EMathError);
  EXPECT_THROW(velmora::Trunc(-std::numeric_limits<long double>::infinity()), EMathError);
}

}  // namespace
