// The window's report: "Report…" saves the Setup page's catapult as a PDF
// through the save dialog, "Print…" paints the same pages through the print
// dialog, both from the results window and by Ctrl+E and Ctrl+P, and what
// the studies and the compared throws made is in it.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "CatapultFile.h"
#include "ConvergedThrow.h"
#include "DesignSearch.h"
#include "FitNumbers.h"
#include "FloatText.h"
#include "NumberText.h"
#include "PdfTools.h"
#include "ReportGathering.h"
#include "StudyRunner.h"
#include "ReportPdf.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

// SAMPLES_DIR has to be defined as a quoted string, since it is joined to the file name as two
// adjacent literals at compile time.
const QString kSample = QStringLiteral(SAMPLES_DIR "/Sample.cat");

// Drives the report commands on a real main window with the sample catapult loaded, while scripted
// prompts stand in for the dialogs. The making of a report can outlast the command that starts it,
// so a test either goes through Reported, which waits for the end, or watches the Finished signal
// and the count of running workers itself. The other helpers fill the window with what a report
// can hold (a fit, a spread, a chart) or make its throw slow enough to be caught under way.
class ReportWindowTest : public ThrowWindowTest {
 protected:
  // The prompts are cleared last, so that each test counts from none whatever starting and loading
  // may have shown.
  void SetUp() override {
    Start();
    Form.LoadCatapult(kSample);
    Prompts.Clear();
  }

  QString InFolder(const QString& name) const { return Folder.filePath(name); }

  // Runs ask, and waits for the report it started, if any, to come to its
  // end.
  void Reported(const std::function<void()>& ask) {
    // The spy is set up before the command runs, so a report that ends quickly is not missed. A
    // cancelled dialog starts no report, and waiting for one would then fail after a minute; hence
    // the wait only while one is being gathered.
    QSignalSpy finished(&Form.Reports(), &TReportGathering::Finished);
    ask();
    if (Form.Reports().Gathering()) {
      ASSERT_TRUE(finished.wait(60000));
    }
    EXPECT_FALSE(Form.Reports().Gathering());
  }

  // The value stays in its field after the throw, so later throws and studies start from it.
  void FireWith(TEntry entry, long double value) {
    Form.EntryField(entry)->SetValue(value);
    QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  }

  // The page's catapult with a stiffer spring thrown at a few final angles,
  // as measured throws, fitted for the spring constant.
  void FitMeasuredThrows() {
    // The base is a copy of the page as text, and each throw below is made from that copy with its
    // two overrides. The window's own fields keep their values, so the spring constant of 31 is
    // known to the measured ranges alone and is left for the fit to find.
    const velmora::TStudyBase base(velmora::CatapultText(Form.SetupData()), '.');
    QString sheet = QStringLiteral("Geometry/Final Angle\trange\n");
    for (const long double angle : {35.0L, 50.0L, 65.0L}) {
      const velmora::TKeyOverride real[] = {{{"Geometry", "Spring Constant"}, 31},
                                            {{"Geometry", "Final Angle"}, angle}};
      velmora::TSetupValues page = base.With(real);
      // Rounded as a tape measure reads, so the fit does not meet every throw.
      sheet += QString::fromStdString(velmora::ShortestText(angle)) + QLatin1Char('\t') +
               QString::number(double(*velmora::ConvergedSummary(page).Range), 'f', 2) +
               QLatin1Char('\n');
    }
    // The sheet goes in as pasted text: a header naming the entry and the outcome, then one row
    // for each angle, its two columns parted by a tab.
    TMeasuredThrowsWindow& measured = Form.Measured();
    measured.Paste(sheet);
    // The entry is found by the number kept in the item's data, so the order of the list does not
    // matter.
    for (int i = 0; i < measured.FitList->count(); ++i)
      if (measured.FitList->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(TEntry::SpringK))
        measured.FitList->item(i)->setCheckState(Qt::Checked);
    // A finished signal alone does not mean a fit was made, so the result is asserted too; the
    // report test dereferences it later.
    QSignalSpy finished(&measured, &TMeasuredThrowsWindow::FitFinished);
    measured.Fit();
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(measured.Result());
  }

