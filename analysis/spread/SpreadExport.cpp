#include "SpreadExport.h"

#include "NumberText.h"
#include "ThrowExport.h"
#include "Units.h"

namespace velmora {
namespace {

using TMembers = std::vector<std::pair<std::string, std::string>>;

TUnitKind UnitOf(std::string_view name) {
  for (const TSummaryKey& k : kSummaryKeys)
    if (k.Name == name) return k.Unit;
  return TUnitKind::None;
}

struct TStatisticField {
  const char* Name;
  long double TOutcomeStatistics::*Field;
};
constexpr TStatisticField kStatisticFields[] = {
    {"mean", &TOutcomeStatistics::Mean}, {"sd", &TOutcomeStatistics::Sd},
    {"p05", &TOutcomeStatistics::P05},   {"p50", &TOutcomeStatistics::P50},
    {"p95", &TOutcomeStatistics::P95},   {"min", &TOutcomeStatistics::Min},
    {"max", &TOutcomeStatistics::Max},
};

std::string JsonOptional(const std::optional<long double>& value) {
  return value ? ShortestText(*value) : "null";
}

// The unit an entry quantity is held in, in a unit system.
std::string EntryUnit(TEntry entry, int32_t unitsIndex) {
  const TUnitNames& names = UnitNames(unitsIndex);
  const std::string length(names.LengthUnit), mass(names.MassUnit), force(names.ForceUnit);
  switch (entry) {
    case TEntry::InitialAngle:
    case TEntry::FinalAngle:
      return "deg";
    case TEntry::Force:
      return force;
    case TEntry::Gravity:
      return length + "/sec^2";
    case TEntry::ProjectileMass:
    case TEntry::BeamMass:
      return mass;
    case TEntry::SpringK:
      return force + "/" + length;
    case TEntry::DragCoef:
      return "1/sec";
    default:
      return length;
  }
}

// d range / d quantity's unit: the length per the quantity's unit.
std::string PerQuantity(const TSensitivity& row, int32_t unitsIndex) {
  return UnitText(TUnitKind::Length, unitsIndex) + " per " +
         EntryUnit(*EntryOfKey(row.Key), unitsIndex);
}

}  // namespace

std::string SpreadText(const TSpreadStatistics& s, uint64_t seed, int32_t unitsIndex) {
  std::vector<TTextLine> lines{{"throws", std::to_string(s.Throws), ""},
                               {"landed", std::to_string(s.Landed), ""},
                               {"seed", std::to_string(seed), ""}};
  // Beyond the throws whose outcomes are kept, how far the sketched points
  // may lie from the true ones.
  if (s.Sketched) lines.push_back({"percentile_rank_error", std::to_string(s.RankError), "ranks"});
  for (const TOutcomeStatistics& o : s.Outcomes) {
    const std::string unit = UnitText(UnitOf(o.Name), unitsIndex);
    for (const TStatisticField& f : kStatisticFields)
      lines.push_back({std::string(o.Name) + "." + f.Name, ShortestText(o.*f.Field), unit});
  }
  if (s.Hit) {
    lines.push_back({"hit_probability", ShortestText(s.Hit->P), ""});
    lines.push_back({"hit_probability_se", ShortestText(s.Hit->Se), ""});
  }
  return AlignedLines(lines);
}

std::string SpreadJson(const TSpreadStatistics& s, uint64_t seed, int32_t unitsIndex) {
  TMembers members{{"throws", std::to_string(s.Throws)},
                   {"landed", std::to_string(s.Landed)},
                   {"seed", std::to_string(seed)}};
  if (s.Sketched) members.emplace_back("percentile_rank_error", std::to_string(s.RankError));
  for (const TOutcomeStatistics& o : s.Outcomes) {
    TMembers numbers;
    for (const TStatisticField& f : kStatisticFields)
      numbers.emplace_back(f.Name, ShortestText(o.*f.Field));
    members.emplace_back(o.Name, JsonObject(numbers));
  }
  if (s.Hit) {
    members.emplace_back("hit_probability", ShortestText(s.Hit->P));
    members.emplace_back("hit_probability_se", ShortestText(s.Hit->Se));
  }
  AddUnitMembers(members, unitsIndex);
  return JsonObject(members) + "\n";
}

std::string SpreadCsvHeader(std::span<const TTolerance> tolerances) {
  std::string out = "index";
  for (const TTolerance& t : tolerances) out += "," + CsvField(t.Key.Name());
  for (const TSummaryKey& k : kSummaryKeys) out += "," + std::string(k.Name);
  return out + ",error\n";
}

std::string SpreadCsvRow(const TSpreadThrow& thrown, size_t toleranceCount) {
  std::string out = std::to_string(thrown.Index);
  for (size_t i = 0; i < toleranceCount; ++i)
    out += "," + (i < thrown.Values.size() ? ShortestText(thrown.Values[i]) : std::string());
  return out + SummaryCsvFields(thrown.Summary, thrown.Error) + "\n";
}

void StreamSpreadCsvRows(const TSpreadStudy& study, const TThrowIndices& indices,
                         const std::function<bool(const std::string& rows)>& take) {
  const size_t columns = study.Tolerances.size();
  const TSpreadStream stream{
      [&](TSpreadBlock& block) {
        for (const TSpreadThrow& t : block.Throws) block.Text += SpreadCsvRow(t, columns);
        block.Throws.clear();
      },
      [&](const TSpreadBlock& block) { return take(block.Text); }};
  StreamSpreadThrows(study, {}, indices, stream);
}

std::string SensitivityText(std::span<const TSensitivity> rows, int32_t unitsIndex) {
  std::vector<TTextLine> lines;
  for (const TSensitivity& row : rows) {
    const std::string key = row.Key.Name();
    if (!row.DRange) {
      lines.push_back({key, "failed:", row.Error + "."});
      continue;
    }
    lines.push_back({key + " d_range", ShortestText(*row.DRange), PerQuantity(row, unitsIndex)});
    if (row.Elasticity) lines.push_back({key + " elasticity", ShortestText(*row.Elasticity), ""});
    lines.push_back({key + " range_change", ShortestText(row.RangeChange),
                     UnitText(TUnitKind::Length, unitsIndex)});
  }
  return AlignedLines(lines);
}

std::string SensitivityJson(std::span<const TSensitivity> rows, int32_t unitsIndex) {
  std::string array = "[";
  for (const TSensitivity& row : rows) {
    if (array.size() > 1) array += ',';
    TMembers members{{"key", JsonString(row.Key.Name())}};
    if (row.DRange) {
      members.emplace_back("d_range", ShortestText(*row.DRange));
      members.emplace_back("elasticity", JsonOptional(row.Elasticity));
      members.emplace_back("range_change", ShortestText(row.RangeChange));
    } else {
      members.emplace_back("error", JsonString(row.Error));
    }
    array += JsonObject(members);
  }
  TMembers members{{"sensitivity", array + "]"}};
  AddUnitMembers(members, unitsIndex);
  return JsonObject(members) + "\n";
}

std::string MostReliableText(const TMostReliable& found, const TCatapultKey& key) {
  std::vector<TTextLine> lines;
  if (found.Best) {
    lines.push_back({"value", ShortestText(found.Best->Value), key.Name()});
    lines.push_back({"hit_probability", ShortestText(found.Best->Hit.P), ""});
    lines.push_back({"hit_probability_se", ShortestText(found.Best->Hit.Se), ""});
  }
  if (found.Nominal) {
    lines.push_back({"nominal_value", ShortestText(found.Nominal->Value), key.Name()});
    lines.push_back({"nominal_hit_probability", ShortestText(found.Nominal->Hit.P), ""});
    lines.push_back({"nominal_hit_probability_se", ShortestText(found.Nominal->Hit.Se), ""});
  } else {
    lines.push_back({"nominal_value", "none", "(no value lands on the centre)"});
  }
  return AlignedLines(lines);
}

std::string MostReliableJson(const TMostReliable& found, const TCatapultKey& key) {
  TMembers members{{"key", JsonString(key.Name())}};
  if (found.Best) {
    members.emplace_back("value", ShortestText(found.Best->Value));
    members.emplace_back("hit_probability", ShortestText(found.Best->Hit.P));
    members.emplace_back("hit_probability_se", ShortestText(found.Best->Hit.Se));
  }
  members.emplace_back("nominal_value",
                       found.Nominal ? ShortestText(found.Nominal->Value) : "null");
  if (found.Nominal) {
    members.emplace_back("nominal_hit_probability", ShortestText(found.Nominal->Hit.P));
    members.emplace_back("nominal_hit_probability_se", ShortestText(found.Nominal->Hit.Se));
  }
  return JsonObject(members) + "\n";
}

}  // namespace velmora
