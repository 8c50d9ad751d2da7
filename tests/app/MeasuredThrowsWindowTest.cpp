// The measured-throws window: throws pasted from a spreadsheet are fitted
// on a worker to what the analysis finds for the page's catapult, Apply
// types the fitted value into its field, the next throw is predicted with
// its error; a bad cell is named, and a fit that no longer matches the
// table or the catapult is never applied.
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "CatapultFile.h"
#include "ConvergedThrow.h"
#include "DesignSearch.h"
#include "FloatText.h"
#include "NumberText.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

class MeasuredTest : public ThrowWindowTest {
 protected:
  void SetUp() override { Start(); }

  TMeasuredThrowsWindow& Window() { return Form.Measured(); }

  // The start-up catapult with a stiffer spring than the page's: its range
  // at each final angle, as a spreadsheet copies it (tabs, a header row).
  QString Spreadsheet(long double springK) {
    const velmora::TStudyBase base(velmora::CatapultText(Form.SetupData()), '.');
    QString text = QStringLiteral("Geometry/Final Angle\trange\r\n");
    for (const long double angle : {30.0L, 40.0L, 50.0L, 60.0L, 70.0L, 80.0L}) {
      // Both overrides go into a copy of the page's values: the spring is the same in each row and
      // only the angle varies. The form keeps its own spring constant, which leaves the fit
      // something to find.
      const velmora::TKeyOverride real[] = {{{"Geometry", "Spring Constant"}, springK},
                                            {{"Geometry", "Final Angle"}, angle}};
      velmora::TSetupValues page = base.With(real);
      text += QString::fromStdString(velmora::ShortestText(angle)) + QLatin1Char('\t') +
              QString::fromStdString(velmora::ShortestText(*velmora::ConvergedSummary(page).Range)) +
              QStringLiteral("\r\n");
    }
    return text;
  }

  // Finds the entry by the number stored in the item's user data, not by its place in the list. It
  // only adds ticks, and an entry that is not listed is passed over without a failure.
  void Check(TEntry entry) {
    for (int i = 0; i < Window().FitList->count(); ++i)
      if (Window().FitList->item(i)->data(Qt::UserRole).toInt() == static_cast<int>(entry))
        Window().FitList->item(i)->setCheckState(Qt::Checked);
  }

  QString CellText(int row, int column) {
    const QTableWidgetItem* item = Window().Table->item(row, column);
    return item ? item->text() : QString();
  }

  // The spy must exist before the click, because a refused fit signals within it; waiting for a
  // second signal would then run into the timeout.
  void RunFit() {
    QSignalSpy finished(&Window(), &TMeasuredThrowsWindow::FitFinished);
    QTest::mouseClick(Window().FitBtn, Qt::LeftButton);
    // A refused fit ends at once, before the wait.
    if (finished.isEmpty()) {
      // A failed ASSERT leaves only this helper, not the test that called it, so callers still
      // check the result or the button themselves.
      ASSERT_TRUE(finished.wait(60000));
    }
  }
};

