#include "MathError.h"

#include <cfenv>
#include <cmath>

namespace velmora {
namespace {

const char* TextOf(EMathError::Kind kind) {
  switch (kind) {
    case EMathError::Kind::DivisionByZero: return "Floating point division by zero";
    case EMathError::Kind::InvalidOperation: return "Invalid floating point operation";
    case EMathError::Kind::Overflow: return "Floating point overflow";
  }
  return "Invalid floating point operation";
}

constexpr int kFaults = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

}  // namespace

EMathError::EMathError(Kind kind) : std::runtime_error(TextOf(kind)), kind_(kind) {}

EMathError::EMathError(Kind kind, const std::string& text)
    : std::runtime_error(text), kind_(kind) {}

// Clearing rewrites the whole x87 environment, several times dearer than
// reading the flags, and the flags are clear at nearly every call: the
// model, the drawing and each integration step clear them before they
// compute.
void ClearFpFlags() {
  if (std::fetestexcept(kFaults) != 0) std::feclearexcept(kFaults);
}

void CheckFpFlags() {
  const int raised = std::fetestexcept(kFaults);
  if (raised == 0) return;
  ClearFpFlags();
  if (raised & FE_DIVBYZERO) throw EMathError(EMathError::Kind::DivisionByZero);
  if (raised & FE_OVERFLOW) throw EMathError(EMathError::Kind::Overflow);
  throw EMathError(EMathError::Kind::InvalidOperation);
}

int32_t Trunc(long double value) {
  // The range test is written so that NaN fails it.
  if (!(value > -2147483649.0L && value < 2147483648.0L))
    throw EMathError(EMathError::Kind::InvalidOperation);
  return static_cast<int32_t>(value);
}

}  // namespace velmora
