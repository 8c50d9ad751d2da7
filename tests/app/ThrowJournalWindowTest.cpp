// The journal of the window's run: every throw past the results window's
// eight, numbered and labelled as its list shows them, each range the one
// its page gives when thrown again on its own, exported as CSV through the
// save dialog.
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <sstream>

#include "DesignedSetup.h"
#include "PdfTools.h"
#include "SetupChanges.h"
#include "StudyShards.h"
#include "ThrowJournal.h"
#include "ThrowSummary.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

class ThrowJournalTest : public ThrowWindowTest {
 protected:
  void SetUp() override { Start(); }

  TResultsWindow& Window() { return Form.Results(); }

  // The edit as the user types it, then Fire!.
  void FireWith(TEntry entry, long double value) {
    Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
    Form.EntryField(entry)->SetValue(value);
    QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  }

  // The journal as the window exports it, line by line.
  std::vector<std::string> ExportedLines() {
    const QString path = Folder.path() + QStringLiteral("/journal.csv");
    Prompts.PlanSaveFile(path);
    QTest::mouseClick(Window().JournalBtn, Qt::LeftButton);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::string> lines;
    std::istringstream in(file.readAll().toStdString());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// The range the page gives thrown again by itself, as "Fire!" throws it.
std::optional<long double> RangeThrownAgain(const velmora::TSetupData& page) {
  velmora::TSetupDataInputs inputs(page);
  velmora::TCatapult catapult;
  velmora::FireSilently(inputs, catapult);
  return velmora::SummariseThrow(catapult).Range;
}

TEST_F(ThrowJournalTest, TwentyEditsAndThrowsGiveTwentyRowsOfTheirOwnRanges) {
  // Edits of three kinds, so that each throw has its own range, and a
  // repeat, which changes nothing.
  struct TEdit {
    TEntry Entry;
    long double Value;
  };
  std::vector<TEdit> edits;
  for (int i = 0; i < 20; ++i) {
    if (i == 7) edits.push_back(edits.back());
    else if (i % 3 == 0) edits.push_back({TEntry::FinalAngle, 40 + 1.5L * i});
    else if (i % 3 == 1) edits.push_back({TEntry::ProjectileMass, 0.5L + 0.125L * i});
    else edits.push_back({TEntry::SpringK, 25 + 2.0L * i});
  }
  // The page the test keeps itself, edit by edit.
  velmora::TSetupData page = Form.SetupData();
  std::vector<velmora::TSetupData> pages;
  for (const TEdit& edit : edits) {
    FireWith(edit.Entry, edit.Value);
    page.Entries[static_cast<int>(edit.Entry)] = edit.Value;
    pages.push_back(page);
  }

  const std::vector<std::string> lines = ExportedLines();
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "throw,changes,range,length_unit");
  std::vector<long double> ranges;
  for (int i = 0; i < 20; ++i) {
    const std::vector<std::string> fields = velmora::CsvFields(lines[i + 1]);
    ASSERT_EQ(fields.size(), 4u) << lines[i + 1];
    EXPECT_EQ(fields[0], std::to_string(i + 1));
    EXPECT_EQ(fields[3], "m");
    const std::optional<long double> again = RangeThrownAgain(pages[i]);
    ASSERT_TRUE(again) << "throw " << i + 1 << " lands";
    ASSERT_FALSE(fields[2].empty());
    EXPECT_EQ(std::strtold(fields[2].c_str(), nullptr), *again) << "throw " << i + 1;
    ranges.push_back(*again);
    if (i == 0) {
      EXPECT_EQ(fields[1], velmora::kFirstThrow);
    } else if (i == 7) {
      EXPECT_EQ(fields[1], velmora::kNoChange);
    }
  }
  // Each edit moved the throw, but the repeat.
  for (int i = 1; i < 20; ++i) {
    if (i != 7) {
      EXPECT_NE(ranges[i], ranges[i - 1]) << "throw " << i + 1;
    }
  }

  // The results window's list is the journal's last eight, word for word.
  const QStringList labels = Window().Labels();
  ASSERT_EQ(labels.size(), TResultsWindow::kKeptThrows);
  for (int k = 0; k < labels.size(); ++k) {
    const int row = 20 - TResultsWindow::kKeptThrows + k + 1;
    const std::vector<std::string> fields = velmora::CsvFields(lines[row]);
    EXPECT_EQ(labels[k].toStdString(), fields[0] + ": " + fields[1]);
  }
}

TEST_F(ThrowJournalTest, ClearingTheListKeepsTheJournalAndItsNumbersFollowTheList) {
  EXPECT_FALSE(Window().JournalBtn->isEnabled());
  FireWith(TEntry::FinalAngle, 45);
  FireWith(TEntry::FinalAngle, 55);
  EXPECT_TRUE(Window().JournalBtn->isEnabled());
  QTest::mouseClick(Window().ClearBtn, Qt::LeftButton);
  // Nothing left to plot, but the run's throws are still there to export.
  EXPECT_TRUE(Window().JournalBtn->isEnabled());
  FireWith(TEntry::ProjectileMass, 2);
  ASSERT_EQ(Window().Labels(), QStringList{QStringLiteral("1: first throw")});
  const std::vector<std::string> lines = ExportedLines();
  ASSERT_EQ(lines.size(), 4u);
  const std::string expected[] = {"1,first throw,", "2,Final Angle 45 \u2192 55,", "1,first throw,"};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(lines[i + 1].starts_with(expected[i])) << lines[i + 1];
  // A cancelled dialog writes nothing and asks nothing more.
  Prompts.PlanSaveFile(std::nullopt);
  QTest::mouseClick(Window().JournalBtn, Qt::LeftButton);
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
}

// The report closes with the whole journal, past the eight throws the
// results window's list keeps.
TEST_F(ThrowJournalTest, TheReportEndsWithTheWholeJournal) {
  for (int i = 0; i < 10; ++i) FireWith(TEntry::FinalAngle, 40 + i);
  const QString pdf = Folder.path() + QStringLiteral("/report.pdf");
  Prompts.PlanSaveFile(pdf);
  QSignalSpy made(&Form.Reports(), &TReportGathering::Finished);
  QTest::mouseClick(Window().ReportBtn, Qt::LeftButton);
  ASSERT_TRUE(made.wait(60000));
  const QString text = PdfText(pdf);
  const int journal = text.lastIndexOf(QStringLiteral("Throw journal"));
  ASSERT_GE(journal, 0) << text.toStdString();
  const QString rows = text.mid(journal);
  const std::vector<velmora::TJournalThrow>& thrown = Window().Journal().Throws();
  ASSERT_EQ(thrown.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const QString changes = i == 0 ? QStringLiteral("first throw")
                                   : QStringLiteral("Final Angle %1 \u2192 %2").arg(39 + i).arg(40 + i);
    ASSERT_TRUE(thrown[i].Range);
    const QString row = QString::number(i + 1) + QLatin1Char(' ') + changes + QLatin1Char(' ') +
                        QString::number(double(*thrown[i].Range), 'f', 2) + QStringLiteral(" m");
    EXPECT_TRUE(rows.contains(row)) << row.toStdString() << " in " << rows.toStdString();
  }
}

}  // namespace
