#include "ThrowFailures.h"

namespace velmora {

void TThrowFailures::Add(const TThrowFailures& later) {
  if (Failed == 0 && later.Failed > 0) {
    First = later.First;
    FirstError = later.FirstError;
  }
  Throws += later.Throws;
  Failed += later.Failed;
}

std::string FailuresText(const TThrowFailures& failures) {
  return std::to_string(failures.Failed) + " of " + std::to_string(failures.Throws) +
         " throws failed, " + failures.First + " with \"" + failures.FirstError + "\"";
}

}  // namespace velmora
