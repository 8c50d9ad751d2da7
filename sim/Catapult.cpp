#include "Catapult.h"

namespace velmora {

std::string ResultCodeLine(uint8_t code) {
  switch (code) {
    case kRKNoReturnInterval:
      return "The number of values to return must be greater than zero.";
    case kRKReturnBelowCalc:
      return "The number of calc intervals must be greater thanor equal to the number of values "
             "to return.";
    case kRKEmptyInterval:
      return "The lower limit must be different from the upper limit.";
    default:
      return {};
  }
}

}  // namespace velmora
