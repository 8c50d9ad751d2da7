#pragma once
// The engine's numbers as Python sees them: every float is numpy's
// longdouble, the same 80 bits the engine computed, so a script reads what
// velmora-run prints to the last digit; a summary is a dict of them with
// its unit names, as velmora-run's JSON has it.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ThrowSummary.h"

namespace velmora::python {

namespace py = pybind11;

// A numpy.longdouble holding value.
py::object Number(long double value);
// value as a Number, or None when absent.
py::object Number(const std::optional<long double>& value);

// A 1-D longdouble array of the values.
py::array_t<long double> NumberArray(std::span<const long double> values);

// A column of optional numbers: NaN where a value is absent.
py::array_t<long double> OptionalArray(const std::vector<std::optional<long double>>& values);

// The summary's keys that are present (numbers and "landed"), the losses of
// the options, "options" when the model has some, then "length_unit",
// "mass_unit" and "force_unit": the members of velmora-run's JSON.
py::dict SummaryDict(const TThrowSummary& summary, int32_t unitsIndex,
                     const std::string& options = {});

// The columns of summaries, one row each, added to columns: every summary
// number (NaN where absent), "landed" (bools), and "error", what ended a
// throw that has no summary (empty for one that ran to its end).
void AddSummaryColumns(py::dict& columns, const std::vector<const TThrowSummary*>& summaries,
                       const std::vector<std::string>& errors);

// "length_unit", "mass_unit" and "force_unit" added to dict.
void AddUnits(py::dict& dict, int32_t unitsIndex);

}  // namespace velmora::python