TEST_F(MeasuredTest, PastedThrowsAreFittedAppliedAndTheNextOnePredicted) {
  QTest::keyClick(&Form, Qt::Key_M, Qt::ControlModifier);
  ASSERT_TRUE(Window().isVisible());
  Window().Paste(Spreadsheet(31));
  EXPECT_EQ(Window().Columns(),
            (QStringList{QStringLiteral("Geometry/Final Angle"), QStringLiteral("range")}));
  EXPECT_EQ(Window().Table->horizontalHeaderItem(0)->text(), QStringLiteral("Final Angle (deg)"));
  EXPECT_EQ(Window().Table->item(5, 0)->text(), QStringLiteral("80"));
  Check(TEntry::SpringK);
  RunFit();
  ASSERT_TRUE(Window().Result());
  const velmora::TFittedValue& k = Window().Result()->Fit.at(0);
  EXPECT_NEAR(static_cast<double>(k.Value), 31, 31e-6);
  // The fit is the report's, from the page it started from.
  const std::optional<velmora::TReportMeasured>& reported = Form.ReportExtras().Measured();
  ASSERT_TRUE(reported);
  EXPECT_EQ(reported->Calibration.Fit.at(0).Value, k.Value);
  EXPECT_EQ(reported->Calibration.Throws.size(), 6u);
  EXPECT_EQ(reported->Page.Entries, Form.SetupData().Entries);
  // By its caption, to the figures its error leaves, its unit after it.
  EXPECT_TRUE(Window().FitText->text().contains(QRegularExpression(
      QStringLiteral("^Spring K: 31\\.\\d{1,9} \u00b1 [0-9.e+-]+ Newtons/m$"),
      QRegularExpression::MultilineOption)))
      << Window().FitText->text().toStdString();
  // The sixth throw is row 6, as the table numbers it.
  EXPECT_TRUE(Window().FitText->text().contains(QStringLiteral("Row 6: range ")));
  EXPECT_FALSE(Window().FitText->text().contains(QStringLiteral("Row 7")));
  EXPECT_FALSE(Window().Chart->series().isEmpty());

  // The prediction of a throw at 55 degrees is the fitted catapult's.
  Window().NextThrow->setItem(0, 0, new QTableWidgetItem(QStringLiteral("55")));
  QTest::mouseClick(Window().PredictBtn, Qt::LeftButton);
  EXPECT_TRUE(Window().PredictionText->text().startsWith(QStringLiteral("Predicted: range ")))
      << Window().PredictionText->text().toStdString();
  EXPECT_TRUE(Window().PredictionText->text().contains(QStringLiteral(" m")));

  ASSERT_TRUE(Window().ApplyBtn->isEnabled());
  QTest::mouseClick(Window().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.EntryField(TEntry::SpringK)->text(),
            QString::fromStdString(velmora::FormatFloat(k.Value, '.')));
  EXPECT_TRUE(Form.Session().Modified());
  EXPECT_FALSE(Window().ApplyBtn->isEnabled());
}

TEST_F(MeasuredTest, TheWindowSaysWhatTheThrowsCannotTellAndShowsTheCorrelations) {
  Window().Paste(Spreadsheet(31));
  Check(TEntry::SpringK);
  Check(TEntry::DragCoef);
  RunFit();
  ASSERT_TRUE(Window().Result());
  const QTableWidget& table = *Window().CorrelationTable;
  EXPECT_TRUE(table.isVisibleTo(&Window()));
  ASSERT_EQ(table.rowCount(), 2);
  ASSERT_EQ(table.columnCount(), 2);
  EXPECT_EQ(table.horizontalHeaderItem(0)->text(), QStringLiteral("Spring K"));
  EXPECT_EQ(table.verticalHeaderItem(1)->text(), QStringLiteral("Drag"));
  EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("1"));
  EXPECT_EQ(table.item(0, 1)->text(), table.item(1, 0)->text());

  // Every throw at one setting: the fit has nothing to be checked against.
  QString oneAngle = QStringLiteral("Geometry/Final Angle\trange\n");
  for (int i = 0; i < 4; ++i) oneAngle += QStringLiteral("45\t%1\n").arg(20 + i * 0.1);
  Window().Paste(oneAngle);
  Window().FitList->item(static_cast<int>(TEntry::DragCoef))->setCheckState(Qt::Unchecked);
  RunFit();
  ASSERT_TRUE(Window().Result());
  EXPECT_TRUE(Window().WarningText->isVisibleTo(&Window()));
  EXPECT_TRUE(Window().WarningText->text().startsWith(
      QStringLiteral("The throws were made at 1 setting for 1 quantity")))
      << Window().WarningText->text().toStdString();
  EXPECT_FALSE(Window().CorrelationTable->isVisibleTo(&Window()));
}

TEST_F(MeasuredTest, CancelEndsAFitWithNothingToApply) {
  // Many throws, so the fit is still under way when Cancel comes.
  QString sheet = Spreadsheet(31);
  const QString rows = sheet.section(QStringLiteral("\r\n"), 1);
  for (int i = 0; i < 30; ++i) sheet += rows;
  Window().Paste(sheet);
  Check(TEntry::SpringK);
  Check(TEntry::DragCoef);
  QSignalSpy finished(&Window(), &TMeasuredThrowsWindow::FitFinished);
  Window().Fit();
  Window().Runner->Cancel();
  if (finished.isEmpty()) {
    ASSERT_TRUE(finished.wait(60000));
  }
  EXPECT_FALSE(Window().Result());
  EXPECT_FALSE(Form.ReportExtras().Measured());
  EXPECT_EQ(Window().FitText->text(), QStringLiteral("Cancelled."));
  EXPECT_TRUE(Window().FitBtn->isEnabled());
  EXPECT_FALSE(Window().ApplyBtn->isEnabled());
}

