#include "ChartShards.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "NumberText.h"
#include "ThrowExport.h"
#include "Units.h"

namespace velmora {
namespace {

constexpr TShardKind kChartKind{"chart", "setting chart", "cells", "cell",
                                TShardSplit::Blocks};
// Each row then says what its throws that failed were: its column's sweep
// (the column's first target only) and its own, as count, failed, the first
// and why. Shards of earlier versions have the first six columns alone.
constexpr char kEarlierCsvHeader[] = "index,target,across,settings,range,miss_sd\n";
constexpr char kCsvHeader[] =
    "index,target,across,settings,range,miss_sd,sweep_throws,sweep_failed,sweep_first,"
    "sweep_error,throws,failed,first,error\n";

std::string FailuresFields(const TThrowFailures& f) {
  return std::to_string(f.Throws) + "," + std::to_string(f.Failed) + "," + CsvField(f.First) +
         "," + CsvField(f.FirstError);
}

// Four fields from at into failures.
bool FailuresOf(const std::vector<std::string>& fields, size_t at, TThrowFailures& failures) {
  const auto count = [&](const std::string& field, size_t& n) {
    const std::optional<long double> value = ExactNumber(field);
    if (!value || *value < 0 || *value != std::floor(*value)) return false;
    n = static_cast<size_t>(*value);
    return true;
  };
  if (!count(fields[at], failures.Throws) || !count(fields[at + 1], failures.Failed)) return false;
  failures.First = fields[at + 2];
  failures.FirstError = fields[at + 3];
  return failures.Failed <= failures.Throws;
}

// Numbers go into the head as their shortest texts, which read back to the
// same bits, where a JSON number would go through a double.
nlohmann::json Texts(const std::vector<long double>& values) {
  nlohmann::json texts = nlohmann::json::array();
  for (const long double v : values) texts.push_back(ShortestText(v));
  return texts;
}

std::string OptionalText(const std::optional<long double>& value) {
  return value ? ShortestText(*value) : std::string();
}

// Raises std::invalid_argument for a text that is no number.
long double NumberOf(const nlohmann::json& text) {
  const std::optional<long double> value = ExactNumber(text.get<std::string>());
  if (!value) throw std::invalid_argument("no number");
  return *value;
}

std::vector<long double> NumbersOf(const nlohmann::json& texts) {
  std::vector<long double> values;
  for (const nlohmann::json& t : texts) values.push_back(NumberOf(t));
  return values;
}

TCatapultKey KeyOf(const nlohmann::json& j) {
  return {j.at(0).get<std::string>(), j.at(1).get<std::string>()};
}

std::string HeadOf(const TSettingChartStudy& study, const std::vector<long double>& across,
                   int32_t unitsIndex) {
  nlohmann::json j;
  j["across"] = {{"key", {study.Across.Section, study.Across.Key}}, {"values", Texts(across)}};
  j["targets"] = Texts(study.Targets);
  j["vary"] = {{"key", {study.Vary.Section, study.Vary.Key}},
               {"lo", ShortestText(study.Lo)},
               {"hi", ShortestText(study.Hi)}};
  j["cells"] = across.size() * study.Targets.size();
  j["converged"] = study.Kind == TThrowKind::Converged;
  j["tolerances"] = nlohmann::json::array();
  for (const TTolerance& t : study.Tolerances)
    j["tolerances"].push_back({t.Key.Section, t.Key.Key,
                               t.Kind == TToleranceKind::Uniform ? "uniform" : "normal",
                               ShortestText(t.Width)});
  j["seed"] = study.Seed;
  j["throws"] = study.Throws;
  j["coarse"] = study.CoarseCount;
  j["units"] = unitsIndex;
  j["catapult"] = StudyFingerprint(study.Text, study.Separator);
  return j.dump();
}

// The study and an empty chart of its size from a merged head.
TMergedChart ChartOf(const std::string& head) {
  const nlohmann::json j = nlohmann::json::parse(head);
  TMergedChart merged;
  TSettingChartStudy& study = merged.Study;
  study.Across = KeyOf(j.at("across").at("key"));
  study.AcrossValues = NumbersOf(j.at("across").at("values"));
  study.Targets = NumbersOf(j.at("targets"));
  study.Vary = KeyOf(j.at("vary").at("key"));
  study.Lo = NumberOf(j.at("vary").at("lo"));
  study.Hi = NumberOf(j.at("vary").at("hi"));
  study.Kind = j.at("converged").get<bool>() ? TThrowKind::Converged : TThrowKind::Specified;
  for (const nlohmann::json& t : j.at("tolerances")) {
    const std::string law = t.at(2).get<std::string>();
    if (law != "uniform" && law != "normal") throw std::invalid_argument("no law " + law);
    study.Tolerances.push_back({{t.at(0).get<std::string>(), t.at(1).get<std::string>()},
                                law == "uniform" ? TToleranceKind::Uniform : TToleranceKind::Normal,
                                NumberOf(t.at(3))});
  }
  study.Seed = j.at("seed").get<uint64_t>();
  study.Throws = j.at("throws").get<uint64_t>();
  study.CoarseCount = j.at("coarse").get<int>();
  merged.UnitsIndex = j.at("units").get<int32_t>();
  if (merged.UnitsIndex < 0 || merged.UnitsIndex >= kUnitSystemCount)
    throw std::invalid_argument("no unit system " + std::to_string(merged.UnitsIndex));
  if (study.AcrossValues.size() * study.Targets.size() != j.at("cells").get<uint64_t>())
    throw std::invalid_argument("a count of cells that is not the chart's");
  merged.Chart.Across = study.AcrossValues;
  merged.Chart.Targets = study.Targets;
  merged.Chart.Cells.assign(study.Targets.size(),
                            std::vector<TChartCell>(study.AcrossValues.size()));
  return merged;
}

// An empty field, or one number into value.
bool OptionalNumber(const std::string& field, std::optional<long double>& value) {
  if (field.empty()) return true;
  value = ExactNumber(field);
  return value.has_value();
}

// A row's cell, when its target and across value are the chart's, and what
// its throws that failed were when the row says it.
std::optional<TChartCell> CellOf(const std::vector<std::string>& fields, long double target,
                                 long double across, TChartCellFailures& failures) {
  if (fields.size() != 6 && fields.size() != 14) return std::nullopt;
  if (fields.size() == 14 && !(FailuresOf(fields, 6, failures.Sweep) && FailuresOf(fields, 10, failures.Cell)))
    return std::nullopt;
  if (ExactNumber(fields[1]) != target || ExactNumber(fields[2]) != across) return std::nullopt;
  TChartCell cell;
  std::string_view settings = fields[3];
  while (!settings.empty()) {
    const size_t blank = settings.find(' ');
    const std::optional<long double> s = ExactNumber(settings.substr(0, blank));
    if (!s) return std::nullopt;
    cell.Settings.push_back(*s);
    settings = blank == std::string_view::npos ? std::string_view() : settings.substr(blank + 1);
  }
  if (!OptionalNumber(fields[4], cell.Range) || !OptionalNumber(fields[5], cell.MissSd))
    return std::nullopt;
  return cell;
}

}  // namespace

std::string SettingChartShard(const TSettingChartStudy& study, const TShard& shard,
                              int32_t unitsIndex) {
  const std::vector<long double> across = SettingChartAcross(study);
  const size_t targets = study.Targets.size();
  const std::vector<uint64_t> indices =
      ShardIndices(across.size() * targets, shard, kChartKind.Split);
  std::vector<TChartCellFailures> failures;
  const std::vector<TChartCell> cells = SettingChartCells(study, indices, &failures);
  std::string out = ShardHeadLine(kChartKind, HeadOf(study, across, unitsIndex), shard) + kCsvHeader;
  TShardRowsCheck check;
  for (size_t i = 0; i < indices.size(); ++i) {
    const TChartCell& cell = cells[i];
    std::string row = std::to_string(indices[i]) + "," +
                      ShortestText(study.Targets[indices[i] % targets]) + "," +
                      ShortestText(across[indices[i] / targets]) + ",";
    for (size_t s = 0; s < cell.Settings.size(); ++s)
      row += (s == 0 ? "" : " ") + ShortestText(cell.Settings[s]);
    row += "," + OptionalText(cell.Range) + "," + OptionalText(cell.MissSd) + "," +
           FailuresFields(failures[i].Sweep) + "," + FailuresFields(failures[i].Cell) + "\n";
    check.Add(row);
    out += row;
  }
  return out + check.Line();
}

std::optional<TMergedChart> MergeChartShards(std::span<const std::string> texts,
                                             std::span<const std::string> names,
                                             std::string& error) {
  const std::optional<TMergedRows> rows = MergeShardRows(kChartKind, texts, names, error);
  if (!rows) return std::nullopt;
  std::optional<TMergedChart> merged;
  try {
    if (rows->CsvHeader == kCsvHeader || rows->CsvHeader == kEarlierCsvHeader)
      merged = ChartOf(rows->Head);
  } catch (const nlohmann::json::exception&) {
  } catch (const std::invalid_argument&) {
  }
  if (!merged) {
    error = names[0] + " is no shard of a setting chart";
    return std::nullopt;
  }
  const size_t targets = merged->Chart.Targets.size(), across = merged->Chart.Across.size();
  std::vector<TChartCellFailures> failures(rows->Rows.size());
  for (size_t k = 0; k < rows->Rows.size(); ++k) {
    const std::string& row = rows->Rows[k];
    const size_t a = k / targets, t = k % targets;
    const std::optional<TChartCell> cell =
        CellOf(CsvFields(std::string_view(row).substr(0, row.size() - 1)),
               merged->Chart.Targets[t], merged->Chart.Across[a], failures[k]);
    if (!cell) {
      error = NotAShardRow(*rows, k, kChartKind, names);
      return std::nullopt;
    }
    merged->Chart.Cells[t][a] = *cell;
  }
  // In the whole chart's order: the sweeps column by column, then the
  // cells target by target.
  for (size_t a = 0; a < across; ++a) merged->Chart.Failures.Add(failures[a * targets].Sweep);
  for (size_t t = 0; t < targets; ++t)
    for (size_t a = 0; a < across; ++a) merged->Chart.Failures.Add(failures[a * targets + t].Cell);
  return merged;
}

}  // namespace velmora
