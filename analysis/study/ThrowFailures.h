#pragma once
// The throws of a study that failed: how many of how many, and the first of
// them in the study's own order with why, so a study says what its answer
// rests on. The first is the study's, never the threads': the same on any
// number of them.

#include <cstddef>
#include <string>

namespace velmora {

struct TThrowFailures {
  size_t Throws = 0, Failed = 0;
  std::string First;       // which throw: "throw 17", "the throw at KEY=VALUE"
  std::string FirstError;  // what ended it, without a full stop

  // One throw more, in the study's order: error empty when it ran to its
  // end; which names it, asked only of the first that failed.
  template <class Which>
  void Count(const std::string& error, Which which) {
    ++Throws;
    if (error.empty()) return;
    if (Failed++ == 0) {
      First = which();
      FirstError = error;
    }
  }
  // The throws of a later part of the study.
  void Add(const TThrowFailures& later);
  bool Any() const { return Failed > 0; }
};

// "3 of 400 throws failed, throw 17 with "Floating point overflow"".
std::string FailuresText(const TThrowFailures& failures);

}  // namespace velmora
