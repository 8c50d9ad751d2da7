// The journal of a run's throws: numbered and compared as the results
// window lists them, every throw kept, and written as CSV that reads back
// to the same numbers.
#include "ThrowJournal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "DesignedSetup.h"
#include "SetupChanges.h"
#include "StudyShards.h"

namespace velmora {
namespace {

// The page is taken by value and returned changed, so the caller's stays as it was and calls can
// be nested to change several entries.
TSetupData With(TEntry entry, long double value, TSetupData page = DesignedSetup()) {
  page.Entries[static_cast<int>(entry)] = value;
  return page;
}

// A newline at the very end gives no extra empty line, so a journal's CSV has one line more than
// it has throws.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ThrowJournal, NumbersAndComparesEveryThrowAndCountsAgainOnlyWhenTold) {
  const TSetupData start = DesignedSetup();
  const TSetupData angle = With(TEntry::FinalAngle, 55, start);
  const TSetupData angleAndMass = With(TEntry::ProjectileMass, 1.5L, angle);
  struct TStep {
    TSetupData Page;
    bool CountAgainFirst;
    int Number;
    std::string Changes;
  };
  // Each page is compared with the one thrown just before it, not with the first: the fifth step
  // returns to the start and so lists both entries going back. The sixth differs from the fifth,
  // yet counts as a first throw because the count starts again there.
  const std::vector<TStep> steps = {
      {start, false, 1, kFirstThrow},
      {angle, false, 2, "Final Angle 50 \u2192 55"},
      {angle, false, 3, kNoChange},
      {angleAndMass, false, 4, "Projectile Mass 1 \u2192 1,5"},
      {start, false, 5, "Projectile Mass 1,5 \u2192 1, Final Angle 55 \u2192 50"},
      {angle, true, 1, kFirstThrow},
      {start, false, 2, "Final Angle 55 \u2192 50"},
  };
  TThrowJournal journal;
  for (size_t i = 0; i < steps.size(); ++i) {
    // Must come before the throw is added, as it is that throw which becomes number 1.
    if (steps[i].CountAgainFirst) journal.CountAgain();
    // Each throw gets a range of its own, 10, 11 and so on, so that the loop below would notice
    // throws kept in the wrong order.
    const TJournalThrow& added = journal.Add(steps[i].Page, 10.0L + i, ',');
    EXPECT_EQ(added.Number, steps[i].Number) << i;
    EXPECT_EQ(added.Changes, steps[i].Changes) << i;
  }
  // Counting again forgets none of the throws before.
  ASSERT_EQ(journal.Throws().size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    // Numbers 1 and 2 each occur twice after the new count, so a throw is found by its place and
    // not by its number.
    EXPECT_EQ(journal.Throws()[i].Number, steps[i].Number) << i;
    EXPECT_EQ(journal.Throws()[i].Range, 10.0L + i) << i;
    EXPECT_EQ(journal.Throws()[i].Setup.Entries, steps[i].Page.Entries) << i;
  }
}

TEST(ThrowJournal, CsvReadsBackToTheThrowsOwnNumbers) {
  TThrowJournal journal;
  const TSetupData start = DesignedSetup();
  // The angle is that of the second throw, so the units are the only change the third one lists.
  TSetupData feet = With(TEntry::FinalAngle, 60, start);
  feet.UnitsIndex = 2;
  const long double third = 100.0L / 3;  // needs every digit of 80 bits
  journal.Add(start, third, '.');
  journal.Add(With(TEntry::FinalAngle, 60, start), std::nullopt, '.');
  // The comma is the separator for the list of changes; the range must still be written with a
  // point to read back below.
  journal.Add(feet, 1e-7L, ',');
  const std::vector<std::string> lines = Lines(JournalCsv(journal));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "throw,changes,range,length_unit");
  struct TRow {
    std::string Number, Changes;
    std::optional<long double> Range;
    std::string Unit;
  };
  const TRow rows[] = {
      {"1", kFirstThrow, third, "m"},
      {"2", "Final Angle 50 \u2192 60", std::nullopt, "m"},
      {"3", "Units m \u2192 ft", 1e-7L, "ft"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // The first line holds the column names, so throw i stands on line i + 1.
    const std::vector<std::string> fields = CsvFields(lines[i + 1]);
    ASSERT_EQ(fields.size(), 4u) << lines[i + 1];
    EXPECT_EQ(fields[0], rows[i].Number);
    EXPECT_EQ(fields[1], rows[i].Changes);
    // A throw without a range leaves its field empty instead of writing a zero, which would read
    // as a real range.
    if (rows[i].Range)
      EXPECT_EQ(std::strtold(fields[2].c_str(), nullptr), *rows[i].Range) << fields[2];
    else
      EXPECT_EQ(fields[2], "");
    EXPECT_EQ(fields[3], rows[i].Unit);
  }
  // A change with a comma in it is one quoted field.
  TThrowJournal two;
  two.Add(start, 1, ',');
  // Unquoted, the decimal comma and the one between the two changes would split this row into six
  // fields instead of four.
  two.Add(With(TEntry::ProjectileMass, 1.5L, With(TEntry::FinalAngle, 55, start)), 2, ',');
  const std::vector<std::string> quoted = Lines(JournalCsv(two));
  ASSERT_EQ(quoted.size(), 3u);
  EXPECT_EQ(quoted[2], "2,\"Projectile Mass 1 \u2192 1,5, Final Angle 50 \u2192 55\",2,m");
}

}  // namespace
}  // namespace velmora