// Closed while it fits, as animated or converged, the window leaves nothing
// running.
TEST_F(MeasuredTest, ClosingTheWindowEndsItsFit) {
  QString sheet = Spreadsheet(31);
  const QString rows = sheet.section(QStringLiteral("\r\n"), 1);
  for (int i = 0; i < 30; ++i) sheet += rows;
  Window().Paste(sheet);
  Check(TEntry::SpringK);
  for (const bool animated : {true, false}) {
    Window().show();
    Window().AsAnimated->setChecked(animated);
    QSignalSpy finished(&Window(), &TMeasuredThrowsWindow::FitFinished);
    Window().Fit();
    Window().close();
    if (finished.isEmpty()) {
      ASSERT_TRUE(finished.wait(60000));
    }
    EXPECT_FALSE(Window().Result());
    EXPECT_EQ(Window().FitText->text(), QStringLiteral("Cancelled."));
  }
}

// A sheet copied from this window's own table has its captions on top:
// read as the header, as the CSV names are; a first row of numbers is a
// throw.
TEST_F(MeasuredTest, APastedHeaderOfTheTablesOwnCaptionsIsReadAsTheHeader) {
  const QStringList angleAndRange{QStringLiteral("Geometry/Final Angle"), QStringLiteral("range")};
  const struct {
    QString Header;
    QStringList Columns;
  } cases[] = {
      {QStringLiteral("Geometry/Final Angle\trange"), angleAndRange},
      {QStringLiteral("Final Angle (deg)\trange (m)"), angleAndRange},
      {QStringLiteral("final angle (deg) \t Range (m)\trange sd (m)"),
       angleAndRange + QStringList{QStringLiteral("range_sd")}},
      {QStringLiteral("Projectile Mass (kg)\trange (m)"),
       {QStringLiteral("Geometry/Projectile Mass"), QStringLiteral("range")}},
  };
  for (const auto& c : cases) {
    Window().SetColumns({QStringLiteral("range")});
    Window().Table->setCurrentCell(0, 0);
    Window().Paste(c.Header + QStringLiteral("\n40\t12.5\n"));
    EXPECT_EQ(Window().Columns(), c.Columns) << c.Header.toStdString();
    EXPECT_EQ(CellText(0, 0), QStringLiteral("40")) << c.Header.toStdString();
  }
  // Not every cell a caption: the row is a throw's, pasted as it stands.
  Window().SetColumns(angleAndRange);
  Window().Table->setCurrentCell(0, 0);
  Window().Paste(QStringLiteral("Final Angle (deg)\tfar (m)\n"));
  EXPECT_EQ(Window().Columns(), angleAndRange);
  EXPECT_EQ(CellText(0, 0), QStringLiteral("Final Angle (deg)"));
}

TEST_F(MeasuredTest, ABadCellIsNamedByItsRowAndColumnAndNothingIsFitted) {
  Window().Paste(QStringLiteral("Geometry/Final Angle\trange\n40\t12\n45\tfar\n"));
  Check(TEntry::SpringK);
  RunFit();
  EXPECT_FALSE(Window().Result());
  EXPECT_EQ(Window().FitText->text(),
            QStringLiteral("row 2, column 2 (range): 'far' is not a number."));
  EXPECT_FALSE(Window().ApplyBtn->isEnabled());
}

