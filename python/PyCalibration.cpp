// The catapult calibrated to measured throws, from a CSV file or from a
// table a script holds, read by the same reader as velmora-run's file.

#include <limits>

#include "Calibration.h"
#include "ConvergedThrow.h"
#include "MathError.h"
#include "MeasuredThrows.h"
#include "PyErrors.h"
#include "PyNumbers.h"
#include "PyStudies.h"
#include "PyStudyRun.h"
#include "Spread.h"
#include "WholeFile.h"

namespace velmora::python {
namespace {

std::vector<TMeasuredThrow> ReadThrows(const std::string& text, const std::string& source) {
  try {
    return ReadMeasuredThrows(text, '.');
  } catch (const std::invalid_argument& e) {
    throw EBadValue(source.empty() ? e.what() : source + ": " + e.what());
  }
}

// The measured-throws file at path, as velmora-run reads it.
std::vector<TMeasuredThrow> FileThrows(const std::string& path) {
  const TFileText file = ReadFileText(path);
  if (file.Status == TFileText::TStatus::TooBig)
    throw EFileError(path + " is beyond the size limit of " + std::to_string(kMaxFileSize) +
                     " bytes");
  if (file.Status != TFileText::TStatus::Read)
    throw EFileError("cannot open " + path + ": " + WhyNotOpened(path, file));
  return ReadThrows(file.Text, path);
}

// A cell as the CSV holds it: empty for None or NaN, a text as it is, a
// number as its shortest text (a longdouble to its last bit).
std::string CellText(py::handle cell) {
  if (cell.is_none()) return {};
  if (py::isinstance<py::str>(cell)) return cell.cast<std::string>();
  const py::module_ numpy = py::module_::import("numpy");
  if (py::bool_(numpy.attr("isnan")(cell))) return {};
  return py::str(cell).cast<std::string>();
}

// A table's columns by name: a structured array's fields, a dict's or a
// DataFrame's keys, each column a sequence of cells.
std::vector<TMeasuredThrow> TableThrows(py::handle table) {
  py::list names;
  if (py::hasattr(table, "dtype") && !table.attr("dtype").attr("names").is_none())
    names = py::list(table.attr("dtype").attr("names"));
  else if (py::hasattr(table, "keys"))
    names = py::list(table.attr("keys")());
  else
    throw EBadValue("measured throws are a CSV file's path or a table of named columns");
  std::string csv;
  std::vector<py::list> columns;
  for (const py::handle name : names) {
    csv += (csv.empty() ? "\"" : ",\"") + py::str(name).cast<std::string>() + "\"";
    columns.push_back(py::list(table[name]));
  }
  const size_t rows = columns.empty() ? 0 : columns.front().size();
  for (size_t r = 0; r < rows; ++r) {
    csv += '\n';
    for (size_t c = 0; c < columns.size(); ++c)
      csv += (c ? "," : "") + CellText(columns[c][r]);
  }
  return ReadThrows(csv + '\n', "");
}

py::array_t<long double> CorrelationOf(const TCalibration& c) {
  const size_t n = c.Correlation.size();
  py::array_t<long double> array({n, n});
  auto out = array.mutable_unchecked<2>();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j)
      out(i, j) = c.Correlation[i][j].value_or(std::numeric_limits<long double>::quiet_NaN());
  return array;
}

}  // namespace

py::dict Calibrate(const TPyCatapult& catapult, py::handle measured,
                   const std::vector<std::string>& fitNames, bool asAnimated) {
  const bool isPath = py::isinstance<py::str>(measured) ||
                      py::isinstance(measured, py::module_::import("os").attr("PathLike"));
  const std::vector<TMeasuredThrow> throws =
      isPath ? FileThrows(py::str(measured).cast<std::string>()) : TableThrows(measured);
  std::vector<TCatapultKey> fit;
  for (const std::string& name : fitNames) fit.push_back(ResolveKey(name));
  const TThrower thrower = asAnimated ? TThrower(SpecifiedSummary) : [](TSetupValues& page) {
    return ConvergedSummary(page);
  };
  const TStudyBase base(catapult.Text, catapult.Separator);
  TCalibration calibration;
  try {
    calibration = RunStudy([&](std::stop_token stop) {
      return Calibrate(base, throws, fit, thrower, stop);
    });
  } catch (const std::invalid_argument& e) {
    throw EError(e.what());
  } catch (const EMathError&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw EError(e.what());
  }
  if (!calibration.Converged) {
    const std::string text =
        "the fit did not converge in " + std::to_string(calibration.Iterations) + " steps";
    if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
  }
  py::dict fitted;
  TPyCatapult fittedCatapult = catapult;
  for (const TFittedValue& v : calibration.Fit) {
    fitted[py::str(v.Key.Name())] =
        py::dict(py::arg("value") = Number(v.Value), py::arg("sigma") = Number(v.Sigma),
                 py::arg("start") = Number(v.Start), py::arg("determined") = v.Determined);
    fittedCatapult.Text = WithKey(fittedCatapult.Text, v.Key,
                                  KeyValueOf(v.Key, v.Value, catapult.Separator).FileText);
  }
  py::list rows;
  for (const TThrowFit& t : calibration.Throws) {
    py::dict row;
    row["row"] = t.Row;
    for (const TOutcomeFit& o : t.Outcomes) {
      row[py::str(o.Key)] = Number(o.Measured);
      row[py::str(o.Key + "_predicted")] = Number(o.Predicted);
    }
    rows.append(row);
  }
  py::dict result;
  result["fit"] = fitted;
  result["correlation"] = CorrelationOf(calibration);
  result["rms"] = Number(calibration.Rms);
  result["dof"] = calibration.Dof;
  result["converged"] = calibration.Converged;
  result["iterations"] = calibration.Iterations;
  result["throws"] = rows;
  py::list warnings;
  for (const std::string& w : calibration.Warnings) warnings.append(w);
  result["warnings"] = warnings;
  AddUnits(result, catapult.Page().Units);
  result["catapult"] = py::cast(fittedCatapult);
  return result;
}

}  // namespace velmora::python
