#include "SweepExport.h"

#include "NumberText.h"
#include "ThrowExport.h"

namespace velmora {

std::string SweepCsvHeader() {
  std::string out = "value";
  for (const TSummaryKey& k : kSummaryKeys) out += "," + std::string(k.Name);
  return out + ",error\n";
}

std::string SweepCsvRow(const TSweepRow& row) {
  return ShortestText(row.Value) + SummaryCsvFields(row.Summary, row.Error) + "\n";
}

}  // namespace velmora
