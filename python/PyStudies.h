#pragma once
// The studies of many throws, as velmora-run runs them, on the same oneTBB
// pool and with the same bits: each on a thread of its own without the GIL,
// stopped by Ctrl+C (PyStudyRun.h). Numbers come back as longdouble arrays,
// one per column, a missing number NaN.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "PyCatapult.h"

namespace velmora::python {

namespace py = pybind11;

// Numbers (a sequence, an array, texts) as longdoubles, exactly: a text or
// a longdouble keeps every bit.
std::vector<long double> Numbers(py::handle values);
// One number, as Numbers reads it.
long double OneNumber(py::handle value);

// from, from + step, ... to, as velmora-run --sweep makes them.
py::array_t<long double> SweepValuesOf(py::handle from, py::handle to, py::handle step);

// A throw at each value of key: "value", every summary number, "landed",
// "error", and the unit names.
py::dict Sweep(const TPyCatapult& catapult, const std::string& key, py::handle values,
               bool converged);

}  // namespace velmora::python
