#pragma once
// Every throw of a run, numbered and labelled as the results window lists
// them, with what changed since the throw before it and where it landed:
// the record of changes a lab asks for, kept whole where the results
// window keeps only its latest throws.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DesignedSetup.h"

namespace velmora {

struct TJournalThrow {
  int Number = 0;       // 1 for the first throw since the count started
  std::string Changes;  // since the throw numbered before it, or kFirstThrow
  TSetupData Setup{};   // the page as that throw read it
  // In the page's length unit; none for a throw that did not land.
  std::optional<long double> Range;
};

inline constexpr const char* kFirstThrow = "first throw";

class TThrowJournal {
 public:
  TThrowJournal() = default;
  // A journal kept before, as a project holds it: its throws, and how many
  // of the latest were thrown since the count started.
  TThrowJournal(std::vector<TJournalThrow> kept, int counted)
      : Kept(std::move(kept)), Count(counted) {}

  // A throw computed whole: numbered after the one before it and compared
  // with that one, numbers in the changes written with separator.
  const TJournalThrow& Add(const TSetupData& thrown, std::optional<long double> range,
                           char separator);
  // The next throw is numbered 1 again and compared with none; the throws
  // before stay in the journal.
  void CountAgain() { Count = 0; }

  const std::vector<TJournalThrow>& Throws() const { return Kept; }
  int Counted() const { return Count; }

 private:
  std::vector<TJournalThrow> Kept;
  int Count = 0;  // throws since the count started
};

// A header row "throw,changes,range,length_unit" and a row per throw, the
// range as the shortest text that reads back to its 80-bit value (empty
// for a throw that did not land), the changes quoted where they must be.
std::string JournalCsv(const TThrowJournal& journal);

}  // namespace velmora
