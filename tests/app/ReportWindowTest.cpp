// The window's report: "Report…" saves the Setup page's catapult as a PDF
// through the save dialog, "Print…" paints the same pages through the print
// dialog, both from the results window and by Ctrl+E and Ctrl+P, and what
// the studies and the compared throws made is in it.
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "PdfTools.h"
#include "ReportPdf.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

const QString kSample = QStringLiteral(SAMPLES_DIR "/Sample.cat");

class ReportWindowTest : public ThrowWindowTest {
 protected:
  void SetUp() override {
    Start();
    Form.LoadCatapult(kSample);
    Prompts.Clear();
  }

  QString InFolder(const QString& name) const { return Folder.filePath(name); }

  void FireWith(TEntry entry, long double value) {
    Form.EntryField(entry)->SetValue(value);
    QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  }
};

TEST_F(ReportWindowTest, ReportAndPrintAreTheResultsWindowsButtonsAndTheMainWindowsKeys) {
  Form.ResultsBtnClick(Form.ResultsBtn);
  TResultsWindow& results = Form.Results();
  ASSERT_NE(results.ReportBtn, nullptr);
  ASSERT_NE(results.PrintBtn, nullptr);
  EXPECT_EQ(results.ReportBtn->text(), QStringLiteral("Report\u2026"));
  EXPECT_EQ(results.PrintBtn->text(), QStringLiteral("Print\u2026"));
  EXPECT_TRUE(results.ReportBtn->toolTip().contains(QStringLiteral("Ctrl+E")));
  EXPECT_TRUE(results.PrintBtn->toolTip().contains(QStringLiteral("Ctrl+P")));

  // Each way in asks its own dialog; a cancelled one writes nothing.
  const struct {
    std::function<void()> Ask;
    ScriptedPrompts::Kind Kind;
  } cases[] = {
      {[&] { QTest::mouseClick(results.ReportBtn, Qt::LeftButton); },
       ScriptedPrompts::Kind::SaveFile},
      {[&] { QTest::mouseClick(results.PrintBtn, Qt::LeftButton); },
       ScriptedPrompts::Kind::Print},
      {[&] {
         Form.activateWindow();
         QTest::keyClick(&Form, Qt::Key_E, Qt::ControlModifier);
       },
       ScriptedPrompts::Kind::SaveFile},
      {[&] {
         Form.activateWindow();
         QTest::keyClick(&Form, Qt::Key_P, Qt::ControlModifier);
       },
       ScriptedPrompts::Kind::Print},
  };
  for (const auto& c : cases) {
    Prompts.Clear();
    if (c.Kind == ScriptedPrompts::Kind::Print) Prompts.PlanPrint(std::nullopt);
    else Prompts.PlanSaveFile(std::nullopt);
    c.Ask();
    ASSERT_EQ(Prompts.Shown().size(), 1u);
    EXPECT_EQ(Prompts.Shown()[0].kind, c.Kind);
  }
  EXPECT_EQ(QDir(Folder.path()).entryList({QStringLiteral("*.pdf")}), QStringList());
}

TEST_F(ReportWindowTest, TheSaveDialogSuggestsTheCatapultsNameAndTheFileIsItsReport) {
  const QString pdf = InFolder(QStringLiteral("chosen.pdf"));
  Prompts.PlanSaveFile(pdf);
  Form.ReportBtnClick(nullptr);
  ASSERT_EQ(Prompts.Shown().size(), 1u);
  const TFileDialogSettings& asked = Prompts.Shown()[0].dialog;
  EXPECT_EQ(QFileInfo(asked.InitialDir).fileName(), QStringLiteral("Sample.pdf"));
  EXPECT_EQ(QFileInfo(asked.InitialDir).absolutePath(), QFileInfo(kSample).absolutePath());
  EXPECT_EQ(asked.DefaultExt, QStringLiteral("pdf"));
  EXPECT_TRUE(asked.OverwritePrompt);

  // The file is what the command line writes for the same catapult.
  const QString alone = InFolder(QStringLiteral("alone.pdf"));
  QString error;
  ASSERT_TRUE(MakeReportPdf(alone, kSample, error)) << error.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Velmora report: Sample.cat")));
  EXPECT_EQ(text, PdfText(alone));

  // The next report starts where this one went.
  Prompts.Clear();
  Prompts.PlanSaveFile(std::nullopt);
  Form.ReportBtnClick(nullptr);
  EXPECT_EQ(QFileInfo(Prompts.Shown().at(0).dialog.InitialDir).absolutePath(),
            QFileInfo(pdf).absolutePath());
}

TEST_F(ReportWindowTest, PrintingPaintsThePagesTheReportSaves) {
  const QString saved = InFolder(QStringLiteral("saved.pdf"));
  const QString printed = InFolder(QStringLiteral("printed.pdf"));
  Prompts.PlanSaveFile(saved);
  Form.ReportBtnClick(nullptr);
  Prompts.PlanPrint(printed);
  Form.PrintBtnClick(nullptr);
  EXPECT_EQ(Prompts.Texts(ScriptedPrompts::Kind::Print),
            QStringList{QStringLiteral("Velmora report: Sample.cat")});
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
  ASSERT_TRUE(QFileInfo::exists(printed));
  EXPECT_EQ(PdfText(printed), PdfText(saved));
  const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
  const QRegularExpression paper(QStringLiteral("Page size:[^\\n]*"));
  EXPECT_EQ(pages.match(PdfInfo(printed)).captured(1), pages.match(PdfInfo(saved)).captured(1));
  EXPECT_EQ(paper.match(PdfInfo(printed)).captured(0), paper.match(PdfInfo(saved)).captured(0));
}

TEST_F(ReportWindowTest, AFileThatCannotBeWrittenIsSaidAndNothingIsLeft) {
  const QString pdf = InFolder(QStringLiteral("no/such/folder/report.pdf"));
  Prompts.PlanSaveFile(pdf);
  Form.ReportBtnClick(nullptr);
  const QStringList errors = Prompts.Texts(ScriptedPrompts::Kind::Error);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot write ") + pdf)) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].endsWith(QLatin1Char('.')));
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

}  // namespace
