#include "ThrowJournal.h"

#include "NumberText.h"
#include "SetupChanges.h"
#include "ThrowExport.h"
#include "Units.h"

namespace velmora {

const TJournalThrow& TThrowJournal::Add(const TSetupData& thrown,
                                        std::optional<long double> range, char separator) {
  TJournalThrow entry;
  entry.Number = ++Count;
  entry.Changes = entry.Number == 1 ? std::string(kFirstThrow)
                                    : SetupChangesText(Kept.back().Setup, thrown, separator);
  entry.Setup = thrown;
  entry.Range = range;
  Kept.push_back(std::move(entry));
  return Kept.back();
}

std::string JournalCsv(const TThrowJournal& journal) {
  std::string csv = "throw,changes,range,length_unit\n";
  for (const TJournalThrow& t : journal.Throws()) {
    csv += std::to_string(t.Number) + ',' + CsvField(t.Changes) + ',' +
           (t.Range ? ShortestText(*t.Range) : std::string()) + ',' +
           std::string(UnitNames(t.Setup.UnitsIndex).LengthUnit) + '\n';
  }
  return csv;
}

}  // namespace velmora
