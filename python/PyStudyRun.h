#pragma once
// A study run from Python: on a thread of its own with the GIL released, so
// other Python threads go on, while the calling thread looks for Python's
// signals every few milliseconds. Ctrl+C requests the study's stop (every
// study ends within a throw's step once asked), waits for it to end and
// raises what the signal's handler raised: KeyboardInterrupt.

#include <pybind11/pybind11.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <type_traits>

namespace velmora::python {

namespace py = pybind11;

// How often a running study looks for Python's signals.
constexpr std::chrono::milliseconds kSignalCheck{10};

// work(stop) on its own thread; its result, or what it raised. Called with
// the GIL held; work must not touch Python without taking it.
template <class Work>
std::invoke_result_t<Work&, std::stop_token> RunStudy(Work work) {
  std::stop_source stop;
  auto done = std::async(std::launch::async, [&work, token = stop.get_token()] { return work(token); });
  for (;;) {
    bool ready;
    {
      py::gil_scoped_release released;
      ready = done.wait_for(kSignalCheck) == std::future_status::ready;
    }
    if (ready) return done.get();
    if (PyErr_CheckSignals() != 0) {
      stop.request_stop();
      {
        py::gil_scoped_release released;
        done.wait();
      }
      throw py::error_already_set();
    }
  }
}

}  // namespace velmora::python
