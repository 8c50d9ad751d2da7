#pragma once
// The throws of a study on every core: each independent of the others and
// landing in its own place, so the result does not depend on the threads.

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstddef>

namespace velmora {

// Runs body(i) for every i below count, on every core.
template <class Body>
void ForEachIndex(size_t count, const Body& body) {
  tbb::parallel_for(tbb::blocked_range<size_t>(0, count, 1),
                    [&](const tbb::blocked_range<size_t>& r) {
                      for (size_t i = r.begin(); i != r.end(); ++i) body(i);
                    });
}

}  // namespace velmora
