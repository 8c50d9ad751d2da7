#include "PyStudies.h"

#include <stdexcept>

#include "KeySweep.h"
#include "PyErrors.h"
#include "PyNumbers.h"
#include "PyStudyRun.h"
#include "StudyBase.h"
#include "ThrowSummary.h"

namespace velmora::python {
namespace {

TThrowKind KindOf(bool converged) {
  return converged ? TThrowKind::Converged : TThrowKind::Specified;
}

// The columns of summaries, one row each: every summary number (NaN where
// absent), "landed", and "error", what ended a throw that has no summary.
void AddSummaryColumns(py::dict& columns, const std::vector<const TThrowSummary*>& summaries,
                       const std::vector<std::string>& errors) {
  const size_t rows = summaries.size();
  for (size_t k = 0; k < kSummaryKeys.size(); ++k) {
    const TSummaryKey& key = kSummaryKeys[k];
    const py::str name(std::string(key.Name));
    if (key.Name == "landed") {
      py::array_t<bool> landed(static_cast<py::ssize_t>(rows));
      for (size_t r = 0; r < rows; ++r) landed.mutable_data()[r] = summaries[r] && summaries[r]->Landed;
      columns[name] = landed;
      continue;
    }
    std::vector<std::optional<long double>> column;
    for (const TThrowSummary* s : summaries)
      column.push_back(s ? SummaryValues(*s)[k].Number : std::nullopt);
    columns[name] = OptionalArray(column);
  }
  py::list errorList;
  for (const std::string& e : errors) errorList.append(e);
  columns["error"] = errorList;
}

}  // namespace

std::vector<long double> Numbers(py::handle values) {
  const py::module_ numpy = py::module_::import("numpy");
  const py::array_t<long double> array =
      numpy.attr("ravel")(numpy.attr("asarray")(values, numpy.attr("longdouble")));
  return std::vector<long double>(array.data(), array.data() + array.size());
}

long double OneNumber(py::handle value) {
  const std::vector<long double> numbers = Numbers(value);
  if (numbers.size() != 1) throw EBadValue("'" + py::str(value).cast<std::string>() + "' is no number");
  return numbers.front();
}

py::array_t<long double> SweepValuesOf(py::handle from, py::handle to, py::handle step) {
  try {
    return NumberArray(SweepValues(OneNumber(from), OneNumber(to), OneNumber(step)));
  } catch (const std::length_error& e) {
    throw EError(e.what());
  }
}

py::dict Sweep(const TPyCatapult& catapult, const std::string& keyName, py::handle values,
               bool converged) {
  const TCatapultKey key = ResolveKey(keyName);
  const std::vector<long double> numbers = Numbers(values);
  const std::vector<TSweepRow> rows = RunStudy([&](std::stop_token stop) {
    const TStudyBase base(catapult.Text, catapult.Separator);
    return SweepKey(base, key, numbers, KindOf(converged), stop);
  });
  std::vector<long double> applied;
  std::vector<const TThrowSummary*> summaries;
  std::vector<std::string> errors;
  for (const TSweepRow& row : rows) {
    applied.push_back(row.Value);
    summaries.push_back(row.Summary ? &*row.Summary : nullptr);
    errors.push_back(row.Error);
  }
  py::dict columns;
  columns["value"] = NumberArray(applied);
  AddSummaryColumns(columns, summaries, errors);
  AddUnits(columns, catapult.Page().Units);
  return columns;
}

}  // namespace velmora::python
