// The studies of throws under tolerances: a spread, the range's
// sensitivities and the most reliable setting.

#include <numeric>
#include <string_view>

#include "MostReliable.h"
#include "NumberText.h"
#include "PyErrors.h"
#include "PyNumbers.h"
#include "PyStudies.h"
#include "PyStudyRun.h"
#include "Sensitivity.h"
#include "Spread.h"

namespace velmora::python {
namespace {

// A standard deviation (a number or its text), "±H" or "+-H" (a uniform
// half-width, as velmora-run's --tolerance has it), or (kind, width) with
// kind "normal" or "uniform".
TTolerance ToleranceOf(const TCatapultKey& key, py::handle given) {
  if (!EntryOfKey(key)) throw EBadValue(key.Name() + " is no entry quantity of a catapult file");
  if (py::isinstance<py::tuple>(given) || py::isinstance<py::list>(given)) {
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(given);
    const std::string kind = pair.size() == 2 ? py::str(pair[0]).cast<std::string>() : "";
    if (kind != "normal" && kind != "uniform")
      throw EBadValue(key.Name() + ": a tolerance is a width, or ('normal' or 'uniform', width)");
    return {key, kind == "uniform" ? TToleranceKind::Uniform : TToleranceKind::Normal,
            OneNumber(pair[1])};
  }
  if (py::isinstance<py::str>(given)) {
    const std::string text = given.cast<std::string>();
    for (const std::string_view sign : {"±", "+-"})
      if (text.starts_with(sign))
        return {key, TToleranceKind::Uniform, OneNumber(py::str(text.substr(sign.size())))};
  }
  return {key, TToleranceKind::Normal, OneNumber(given)};
}

TSpreadStudy StudyOf(const TPyCatapult& catapult, const TTolerancing& tolerancing) {
  TSpreadStudy study;
  study.Text = catapult.Text;
  study.Separator = catapult.Separator;
  study.Seed = tolerancing.Seed;
  if (tolerancing.AsAnimated) study.Thrower = SpecifiedSummary;
  study.Tolerances = TolerancesOf(tolerancing.Tolerances);
  return study;
}

std::optional<TLandingZone> ZoneOf(py::handle zone) {
  if (zone.is_none()) return std::nullopt;
  const std::vector<long double> numbers = Numbers(zone);
  if (numbers.size() != 2) throw EBadValue("a landing zone is (centre, half_width)");
  return TLandingZone{numbers[0], numbers[1]};
}

py::dict HitOf(const THitProbability& hit, const std::string& prefix = {}) {
  py::dict dict;
  dict[py::str(prefix + "hit_probability")] = Number(hit.P);
  dict[py::str(prefix + "hit_probability_se")] = Number(hit.Se);
  return dict;
}

void Merge(py::dict& into, const py::dict& from) {
  for (const auto& [name, value] : from) into[name] = value;
}

py::dict StatisticsOf(const TSpreadStatistics& s, uint64_t seed, int32_t units) {
  py::dict statistics;
  statistics["throws"] = s.Throws;
  statistics["landed"] = s.Landed;
  statistics["seed"] = seed;
  for (const TOutcomeStatistics& o : s.Outcomes) {
    py::dict numbers;
    numbers["mean"] = Number(o.Mean);
    numbers["sd"] = Number(o.Sd);
    numbers["p05"] = Number(o.P05);
    numbers["p50"] = Number(o.P50);
    numbers["p95"] = Number(o.P95);
    numbers["min"] = Number(o.Min);
    numbers["max"] = Number(o.Max);
    statistics[py::str(std::string(o.Name))] = numbers;
  }
  if (s.Hit) Merge(statistics, HitOf(*s.Hit));
  AddUnits(statistics, units);
  return statistics;
}

// The throws as columns: "index", each tolerance's drawn values under its
// key's name, the summary's columns and "error".
py::dict ThrowColumns(const std::vector<TSpreadThrow>& made,
                      const std::vector<TTolerance>& tolerances) {
  py::dict columns;
  py::array_t<uint64_t> index(static_cast<py::ssize_t>(made.size()));
  for (size_t i = 0; i < made.size(); ++i) index.mutable_data()[i] = made[i].Index;
  columns["index"] = index;
  for (size_t t = 0; t < tolerances.size(); ++t) {
    std::vector<std::optional<long double>> drawn;
    for (const TSpreadThrow& m : made)
      drawn.push_back(t < m.Values.size() ? std::optional(m.Values[t]) : std::nullopt);
    columns[py::str(tolerances[t].Key.Name())] = OptionalArray(drawn);
  }
  std::vector<const TThrowSummary*> summaries;
  std::vector<std::string> errors;
  for (const TSpreadThrow& m : made) {
    summaries.push_back(m.Summary ? &*m.Summary : nullptr);
    errors.push_back(m.Error);
  }
  AddSummaryColumns(columns, summaries, errors);
  return columns;
}

void WarnOfFailures(const std::vector<TSpreadThrow>& made) {
  const TSpreadThrow* first = nullptr;
  size_t failed = 0;
  for (const TSpreadThrow& t : made) {
    if (t.Error.empty()) continue;
    if (!first) first = &t;
    ++failed;
  }
  if (!first) return;
  const std::string text = std::to_string(failed) + " of " + std::to_string(made.size()) +
                           " throws failed, throw " + std::to_string(first->Index) + " with \"" +
                           first->Error + "\"";
  if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 2) != 0) throw py::error_already_set();
}

}  // namespace