// The texts a chart's scene shows: its title, axis titles and labels.
QStringList ShownTexts(QGraphicsView* view) {
  QStringList texts;
  for (QGraphicsItem* item : view->scene()->items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
      texts << text->toPlainText();
  return texts;
}

// As the window opens: the throws numbered from 1, every column's caption
// whole above it, what goes where said above the table; once fitted, the
// plot's axis titles whole.
TEST_F(MeasuredTest, TheRowsAreCountedFromOneAndEveryCaptionReadsWhole) {
  Window().show();
  QTest::qWait(20);
  EXPECT_EQ(Window().Table->verticalHeaderItem(0)->text(), QStringLiteral("1"));
  EXPECT_EQ(Window().Table->verticalHeaderItem(7)->text(), QStringLiteral("8"));
  const auto* hint = Window().findChild<QLabel*>(QStringLiteral("MeasuredHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->text().contains(QStringLiteral("paste")));
  for (const QStringList& columns :
       {Window().Columns(), QStringList{QStringLiteral("Geometry/Final Angle"),
                                        QStringLiteral("Geometry/Projectile Mass"),
                                        QStringLiteral("range"), QStringLiteral("range_sd")}}) {
    Window().SetColumns(columns);
    QTest::qWait(20);
    const QHeaderView* header = Window().Table->horizontalHeader();
    for (int c = 0; c < Window().Table->columnCount(); ++c) {
      const QString caption = Window().Table->horizontalHeaderItem(c)->text();
      EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption))
          << caption.toStdString();
    }
  }
  Window().SetColumns({QStringLiteral("Geometry/Final Angle"), QStringLiteral("range")});
  Window().Paste(Spreadsheet(31));
  Check(TEntry::SpringK);
  RunFit();
  ASSERT_TRUE(Window().Result());
  QTest::qWait(50);
  QGraphicsView* view = Window().findChild<QChartView*>();
  ASSERT_NE(view, nullptr);
  const QStringList shown = ShownTexts(view);
  for (const QString& title : {QStringLiteral("Measured (m)"), QStringLiteral("Predicted (m)")})
    EXPECT_TRUE(shown.contains(title)) << title.toStdString() << " in "
                                       << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(MeasuredTest, AFitIsNotAppliedOnceTheThrowsOrTheCatapultChanged) {
  Window().Paste(Spreadsheet(31));
  Check(TEntry::SpringK);
  RunFit();
  ASSERT_TRUE(Window().ApplyBtn->isEnabled());
  // Changing a single measured range is enough to make the finished fit stale.
  Window().Table->item(0, 1)->setText(QStringLiteral("1"));
  EXPECT_FALSE(Window().ApplyBtn->isEnabled());

  RunFit();
  ASSERT_TRUE(Window().ApplyBtn->isEnabled());
  // Kept from before the click, to show that the refused Apply left the field alone.
  const QString springK = Form.EntryField(TEntry::SpringK)->text();
  Form.EntryField(TEntry::BeamMass)->setText(QStringLiteral("3"));
  QTest::mouseClick(Window().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.EntryField(TEntry::SpringK)->text(), springK);
  EXPECT_TRUE(Window().FitText->text().endsWith(QStringLiteral("fit again to apply.")));
}

TEST_F(MeasuredTest, ThrowsGoToACsvFileAndComeBack) {
  // The blank line should vanish from the file, while the empty last cell of the 45 degree throw
  // must stay as a trailing comma.
  Window().Paste(QStringLiteral("Geometry/Final Angle\trange\trange_sd\n40\t12.5\t0.1\n\n45\t13\t\n"));
  const QString path = Folder.path() + QStringLiteral("/throws.csv");
  Prompts.PlanSaveFile(path);
  Window().ExportCsv();
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("Geometry/Final Angle,range,range_sd\n40,12.5,0.1\n45,13,\n"));
  written.close();

  // Other columns and emptied cells, so what is read below can only have come from the file.
  Window().SetColumns({QStringLiteral("range")});
  Window().Table->clearContents();
  Prompts.PlanOpenFile(path);
  Window().ImportCsv();
  EXPECT_EQ(Window().Columns(), (QStringList{QStringLiteral("Geometry/Final Angle"),
                                             QStringLiteral("range"), QStringLiteral("range_sd")}));
  EXPECT_EQ(Window().Table->item(0, 1)->text(), QStringLiteral("12.5"));
  EXPECT_EQ(Window().Table->item(1, 0)->text(), QStringLiteral("45"));
  EXPECT_TRUE(Prompts.Texts(ScriptedPrompts::Kind::Error).isEmpty());
}

}  // namespace