  // Runs a spread of 200 throws with a tolerance of 0.5 on the final angle. The report test looks
  // for these choices in the text, so a change here has to be made there too. A centre of 16 with
  // a half width of 0.2 spans 15.8 to 16.2.
  void RunSpread() {
    TSpreadWindow& spread = Form.Spread();
    spread.ShowPage();
    // The table's rows are in the order of TEntry, so the entry's number is its row.
    spread.Table->item(static_cast<int>(TEntry::FinalAngle), TSpreadWindow::kTolerance)
        ->setText(QStringLiteral("0.5"));
    spread.ThrowsBox->setValue(200);
    spread.CentreEdit->setText(QStringLiteral("16"));
    spread.HalfWidthEdit->setText(QStringLiteral("0.2"));
    QSignalSpy finished(&spread, &TSpreadWindow::WorkFinished);
    spread.Run();
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(spread.LastRun());
  }

  // A catapult whose throw takes long: every rate at its finest, both runs
  // as long as they may be, and a beam that hardly moves under a weak
  // spring and a weak gravity.
  void MakeHeavy(TForm1& form) {
    // Each field is set to its own maximum, so the throw stays as slow as the fields allow if
    // their limits change.
    for (int spin = 0; spin < velmora::kSpinCount; ++spin) {
      TSpinEdit* field = form.SpinField(static_cast<velmora::TSpin>(spin));
      field->setValue(field->maximum());
    }
    form.EntryField(TEntry::Gravity)->SetValue(0.01L);
    form.EntryField(TEntry::SpringK)->SetValue(0.001L);
  }

  // Null when the window has no child of that name. The tests use this both to wait for the dialog
  // and to see that it is gone.
  static QProgressDialog* ProgressOf(TForm1& form) {
    return form.findChild<QProgressDialog*>(QStringLiteral("ReportProgress"));
  }

