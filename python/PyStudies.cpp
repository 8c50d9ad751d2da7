#include "PyStudies.h"

#include <limits>
#include <optional>
#include <stdexcept>

#include "ConvergedThrow.h"
#include "KeySweep.h"
#include "NumberText.h"
#include "PyErrors.h"
#include "PyNumbers.h"
#include "PyStudyRun.h"
#include "SettingChart.h"
#include "Spread.h"
#include "StudyBase.h"
#include "ThrowSummary.h"

namespace velmora::python {
namespace {

TThrowKind KindOf(bool converged) {
  return converged ? TThrowKind::Converged : TThrowKind::Specified;
}

// A summary number to search, as velmora-run checks it.
void CheckObjective(const std::string& objective, bool converged) {
  if (!IsNumericSummaryKey(objective)) throw EBadValue("no summary number '" + objective + "'");
  if (converged && objective == "range_change_at_double_rate")
    throw EBadValue("the converged throw has no range change at doubled rates");
}

// A key to search over: a quantity, not a whole number.
TCatapultKey VariedKey(const std::string& name) {
  const TCatapultKey key = ResolveKey(name);
  if (IsWholeNumberKey(key))
    throw EBadValue(key.Name() + " takes whole numbers; sweep it with sweep()");
  return key;
}

py::dict FoundSummary(const TSweepRow& row, int32_t units) {
  if (!row.Summary) throw EThrowFault(row.Error + ".");
  py::dict found;
  found["value"] = Number(row.Value);
  for (const auto& [name, value] : SummaryDict(*row.Summary, units)) found[name] = value;
  return found;
}

// Rows of the chart's cells, target by target, each cell's number or NaN.
template <class Cell>
py::array_t<long double> CellRows(const TSettingChart& chart, Cell cell) {
  const size_t rows = chart.Targets.size(), columns = chart.Across.size();
  py::array_t<long double> array({rows, columns});
  auto out = array.mutable_unchecked<2>();
  for (size_t t = 0; t < rows; ++t)
    for (size_t a = 0; a < columns; ++a)
      out(t, a) = cell(chart.Cells[t][a]).value_or(std::numeric_limits<long double>::quiet_NaN());
  return array;
}

}  // namespace

std::vector<long double> Numbers(py::handle values) {
  const py::module_ numpy = py::module_::import("numpy");
  py::object array;
  try {
    array = numpy.attr("ravel")(numpy.attr("asarray")(values, numpy.attr("longdouble")));
  } catch (const py::error_already_set& e) {
    if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
    throw EBadValue("'" + py::str(values).cast<std::string>() + "' does not read as numbers");
  }
  const auto numbers = array.cast<py::array_t<long double>>();
  return std::vector<long double>(numbers.data(), numbers.data() + numbers.size());
}

long double OneNumber(py::handle value) {
  const std::vector<long double> numbers = Numbers(value);
  if (numbers.size() != 1)
    throw EBadValue("'" + py::str(value).cast<std::string>() + "' is not one number");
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

py::dict Search(const TPyCatapult& catapult, const std::string& keyName, py::handle loValue,
                py::handle hiValue, const std::string& objective, const std::string& goal,
                py::handle targetValue, bool converged) {
  const TCatapultKey key = VariedKey(keyName);
  CheckObjective(objective, converged);
  if (goal != "maximise" && goal != "minimise" && goal != "target")
    throw EBadValue("goal '" + goal + "' is none of maximise, minimise and target");
  if (goal == "target" && targetValue.is_none()) throw EBadValue("goal 'target' takes a target");
  const long double lo = OneNumber(loValue), hi = OneNumber(hiValue);
  const long double target = goal == "target" ? OneNumber(targetValue) : 0;
  const std::string interval = ShortestText(lo) + ":" + ShortestText(hi);
  const int32_t units = catapult.Page().Units;
  if (goal == "target") {
    const TTargetResult result = RunStudy([&](std::stop_token stop) {
      const TStudyBase base(catapult.Text, catapult.Separator);
      return TargetKey(base, key, lo, hi, objective, target, kCoarseSweepCount,
                       KindOf(converged), stop);
    });
    if (result.Found) return FoundSummary(*result.Found, units);
    std::string why = "no value of " + key.Name() + " in " + interval + " reaches " + objective +
                      "=" + ShortestText(target);
    if (result.Lowest)
      why += " (" + objective + " runs from " + ShortestText(*result.Lowest) + " to " +
             ShortestText(*result.Highest) + " there)";
    throw EError(why);
  }
  const std::optional<TSweepRow> best = RunStudy([&](std::stop_token stop) {
    const TStudyBase base(catapult.Text, catapult.Separator);
    return OptimiseKey(base, key, lo, hi, objective,
                       goal == "maximise" ? TGoal::Maximise : TGoal::Minimise, kCoarseSweepCount,
                       KindOf(converged), stop);
  });
  if (!best) throw EError("no throw with " + key.Name() + " in " + interval + " has " + objective);
  return FoundSummary(*best, units);
}

py::dict SettingChart(const TPyCatapult& catapult, const std::string& acrossName,
                      py::handle acrossValues, py::handle targets, const std::string& varyName,
                      py::handle lo, py::handle hi, const TTolerancing& tolerancing,
                      uint64_t throws) {
  TSettingChartStudy study;
  study.Text = catapult.Text;
  study.Separator = catapult.Separator;
  study.Across = ResolveKey(acrossName);
  study.Vary = VariedKey(varyName);
  // A chart of one quantity against itself would have every column alike.
  if (EntryOfKey(study.Vary) && EntryOfKey(study.Across) == EntryOfKey(study.Vary))
    throw EBadValue("across and vary name the same key, " + study.Vary.Name());
  study.AcrossValues = Numbers(acrossValues);
  study.Targets = Numbers(targets);
  study.Lo = OneNumber(lo);
  study.Hi = OneNumber(hi);
  constexpr size_t kMaxCells = 100000;
  if (study.AcrossValues.size() * study.Targets.size() > kMaxCells)
    throw EBadValue("more than " + std::to_string(kMaxCells) + " cells");
  if (tolerancing.AsAnimated) study.Kind = TThrowKind::Specified;
  study.Tolerances = TolerancesOf(tolerancing.Tolerances);
  study.Seed = tolerancing.Seed;
  study.Throws = throws;
  const TSettingChart chart = RunStudy([&study](std::stop_token stop) {
    return MakeSettingChart(study, stop);
  });
  py::dict result;
  result["across"] = py::dict(py::arg("key") = study.Across.Name(),
                              py::arg("values") = NumberArray(chart.Across));
  result["targets"] = NumberArray(chart.Targets);
  result["vary"] = py::dict(py::arg("key") = study.Vary.Name(), py::arg("lo") = Number(study.Lo),
                            py::arg("hi") = Number(study.Hi));
  result["cells"] = CellRows(chart, [](const TChartCell& c) {
    return c.OutOfReach() ? std::nullopt : std::optional<long double>(c.Settings.front());
  });
  py::list settings;
  for (const auto& row : chart.Cells) {
    py::list cells;
    for (const TChartCell& c : row) cells.append(NumberArray(c.Settings));
    settings.append(cells);
  }
  result["settings"] = settings;
  result["range"] = CellRows(chart, [](const TChartCell& c) { return c.Range; });
  if (!study.Tolerances.empty())
    result["miss_sd"] = CellRows(chart, [](const TChartCell& c) { return c.MissSd; });
  result["shortest"] = OptionalArray(chart.Shortest);
  result["longest"] = OptionalArray(chart.Longest);
  AddUnits(result, catapult.Page().Units);
  return result;
}

}  // namespace velmora::python
