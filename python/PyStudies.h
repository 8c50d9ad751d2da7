#pragma once
// The studies of many throws, as velmora-run runs them, on the same oneTBB
// pool and with the same bits: each on a thread of its own without the GIL,
// stopped by Ctrl+C (PyStudyRun.h). Each answers with a dict of the members
// of velmora-run's JSON of it; rows of numbers come as longdouble arrays,
// one per column, a missing number NaN.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PyCatapult.h"
#include "Spread.h"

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

// The value of key in [lo, hi] that maximises or minimises objective, or
// the lowest that reaches target (goal "maximise", "minimise" or
// "target"): its summary, led by "value". Error when there is none.
py::dict Search(const TPyCatapult& catapult, const std::string& key, py::handle lo,
                py::handle hi, const std::string& objective, const std::string& goal,
                py::handle target, bool converged);

// What every study of throws under tolerances takes: the tolerances (a
// dict of key to a standard deviation, "±H" or ("uniform", H)), the seed,
// and whether the throws are the animated ones.
struct TTolerancing {
  py::handle Tolerances;
  uint64_t Seed = 0;
  bool AsAnimated = false;
};

// The tolerances as a study takes them; each key must be an entry quantity.
std::vector<TTolerance> TolerancesOf(py::handle tolerances);

// throws throws under the tolerances: "throws" (the columns "index", each
// key's drawn value, the summary's and "error") and "statistics".
// progress(done, total), when given, is called between blocks of throws.
py::dict Spread(const TPyCatapult& catapult, uint64_t throws, const TTolerancing& tolerancing,
                py::handle zone, py::handle progress);
py::dict Sensitivity(const TPyCatapult& catapult, const TTolerancing& tolerancing);
py::dict MostReliable(const TPyCatapult& catapult, const std::string& key, py::handle lo,
                      py::handle hi, py::handle zone, uint64_t throws,
                      const TTolerancing& tolerancing);

// A setting chart: the setting of vary in [lo, hi] for each target range
// at each value of across.
py::dict SettingChart(const TPyCatapult& catapult, const std::string& across,
                      py::handle acrossValues, py::handle targets, const std::string& vary,
                      py::handle lo, py::handle hi, const TTolerancing& tolerancing,
                      uint64_t throws);

// The catapult fitted to measured throws (a CSV file's path, or a table:
// a dict of columns, a structured array, a pandas DataFrame).
py::dict Calibrate(const TPyCatapult& catapult, py::handle measured,
                   const std::vector<std::string>& fit, bool asAnimated);

}  // namespace velmora::python