  // Makes the chart directly, on the calling thread, and hands it to the report's extras with the
  // setup it was made of; that setup is what a later change of the catapult can be told from. The
  // targets reach up to 40 because the test needs at least one cell out of reach as well as cells
  // with a setting.
  velmora::TSettingChart MakeChart() {
    velmora::TSettingChartStudy study;
    study.Text = velmora::CatapultText(Form.SetupData());
    study.Across = {"Geometry", "Projectile Mass"};
    study.AcrossValues = {1, 1.5L};
    study.Targets = {12, 16, 40};
    study.Vary = {"Geometry", "Final Angle"};
    study.Lo = 10;
    study.Hi = 85;
    const velmora::TSettingChart chart = velmora::MakeSettingChart(study);
    Form.ReportExtras().SetChart(Form.SetupData(), study, chart);
    return chart;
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
    // Each command is paired with the kind of dialog it must open, and the kind also decides which
    // answer is planned for it.
    std::function<void()> Ask;
    ScriptedPrompts::Kind Kind;
  } cases[] = {
      {[&] { QTest::mouseClick(results.ReportBtn, Qt::LeftButton); },
       ScriptedPrompts::Kind::SaveFile},
      {[&] { QTest::mouseClick(results.PrintBtn, Qt::LeftButton); },
       ScriptedPrompts::Kind::Print},
      {[&] {
         // A window's shortcuts in Qt answer while that window is active, and the clicks before
         // this went to the results window.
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
    // An answer of nullopt is a dialog cancelled by the user.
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
  Reported([&] { Form.ReportBtnClick(nullptr); });
  ASSERT_EQ(Prompts.Shown().size(), 1u);
  const TFileDialogSettings& asked = Prompts.Shown()[0].dialog;
  // InitialDir carries a whole path, the folder together with the suggested file name, so both
  // parts are read from it.
  EXPECT_EQ(QFileInfo(asked.InitialDir).fileName(), QStringLiteral("Sample.pdf"));
  EXPECT_EQ(QFileInfo(asked.InitialDir).absolutePath(), QFileInfo(kSample).absolutePath());
  EXPECT_EQ(asked.DefaultExt, QStringLiteral("pdf"));
  EXPECT_TRUE(asked.OverwritePrompt);

  // The file is what the command line writes for the same catapult.
  const QString alone = InFolder(QStringLiteral("alone.pdf"));
  QString error;
  // The texts are compared and not the files' bytes, as a PDF also records when it was made.
  ASSERT_TRUE(MakeReportPdf(alone, kSample, error)) << error.toStdString();
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Velmora report: Sample.cat")));
  EXPECT_EQ(text, PdfText(alone));

  // The next report starts where this one went.
  Prompts.Clear();
  // The earlier prompts are cleared, so the first one shown is this dialog. It is cancelled, since
  // what it suggests is all that is asked here: the folder must have moved from the sample's to
  // that of the chosen file.
  Prompts.PlanSaveFile(std::nullopt);
  Reported([&] { Form.ReportBtnClick(nullptr); });
  EXPECT_EQ(QFileInfo(Prompts.Shown().at(0).dialog.InitialDir).absolutePath(),
            QFileInfo(pdf).absolutePath());
}

TEST_F(ReportWindowTest, PrintingPaintsThePagesTheReportSaves) {
  const QString saved = InFolder(QStringLiteral("saved.pdf"));
  const QString printed = InFolder(QStringLiteral("printed.pdf"));
  Prompts.PlanSaveFile(saved);
  Reported([&] { Form.ReportBtnClick(nullptr); });
  // The planned print goes to a file, so its pages can be read back with the same tools as the
  // saved report.
  Prompts.PlanPrint(printed);
  Reported([&] { Form.PrintBtnClick(nullptr); });
  // The save dialog's prompt is still in the list, so the print prompts are picked out by kind.
  // Their text is the title of the print job.
  EXPECT_EQ(Prompts.Texts(ScriptedPrompts::Kind::Print),
            QStringList{QStringLiteral("Velmora report: Sample.cat")});
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
  ASSERT_TRUE(QFileInfo::exists(printed));
  EXPECT_EQ(PdfText(printed), PdfText(saved));
  const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
  // Here the whole line is compared, as the size and name of the paper both matter; for the page
  // count the captured number is enough.
  const QRegularExpression paper(QStringLiteral("Page size:[^\\n]*"));
  EXPECT_EQ(pages.match(PdfInfo(printed)).captured(1), pages.match(PdfInfo(saved)).captured(1));
  EXPECT_EQ(paper.match(PdfInfo(printed)).captured(0), paper.match(PdfInfo(saved)).captured(0));
}

TEST_F(ReportWindowTest, AFileThatCannotBeWrittenIsSaidAndNothingIsLeft) {
  const QString pdf = InFolder(QStringLiteral("no/such/folder/report.pdf"));
  // A failed save gives the path and then a reason, so its message goes on after the colon; a
  // failed print is a whole sentence already. The check on the beginning and that on the final
  // full stop cover both.
  const struct {
    bool Print;
    QString Says;
  } cases[] = {
      {false, QStringLiteral("Cannot write ") + pdf + QStringLiteral(": ")},
      {true, QStringLiteral("Unable to print to ") + pdf + QLatin1Char('.')},
  };
  for (const auto& c : cases) {
    Prompts.Clear();
    if (c.Print) {
      Prompts.PlanPrint(pdf);
      Reported([&] { Form.PrintBtnClick(nullptr); });
    } else {
      Prompts.PlanSaveFile(pdf);
      Reported([&] { Form.ReportBtnClick(nullptr); });
    }
    const QStringList errors = Prompts.Texts(ScriptedPrompts::Kind::Error);
    ASSERT_EQ(errors.size(), 1) << c.Print;
    EXPECT_TRUE(errors[0].startsWith(c.Says)) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QLatin1Char('.')));
    EXPECT_FALSE(QFileInfo::exists(pdf));
  }
}

TEST_F(ReportWindowTest, AHeavyReportIsMadeWhileTheWindowGoesOnAndCancelWritesNothing) {
  MakeHeavy(Form);
  ASSERT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
  Form.Reports().ShowAfterMs = 0;
  // Ticks while the report is being made: the window's events run.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticks += Form.Reports().Gathering(); });
  ticker.start(5);

  for (const bool print : {false, true}) {
    Prompts.Clear();
    ticks = 0;
    QSignalSpy finished(&Form.Reports(), &TReportGathering::Finished);
    const QString pdf = InFolder(print ? QStringLiteral("printed.pdf") : QStringLiteral("heavy.pdf"));
    if (print) {
      Prompts.PlanPrint(pdf);
      Form.PrintBtnClick(nullptr);
    } else {
      Prompts.PlanSaveFile(pdf);
      Form.ReportBtnClick(nullptr);
    }
    EXPECT_TRUE(Form.Reports().Gathering()) << "the command waited for the report";
    QTRY_VERIFY_WITH_TIMEOUT(ProgressOf(Form) && ProgressOf(Form)->isVisible(), 10000);
    QProgressDialog& progress = *ProgressOf(Form);
    EXPECT_EQ(progress.windowModality(), Qt::NonModal);
    QTRY_VERIFY_WITH_TIMEOUT(progress.value() > 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 10000);
    ASSERT_TRUE(Form.Reports().Gathering()) << "the heavy throw ended before it was cancelled";
    // Another report is not started over the one under way.
    Form.ReportBtnClick(nullptr);
    Form.PrintBtnClick(nullptr);
    EXPECT_EQ(Prompts.Shown().size(), 1u);

    QPushButton* cancel = progress.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_FALSE(Form.Reports().Gathering());
    QTRY_COMPARE_WITH_TIMEOUT(ProgressOf(Form), nullptr, 10000);
    // The stopped worker ends on its own; it has written nothing, nor said
    // anything.
    QTRY_COMPARE_WITH_TIMEOUT(TStudyRunner::Running(), 0, 60000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(pdf)) << print;
    EXPECT_EQ(Prompts.Shown().size(), 1u);
    EXPECT_EQ(finished.size(), 1);
  }

  // The next report is made whole, of the catapult as it is now: the one
  // made of the same page without a window.
  Form.EntryField(TEntry::SpringK)->SetValue(30);
  Form.EntryField(TEntry::Gravity)->SetValue(9.806L);
  const QString next = InFolder(QStringLiteral("next.pdf"));
  Prompts.PlanSaveFile(next);
  Reported([&] { Form.ReportBtnClick(nullptr); });
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
  const QString alone = InFolder(QStringLiteral("alone.pdf"));
  QString error;
  ASSERT_TRUE(WriteReportPdf(velmora::ReportOfPage(Form.SetupData(), "Sample.cat", '.', {}, {}),
                             ReportDate(), alone, error));
  EXPECT_EQ(PdfText(next), PdfText(alone));
}

TEST_F(ReportWindowTest, ClosingTheWindowStopsItsReportAndGoesWithoutIt) {
  std::unique_ptr<TForm1> other = StartedWindow();
  MakeHeavy(*other);
  other->Reports().ShowAfterMs = 0;
  const QString pdf = InFolder(QStringLiteral("closed.pdf"));
  Prompts.Clear();
  Prompts.PlanSaveFile(pdf);
  QSignalSpy finished(&other->Reports(), &TReportGathering::Finished);
  other->ReportBtnClick(nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(ProgressOf(*other) && ProgressOf(*other)->value() > 0, 30000);
  ASSERT_TRUE(other->Reports().Gathering());
  other->close();
  EXPECT_FALSE(other->Reports().Gathering());
  EXPECT_EQ(finished.size(), 1);

  // Started again and the window taken down under it: the worker outlives
  // it, reporting to nobody.
  Prompts.PlanSaveFile(pdf);
  other->show();
  other->ReportBtnClick(nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(TStudyRunner::Running() >= 1, 10000);
  ASSERT_TRUE(other->Reports().Gathering());
  other.reset();
  QTRY_COMPARE_WITH_TIMEOUT(TStudyRunner::Running(), 0, 60000);
  QCoreApplication::processEvents();
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
}

TEST_F(ReportWindowTest, AThrowThatFaultsSaysItsErrorAndLeavesNoFile) {
  // A beam of no length: the catapult's build divides by it.
  Form.EntryField(TEntry::BeamLength)->SetValue(0);
  // Entering the length already reports an error. It is cleared at the start of each pass, so the
  // list compared below holds the report's own error and no other.
  ASSERT_FALSE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
  const QString pdf = InFolder(QStringLiteral("faulty.pdf"));
  for (const bool print : {false, true}) {
    Prompts.Clear();
    if (print) Prompts.PlanPrint(pdf);
    else Prompts.PlanSaveFile(pdf);
    // Reported serves whether the fault comes within the command or only once the report is being
    // made.
    Reported([&] { print ? Form.PrintBtnClick(nullptr) : Form.ReportBtnClick(nullptr); });
    EXPECT_EQ(Prompts.Texts(ScriptedPrompts::Kind::Error),
              QStringList{QStringLiteral("Floating point division by zero.")})
        << print;
    EXPECT_FALSE(QFileInfo::exists(pdf)) << print;
  }
}

// A fit applied is the page it describes: only what changed after it
// makes it earlier than the catapult.
TEST_F(ReportWindowTest, AFitAppliedIsNotMadeBeforeItsOwnValues) {
  FitMeasuredThrows();
  TMeasuredThrowsWindow& measured = Form.Measured();
  ASSERT_TRUE(measured.ApplyBtn->isEnabled());
  QTest::mouseClick(measured.ApplyBtn, Qt::LeftButton);
  ASSERT_NE(Form.SetupData().Entry(TEntry::SpringK), 30);
  const auto madeBefore = [&] {
    const velmora::TReportSection* section = nullptr;
    const std::vector<velmora::TReportSection> sections =
        velmora::ReportSections({}, Form.ReportExtras(), Form.SetupData(), '.');
    for (const velmora::TReportSection& s : sections)
      if (s.Title == velmora::kMeasuredTitle) section = &s;
    EXPECT_NE(section, nullptr);
    QStringList said;
    for (const std::string& line : section ? section->Lines : std::vector<std::string>{})
      if (line.starts_with("Made before")) said << QString::fromStdString(line);
    return said;
  };
  EXPECT_EQ(madeBefore(), QStringList());
  const long double final = Form.SetupData().Entry(TEntry::FinalAngle);
  Form.EntryField(TEntry::FinalAngle)->SetValue(final + 7);
  EXPECT_EQ(madeBefore(),
            QStringList{QStringLiteral("Made before these changes to the catapult: Final Angle ") +
                        QString::fromStdString(velmora::FormatFloat(final, '.')) +
                        QStringLiteral(" \u2192 ") +
                        QString::fromStdString(velmora::FormatFloat(final + 7, '.')) +
                        QLatin1Char('.')});
}

TEST_F(ReportWindowTest, TheReportHoldsTheComparedThrowsAndWhatTheStudiesMade) {
  Form.ResultsBtnClick(Form.ResultsBtn);
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  FireWith(TEntry::FinalAngle, 50);
  const std::deque<TResultsThrow>& thrown = Form.Results().Throws();
  ASSERT_EQ(thrown.size(), 2u);
  ASSERT_TRUE(thrown[0].Summary.Range && thrown[1].Summary.Range);
  FitMeasuredThrows();
  RunSpread();
  const velmora::TSettingChart chart = MakeChart();
  // Made, and then the catapult changed: each study says it was before.
  Form.EntryField(TEntry::FinalAngle)->SetValue(55);

  const QString pdf = InFolder(QStringLiteral("everything.pdf"));
  Prompts.PlanSaveFile(pdf);
  Reported([&] { QTest::mouseClick(Form.Results().ReportBtn, Qt::LeftButton); });
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
  const QString text = PdfText(pdf);

  // The compared throws: what changed, and the range change it made.
  EXPECT_TRUE(text.contains(QString::fromUtf8(velmora::kComparedTitle)));
  EXPECT_TRUE(text.contains(QStringLiteral("1: first throw")));
  EXPECT_TRUE(text.contains(QStringLiteral("2: Final Angle 45 \u2192 50")));
  const double change = double(*thrown[1].Summary.Range - *thrown[0].Summary.Range);
  EXPECT_TRUE(text.contains((change > 0 ? QStringLiteral("+") : QString()) +
                            QString::number(change, 'f', 2)))
      << change;

  // The measured throws, each with its error, and the fitted value.
  const velmora::TCalibration& fit = *Form.Measured().Result();
  EXPECT_TRUE(text.contains(QString::fromUtf8(velmora::kMeasuredTitle)));
  EXPECT_TRUE(text.contains(QStringLiteral("Error (%)")));
  ASSERT_TRUE(fit.Fit.at(0).Sigma);
  EXPECT_TRUE(text.contains(QStringLiteral("Spring K: %1 Newtons/m")
                                .arg(QString::fromStdString(
                                    velmora::ValueWithError(fit.Fit[0].Value, fit.Fit[0].Sigma, '.')))));
  // The quantities fitted, and how far off a prediction may be.
  EXPECT_TRUE(text.contains(QStringLiteral("The quantities fitted, as chosen: Spring K.")));
  EXPECT_TRUE(text.contains(QStringLiteral("The range predicted \u00b1 "))) << text.toStdString();
  // Beside the table, the plot of the measured against the predicted,
  // titled in words, its axes with their units.
  const QString inOrder = PdfTextInOrder(pdf);
  for (const QString& part : {QStringLiteral("Measured against predicted: range"),
                              QStringLiteral("Measured range (m)"),
                              QStringLiteral("Predicted range (m)")})
    EXPECT_TRUE(inOrder.contains(part)) << part.toStdString();
  // On the table's page, to its right.
  const int pageCount =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(PdfInfo(pdf)).captured(1).toInt();
  int measuredPage = 0;
  for (int n = pageCount; n >= 1; --n)
    if (PdfPageText(pdf, n).contains(QString::fromUtf8(velmora::kMeasuredTitle))) measuredPage = n;
  ASSERT_GT(measuredPage, 0);
  const QString layout = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), QStringLiteral("-f"),
                                  QString::number(measuredPage), QStringLiteral("-l"),
                                  QString::number(measuredPage), pdf, QStringLiteral("-")});
  const QRegularExpression besideHeader(
      QStringLiteral("Error \\(%\\) +Measured against predicted"));
  EXPECT_TRUE(besideHeader.match(layout).hasMatch()) << layout.toStdString();
  ASSERT_EQ(fit.Throws.size(), 3u);
  for (const velmora::TThrowFit& t : fit.Throws) {
    const velmora::TOutcomeFit& o = t.Outcomes.at(0);
    const double error = double((o.Predicted - o.Measured) / o.Measured * 100);
    const QString shown = (error > 0 ? QStringLiteral("+") : QString()) + QString::number(error, 'f', 2);
    EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
  }