std::vector<TTolerance> TolerancesOf(py::handle tolerances) {
  std::vector<TTolerance> list;
  if (tolerances.is_none()) return list;
  for (const auto& [name, given] : py::reinterpret_borrow<py::dict>(tolerances))
    list.push_back(ToleranceOf(ResolveKey(py::str(name).cast<std::string>()), given));
  return list;
}

py::dict Spread(const TPyCatapult& catapult, uint64_t throws, const TTolerancing& tolerancing,
                py::handle zoneValue, py::handle progress) {
  const TSpreadStudy study = StudyOf(catapult, tolerancing);
  const std::optional<TLandingZone> zone = ZoneOf(zoneValue);
  std::vector<uint64_t> indices(throws);
  std::iota(indices.begin(), indices.end(), uint64_t{0});
  const std::vector<TSpreadThrow> made = RunStudy([&](std::stop_token stop) {
    return SpreadThrows(study, indices, {stop, [&](uint64_t done, uint64_t total) {
                                           if (progress.is_none()) return;
                                           py::gil_scoped_acquire gil;
                                           progress(done, total);
                                         }});
  });
  WarnOfFailures(made);
  std::vector<TThrowOutcomes> outcomes;
  for (const TSpreadThrow& t : made) outcomes.push_back(OutcomesOf(t));
  py::dict result;
  result["throws"] = ThrowColumns(made, study.Tolerances);
  result["statistics"] = StatisticsOf(SpreadStatisticsOf(outcomes, zone), study.Seed,
                                      catapult.Page().Units);
  return result;
}

py::dict Sensitivity(const TPyCatapult& catapult, const TTolerancing& tolerancing) {
  const TSpreadStudy study = StudyOf(catapult, tolerancing);
  std::vector<TSensitivity> rows;
  try {
    rows = RunStudy([&](std::stop_token) { return RangeSensitivities(study); });
  } catch (const EMathError& e) {
    throw EThrowFault(std::string(e.what()) + ": no range to differentiate.");
  } catch (const std::invalid_argument& e) {
    throw EThrowFault(std::string(e.what()) + ": no range to differentiate.");
  }
  py::list list;
  for (const TSensitivity& row : rows) {
    py::dict entry;
    entry["key"] = row.Key.Name();
    entry["value"] = Number(row.Value);
    if (row.DRange) {
      entry["d_range"] = Number(*row.DRange);
      entry["elasticity"] = Number(row.Elasticity);
      entry["range_change"] = Number(row.RangeChange);
    } else {
      entry["error"] = row.Error;
    }
    list.append(entry);
  }
  py::dict result;
  result["sensitivity"] = list;
  AddUnits(result, catapult.Page().Units);
  return result;
}

py::dict MostReliable(const TPyCatapult& catapult, const std::string& keyName, py::handle lo,
                      py::handle hi, py::handle zoneValue, uint64_t throws,
                      const TTolerancing& tolerancing) {
  const TCatapultKey key = ResolveKey(keyName);
  if (!EntryOfKey(key)) throw EBadValue(key.Name() + " is no entry quantity of a catapult file");
  const TSpreadStudy study = StudyOf(catapult, tolerancing);
  const std::optional<TLandingZone> zone = ZoneOf(zoneValue);
  if (!zone) throw EBadValue("the most reliable setting takes a landing zone");
  const long double from = OneNumber(lo), to = OneNumber(hi);
  const TMostReliable found = RunStudy([&](std::stop_token stop) {
    return MostReliableSetting(study, key, from, to, *zone, throws, 40, stop);
  });
  if (found.Best && found.Best->Hit.P == 0)
    throw EError("no value of " + key.Name() + " in " + ShortestText(from) + ":" +
                 ShortestText(to) + " lands in the zone in any of its throws");
  py::dict result;
  result["key"] = key.Name();
  if (found.Best) {
    result["value"] = Number(found.Best->Value);
    Merge(result, HitOf(found.Best->Hit));
  }
  result["nominal_value"] = found.Nominal ? Number(found.Nominal->Value) : py::none();
  if (found.Nominal) Merge(result, HitOf(found.Nominal->Hit, "nominal_"));
  std::vector<long double> values, p, se;
  for (const TReliablePoint& point : found.Curve) {
    values.push_back(point.Value);
    p.push_back(point.Hit.P);
    se.push_back(point.Hit.Se);
  }
  result["curve"] = py::dict(py::arg("value") = NumberArray(values),
                             py::arg("hit_probability") = NumberArray(p),
                             py::arg("hit_probability_se") = NumberArray(se));
  return result;
}

}  // namespace velmora::python
