#pragma once
// Floating-point faults end the command that hit them. A division by zero,
// an invalid operation or an overflow in the model, the integration or the
// drawing raises EMathError; the window's handler guard shows its text with a
// full stop added, and what the command did until then stays done.
//
// The faults are read from the floating-point status flags: clear them,
// compute, then CheckFpFlags() before the result is stored. The flags are
// sticky, so one check after a stretch of arithmetic (a whole integration
// step) sees every fault made in it.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmora {

class EMathError : public std::runtime_error {
 public:
  enum class Kind { DivisionByZero, InvalidOperation, Overflow };
  explicit EMathError(Kind kind);
  // A fault of the kind that the model recognises before the arithmetic
  // makes it, with its own words.
  EMathError(Kind kind, const std::string& text);
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

void ClearFpFlags();

// Raises EMathError when a division by zero, an invalid operation or an
// overflow has happened since the last ClearFpFlags(). When several have, the
// one that comes first in a chain of arithmetic is reported: a division by
// zero or an overflow makes infinities, which later turn invalid.
void CheckFpFlags();

// Keeps the compiler from moving the computation of value below a flag test.
template <class T>
inline void FpBarrier(T& value) {
  asm volatile("" : "+m"(value));
}

// Truncates towards zero into a 32-bit integer; a value that does not fit,
// or NaN, is an invalid operation.
int32_t Trunc(long double value);

}  // namespace velmora