  // The setting chart: each cell's lowest setting, or out of reach.
  EXPECT_TRUE(text.contains(QString::fromUtf8(velmora::kChartTitle)));
  EXPECT_TRUE(text.contains(QStringLiteral("Target (m)")));
  bool outOfReach = false;
  for (const auto& row : chart.Cells)
    for (const velmora::TChartCell& cell : row) {
      outOfReach = outOfReach || cell.OutOfReach();
      if (!cell.OutOfReach()) {
        EXPECT_TRUE(text.contains(QString::number(double(cell.Settings[0]), 'f', 2)));
      }
    }
  EXPECT_TRUE(outOfReach);
  EXPECT_TRUE(text.contains(QString::fromUtf8(velmora::kOutOfReach)));

  // The spread, with its histogram.
  EXPECT_TRUE(text.contains(QString::fromUtf8(velmora::kSpreadTitle)));
  EXPECT_TRUE(text.contains(QString::fromUtf8(velmora::kHistogramTitle)));
  EXPECT_TRUE(text.contains(QStringLiteral("Landing distance (m)")));
  EXPECT_TRUE(text.contains(QStringLiteral("200 throws under the tolerances Final Angle")));
  EXPECT_TRUE(text.contains(QStringLiteral("Hit probability")));

  EXPECT_EQ(text.count(QStringLiteral("Made before these changes to the catapult: Final Angle 50 "
                                      "\u2192 55.")),
            3);

  // The window's own throw as before, the studies on pages after it, none
  // of them blank.
  const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
  const int count = pages.match(PdfInfo(pdf)).captured(1).toInt();
  EXPECT_GT(count, 3);
  EXPECT_TRUE(PdfPageText(pdf, 2).contains(QStringLiteral("Worked example")));
  for (int n = 1; n <= count; ++n) {
    const QImage page = PdfPageImage(pdf, n, Folder.path());
    EXPECT_GT(InkedPixels(page), 1000) << n;
  }
}

}  // namespace
