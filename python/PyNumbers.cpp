#include "PyNumbers.h"

#include <cmath>
#include <limits>
#include <string>

#include "Units.h"

namespace velmora::python {

py::object Number(long double value) {
  py::array_t<long double> scalar(std::vector<py::ssize_t>{});
  *scalar.mutable_data() = value;
  return scalar[py::tuple()];
}

py::object Number(const std::optional<long double>& value) {
  return value ? Number(*value) : py::none();
}

py::array_t<long double> NumberArray(std::span<const long double> values) {
  py::array_t<long double> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

py::array_t<long double> OptionalArray(const std::vector<std::optional<long double>>& values) {
  py::array_t<long double> array(static_cast<py::ssize_t>(values.size()));
  long double* out = array.mutable_data();
  for (const auto& v : values) *out++ = v.value_or(std::numeric_limits<long double>::quiet_NaN());
  return array;
}

void AddUnits(py::dict& dict, int32_t unitsIndex) {
  const TUnitNames& names = UnitNames(unitsIndex);
  dict["length_unit"] = std::string(names.LengthUnit);
  dict["mass_unit"] = std::string(names.MassUnit);
  dict["force_unit"] = std::string(names.ForceUnit);
}

py::dict SummaryDict(const TThrowSummary& summary, int32_t unitsIndex, const std::string& options) {
  py::dict dict;
  if (!options.empty()) dict["options"] = options;
  std::vector<TSummaryValue> values = SummaryValues(summary);
  for (const TSummaryValue& loss : LossValues(summary)) values.push_back(loss);
  for (const TSummaryValue& v : values) {
    const py::str name(std::string(v.Name));
    if (v.Flag) dict[name] = *v.Flag;
    else if (v.Number) dict[name] = Number(*v.Number);
  }
  AddUnits(dict, unitsIndex);
  return dict;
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

}  // namespace velmora::python
