#include "CalibrationExport.h"

#include <algorithm>

#include "CatapultFile.h"
#include "FitNumbers.h"
#include "FitWarnings.h"
#include "NumberText.h"
#include "ThrowExport.h"
#include "Units.h"

namespace velmora {
namespace {

std::string Optional(const std::optional<long double>& v) {
  return v ? ShortestText(*v) : "null";
}

bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

std::string KeyUnit(const TCatapultKey& key, int32_t units) {
  for (int i = 0; i < kEntryCount; ++i) {
    const TFileKey k = EntryFileKey(static_cast<TEntry>(i));
    if (SameName(k.Section, key.Section) && SameName(k.Key, key.Key))
      return EntryUnitText(static_cast<TEntry>(i), units);
  }
  return "";
}

std::string OutcomeUnit(const std::string& key, int32_t units) {
  for (const TSummaryKey& k : kSummaryKeys)
    if (k.Name == key) return UnitText(k.Unit, units);
  return "";
}

}  // namespace

std::string CalibrationText(const TCalibration& c, int32_t units) {
  std::vector<TTextLine> lines;
  for (const TFittedValue& v : c.Fit) {
    std::string value = ValueWithError(v.Value, v.Determined ? v.Sigma : std::nullopt, '.');
    if (!v.Determined) value += "  not determined by these throws";
    else if (!v.Sigma) value += "  (no error estimate: as many values as quantities)";
    lines.push_back({QuantityName(v.Key), value, KeyUnit(v.Key, units)});
  }
  for (const TFittedValue& v : c.Fit) {
    if (v.BoundsGiven)
      lines.push_back({"bounds " + v.Key.Name(),
                       (v.Lo ? ShortestText(*v.Lo) : "") + " to " + (v.Hi ? ShortestText(*v.Hi) : ""),
                       KeyUnit(v.Key, units)});
    if (v.Prior)
      lines.push_back({"prior " + v.Key.Name(),
                       ShortestText(*v.Prior) + " \u00b1 " + ShortestText(*v.PriorSd),
                       KeyUnit(v.Key, units)});
  }
  for (size_t i = 0; i < c.Fit.size(); ++i)
    for (size_t j = i + 1; j < c.Fit.size(); ++j)
      if (c.Correlation[i][j])
        lines.push_back({"correlation " + c.Fit[i].Key.Key + " ~ " + c.Fit[j].Key.Key,
                         RoundedText(*c.Correlation[i][j], 3), ""});
  lines.push_back({"rms", RoundedText(c.Rms, 3), ""});
  lines.push_back({"dof", std::to_string(c.Dof), ""});
  lines.push_back({"converged", c.Converged ? "true" : "false", ""});
  for (const TThrowFit& t : c.Throws)
    for (const TOutcomeFit& o : t.Outcomes) {
      std::string value = ShortestText(o.Measured) + " measured  " + RoundedText(o.Predicted, 6) +
                          " predicted";
      if (o.Measured != 0)
        value += " (" + RoundedText((o.Predicted - o.Measured) / o.Measured * 100, 3) + " %)";
      lines.push_back({"row " + std::to_string(t.Row) + " " + o.Key, value,
                       OutcomeUnit(o.Key, units)});
    }
  std::string text = AlignedLines(lines);
  for (const std::string& w : c.Warnings) text += "warning: " + w + '\n';
  return text;
}

std::string CalibrationJson(const TCalibration& c, int32_t units,
                            const std::vector<TModelScore>* models) {
  std::string fit;
  for (const TFittedValue& v : c.Fit) {
    if (!fit.empty()) fit += ',';
    fit += JsonString(v.Key.Name()) + ":{\"value\":" + ShortestText(v.Value) +
           ",\"sigma\":" + Optional(v.Sigma) + ",\"start\":" + ShortestText(v.Start) +
           ",\"determined\":" + (v.Determined ? "true" : "false");
    if (v.BoundsGiven) fit += ",\"lo\":" + Optional(v.Lo) + ",\"hi\":" + Optional(v.Hi);
    if (v.Prior) fit += ",\"prior\":" + ShortestText(*v.Prior) + ",\"prior_sd\":" + Optional(v.PriorSd);
    fit += "}";
  }
  std::string correlation;
  for (const auto& row : c.Correlation) {
    std::string cells;
    for (const auto& cell : row) cells += (cells.empty() ? "" : ",") + Optional(cell);
    correlation += (correlation.empty() ? "[" : ",[") + cells + "]";
  }
  std::string warnings;
  for (const std::string& w : c.Warnings) warnings += (warnings.empty() ? "" : ",") + JsonString(w);
  std::string throws;
  for (const TThrowFit& t : c.Throws) {
    std::string members = "\"row\":" + std::to_string(t.Row);
    for (const TOutcomeFit& o : t.Outcomes)
      members += "," + JsonString(o.Key) + ":" + ShortestText(o.Measured) + "," +
                 JsonString(o.Key + "_predicted") + ":" + ShortestText(o.Predicted);
    throws += (throws.empty() ? "{" : ",{") + members + "}";
  }
  const TUnitNames& names = UnitNames(units);
  return "{\"fit\":{" + fit + "},\"correlation\":[" + correlation + "],\"rms\":" +
         ShortestText(c.Rms) + ",\"dof\":" + std::to_string(c.Dof) +
         ",\"converged\":" + (c.Converged ? "true" : "false") +
         ",\"iterations\":" + std::to_string(c.Iterations) + ",\"throws\":[" + throws +
         "],\"warnings\":[" + warnings +
         "],\"length_unit\":" + JsonString(names.LengthUnit) +
         ",\"mass_unit\":" + JsonString(names.MassUnit) +
         ",\"force_unit\":" + JsonString(names.ForceUnit) +
         (models ? ",\"models\":" + ModelsJson(*models) : "") + "}\n";
}

std::string ModelsText(const std::vector<TModelScore>& models) {
  std::vector<TTextLine> lines;
  for (size_t i = 0; i < models.size(); ++i) {
    const TModelScore& m = models[i];
    std::string value;
    if (!m.Refused.empty()) value = "cannot be fitted: " + m.Refused;
    else
      value = "leave-one-out " + (m.LeaveOneOut ? RoundedText(*m.LeaveOneOut, 3) : "none") +
              "  AICc " + (m.Aicc ? RoundedText(*m.Aicc, 4) : "none") + "  rms " +
              RoundedText(m.Rms, 3) + (i == 0 ? "  (best)" : "");
    lines.push_back({"model " + std::to_string(i + 1) + "  " + ModelName(m), value, ""});
  }
  return AlignedLines(lines);
}

std::string ModelsJson(const std::vector<TModelScore>& models) {
  std::string out;
  for (const TModelScore& m : models) {
    std::string keys;
    for (const TCatapultKey& k : m.Keys) keys += (keys.empty() ? "" : ",") + JsonString(k.Name());
    out += (out.empty() ? "{" : ",{") + std::string("\"keys\":[") + keys +
           "],\"leave_one_out\":" + Optional(m.LeaveOneOut) + ",\"aicc\":" + Optional(m.Aicc) +
           ",\"rms\":" + ShortestText(m.Rms) +
           (m.Refused.empty() ? "" : ",\"refused\":" + JsonString(m.Refused)) + "}";
  }
  return "[" + out + "]";
}

}  // namespace velmora
