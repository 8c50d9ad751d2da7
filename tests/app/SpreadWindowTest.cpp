// The spread window: a run in a worker answers what the analysis answers for
// the page's catapult, draws the histogram with the target band and the
// tornado chart, and exports the throws; "Most reliable…" finds the value
// the analysis finds, and Apply types it; Cancel stops a run and changes
// nothing.
#include <cmath>

#include <QAreaSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QButtonGroup>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>

#include "CatapultFile.h"
#include "FloatText.h"
#include "PageCaptions.h"
#include "SetupChanges.h"
#include "Spread.h"
#include "SpreadExport.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

// Each test begins with the spread window already opened from the form. Tolerate() fills the
// table, RunAndWait() drives the worker, and Expected() builds the same study by hand, so the
// window's answer can be held against a direct call of the analysis.
class SpreadWindowTest : public ThrowWindowTest {
 protected:
  // The check for an unmodified session comes before the click, which gives the later Modified()
  // checks their baseline. If it fails, gtest skips the test body.
  void SetUp() override {
    Start();
    ASSERT_FALSE(Form.Session().Modified()) << "the activation changes nothing";
    QTest::mouseClick(Form.SpreadBtn, Qt::LeftButton);
  }

  TSpreadWindow& Window() { return Form.Spread(); }

  // The entry's enum value serves as the table row, so the table must keep TEntry's order. In the
  // law box index 0 is normal and 1 is uniform: Tolerate(ProjectileMass, "0.02", true) is the
  // Uniform 0.02 of Expected().
  void Tolerate(TEntry entry, const QString& width, bool even = false) {
    Window().Table->item(static_cast<int>(entry), TSpreadWindow::kTolerance)->setText(width);
    static_cast<QComboBox*>(Window().Table->cellWidget(static_cast<int>(entry), TSpreadWindow::kLaw))
        ->setCurrentIndex(even ? 1 : 0);
  }

  // Clicks button and waits for the worker's end; it reports by queued
  // calls, so the wait lets events run.
  void RunAndWait(QPushButton* button) {
    // The spy must exist before the click, since it records only what is emitted after it
    // connects.
    QSignalSpy finished(&Window(), &TSpreadWindow::WorkFinished);
    QTest::mouseClick(button, Qt::LeftButton);
    // A failed assertion here leaves only this helper, not the test, so tests that read a result
    // afterwards assert that it exists before they dereference it.
    ASSERT_TRUE(finished.wait(60000));
  }

  // The seed and both tolerances repeat what the tests type into the window, so a change on one
  // side needs the same change on the other. The page is read at the time of the call: call this
  // before anything alters the setup, as Apply does.
  velmora::TSpreadStudy Expected() {
    velmora::TSpreadStudy study;
    study.Text = velmora::CatapultText(Form.SetupData());
    study.Seed = 3;
    // In the table's order, which is the page's.
    study.Tolerances = {
        {{"Geometry", "Projectile Mass"}, velmora::TToleranceKind::Uniform, 0.02L},
        {{"Geometry", "Final Angle"}, velmora::TToleranceKind::Normal, 0.5L}};
    return study;
  }
};

TEST_F(SpreadWindowTest, ARunIsTheAnalysissWithTheTargetBandAndTheTornado) {
  EXPECT_EQ(Form.SpreadBtn->parentWidget(), Form.TabSheet2);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_FALSE(Window().isModal());
  EXPECT_EQ(Window().Table->item(static_cast<int>(TEntry::FinalAngle), TSpreadWindow::kValue)->text(),
            Form.Edit6->text());
  Tolerate(TEntry::FinalAngle, QStringLiteral("0.5"));
  Tolerate(TEntry::ProjectileMass, QStringLiteral("0.02"), true);
  Window().ThrowsBox->setValue(500);
  Window().SeedEdit->setText(QStringLiteral("3"));
  Window().CentreEdit->setText(QStringLiteral("16"));
  Window().HalfWidthEdit->setText(QStringLiteral("0.2"));
  RunAndWait(Window().RunBtn);
  ASSERT_TRUE(Window().LastRun());
  const TSpreadRun& run = *Window().LastRun();

  const std::vector<velmora::TSpreadThrow> alone = velmora::SpreadThrows(Expected(), 500);
  std::vector<velmora::TThrowOutcomes> outcomes;
  for (const velmora::TSpreadThrow& t : alone) outcomes.push_back(velmora::OutcomesOf(t));
  const velmora::TSpreadStatistics expected =
      velmora::SpreadStatisticsOf(outcomes, velmora::TLandingZone{16, 0.2L});
  ASSERT_TRUE(run.Statistics.Hit && expected.Hit);
  EXPECT_EQ(run.Statistics.Hit->P, expected.Hit->P);
  EXPECT_EQ(run.Statistics.Outcomes.front().Mean, expected.Outcomes.front().Mean);
  EXPECT_EQ(Window().Progress->value(), Window().Progress->maximum());
  EXPECT_TRUE(Window().Answer->text().contains(QStringLiteral("Hit probability")))
      << Window().Answer->text().toStdString();

  // The run is the report's, from the page it was thrown from.
  const std::optional<velmora::TReportSpread>& reported = Form.ReportExtras().Spread();
  ASSERT_TRUE(reported);
  EXPECT_EQ(reported->Page.Entries, Form.SetupData().Entries);
  ASSERT_TRUE(reported->Statistics.Hit && reported->Zone);
  EXPECT_EQ(reported->Statistics.Hit->P, expected.Hit->P);
  EXPECT_EQ(reported->Zone->Centre, 16);
  const velmora::TRangeHistogram bars500 =
      velmora::RangeHistogram(outcomes, velmora::kReportHistogramBins);
  EXPECT_EQ(reported->Histogram.Counts, bars500.Counts);
  EXPECT_EQ(reported->Histogram.From, bars500.From);

  QStringList names;
  for (QAbstractSeries* s : Window().Histogram->series()) names << s->name();
  EXPECT_EQ(names, (QStringList{QStringLiteral("throws"), QStringLiteral("target")}));
  auto* band = qobject_cast<QAreaSeries*>(Window().Histogram->series().back());
  ASSERT_NE(band, nullptr);
  EXPECT_DOUBLE_EQ(band->upperSeries()->at(0).x(), 15.8);
  EXPECT_DOUBLE_EQ(band->upperSeries()->at(1).x(), 16.2);
  ASSERT_EQ(Window().Tornado->series().size(), 1);
  auto* bars = qobject_cast<QHorizontalStackedBarSeries*>(Window().Tornado->series().front());
  ASSERT_NE(bars, nullptr);
  ASSERT_EQ(bars->barSets().size(), 2);
  EXPECT_EQ(bars->barSets().front()->count(), static_cast<int>(run.Sensitivities.size()));

  const QString path = Folder.path() + QStringLiteral("/throws.csv");
  Prompts.PlanSaveFile(path);
  QTest::mouseClick(Window().CsvBtn, Qt::LeftButton);
  QFile csv(path);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  std::string text = velmora::SpreadCsvHeader(Expected().Tolerances);
  for (const velmora::TSpreadThrow& t : alone) text += velmora::SpreadCsvRow(t, 2);
  EXPECT_TRUE(csv.readAll().toStdString() == text);
  EXPECT_FALSE(Form.Session().Modified());
}

TEST_F(SpreadWindowTest, TheMostReliableValueIsTheAnalysissAndApplyTypesIt) {
  Tolerate(TEntry::FinalAngle, QStringLiteral("0.5"));
  Tolerate(TEntry::ProjectileMass, QStringLiteral("0.02"), true);
  Window().ThrowsBox->setValue(60);
  Window().SeedEdit->setText(QStringLiteral("3"));
  Window().CentreEdit->setText(QStringLiteral("16"));
  Window().HalfWidthEdit->setText(QStringLiteral("0.2"));
  // The box is indexed by TEntry, like the table's rows, so its items must keep the same order.
  Window().ReliableBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
  Window().ReliableFromEdit->setText(QStringLiteral("40"));
  Window().ReliableToEdit->setText(QStringLiteral("50"));
  RunAndWait(Window().ReliableBtn);
  ASSERT_TRUE(Window().LastReliable() && Window().LastReliable()->Best);
  // The call repeats the typed numbers: 40 to 50 degrees, the zone 16 ± 0.2 and 60 throws. It must
  // run before Apply, which changes the angle that Expected() reads from the page.
  const velmora::TMostReliable alone = velmora::MostReliableSetting(
      Expected(), {"Geometry", "Final Angle"}, 40, 50, {16, 0.2L}, 60, 40);
  ASSERT_TRUE(alone.Best);
  EXPECT_EQ(Window().LastReliable()->Best->Value, alone.Best->Value);
  ASSERT_TRUE(Window().ApplyBtn->isEnabled());
  QTest::mouseClick(Window().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.Edit6->text(), QString::fromStdString(velmora::FormatFloat(alone.Best->Value, '.')));
  EXPECT_TRUE(Form.Session().Modified());
  // Another interval, and the found value is no answer to it.
  Window().ReliableToEdit->setText(QStringLiteral("55"));
  EXPECT_FALSE(Window().ApplyBtn->isEnabled());
}

// The texts a chart's scene shows: its title, axis titles and labels.
QStringList ShownTexts(QChartView* view) {
  // Graphics items are not all QObjects, hence the dynamic_cast. Hidden texts are left out, so a
  // label the chart does not show counts as missing.
  QStringList texts;
  for (QGraphicsItem* item : view->scene()->items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
      texts << text->toPlainText();
  return texts;
}

// Scales a positive step by its power of ten and accepts 1, 2 or 5 times it: 0.5 has power 0.1 and
// passes as 5 × 0.1, while 25 has power 10 and matches none of 10, 20, 50 and 100. The 10 catches
// a step that rounding left just under a power of ten.
bool IsNiceStep(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  for (const double nice : {1.0, 2.0, 5.0, 10.0})
    if (std::fabs(step - nice * power) <= 1e-9 * step) return true;
  return false;
}

// Both plots as the window first shows them, and at their smallest (the
// size an export of them has then): the counts and distances ticked at nice
// numbers; every quantity of the tornado chart named whole beside its bar,
// the one a tolerance was given for with it, the legend saying that the
// others moved by 1 % of their values; every bar within the axis.
TEST_F(SpreadWindowTest, ThePlotsAreTickedAtNiceNumbersAndNameEveryQuantityWhole) {
  Tolerate(TEntry::FinalAngle, QStringLiteral("0.5"));
  Window().ThrowsBox->setValue(300);
  RunAndWait(Window().RunBtn);
  ASSERT_TRUE(Window().LastRun());
  for (const bool smallest : {false, true}) {
    SCOPED_TRACE(smallest ? "smallest" : "as opened");
    if (smallest) Window().resize(Window().minimumSizeHint());
    QTest::qWait(50);
    for (QChart* chart : {Window().Histogram, Window().Tornado})
      for (QAbstractAxis* axis : chart->axes()) {
        auto* values = qobject_cast<QValueAxis*>(axis);
        if (!values) continue;
        EXPECT_EQ(values->tickType(), QValueAxis::TicksDynamic) << chart->title().toStdString();
        EXPECT_TRUE(IsNiceStep(values->tickInterval())) << values->tickInterval();
      }
    const QStringList shown = ShownTexts(Window().TornadoView);
    int named = 0;
    for (const velmora::TSensitivity& row : Window().LastRun()->Sensitivities) {
      if (!row.DRange) continue;
      const TEntry entry = *velmora::EntryOfKey(row.Key);
      const QString name = QString::fromStdString(std::string(velmora::EntryShortName(entry))) +
                           (entry == TEntry::FinalAngle ? QStringLiteral(" \u00b1 0.5 deg")
                                                        : QString());
      EXPECT_TRUE(shown.contains(name)) << name.toStdString() << " in "
                                        << shown.join(QLatin1Char('|')).toStdString();
      ++named;
    }
    EXPECT_GE(named, 8) << "the start-up catapult's range depends on most of its quantities";
    // The legend says what moved the others.
    for (const QString& kind :
         {QStringLiteral("by the tolerance given"), QStringLiteral("by 1 % of its value")})
      EXPECT_TRUE(shown.contains(kind)) << kind.toStdString();
    auto* change = qobject_cast<QValueAxis*>(Window().Tornado->axes(Qt::Horizontal).front());
    ASSERT_NE(change, nullptr);
    for (const velmora::TSensitivity& row : Window().LastRun()->Sensitivities) {
      if (!row.DRange) continue;
      const double bar = static_cast<double>(*row.DRange < 0 ? -row.RangeChange : row.RangeChange);
      EXPECT_LE(change->min(), bar);
      EXPECT_GE(change->max(), bar);
    }
  }
}

// The table's values, and the tolerances typed beside them, are in the
// page's units, which each quantity's name says.
TEST_F(SpreadWindowTest, EveryQuantityIsNamedWithThePagesUnit) {
  const struct {
    int Units;
    TEntry Entry;
    const char* Name;
  } cases[] = {
      {0, TEntry::FinalAngle, "Final arm angle (deg)"},
      {0, TEntry::Force, "Applied force (Newtons)"},
      {0, TEntry::ProjectileMass, "Mass of projectile (kg)"},
      {0, TEntry::BeamLength, "Length of beam (m)"},
      {1, TEntry::BeamLength, "Length of beam (cm)"},
      {1, TEntry::ProjectileMass, "Mass of projectile (gram)"},
      {2, TEntry::ProjectileMass, "Mass of projectile (lb)"},
      {3, TEntry::BeamLength, "Length of beam (inch)"},
      {3, TEntry::BearingFriction, "Bearing friction coefficient"},
  };
  int units = 0;
  for (const auto& c : cases) {
    Window().close();
    Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
    // The values are kept as they stand, only their units change.
    if (c.Units != units) Prompts.PlanYesNo(false);
    units = c.Units;
    Form.UnitsGrpButtons->button(c.Units)->click();
    Form.PageControl1->setCurrentWidget(Form.TabSheet2);
    QTest::mouseClick(Form.SpreadBtn, Qt::LeftButton);
    EXPECT_EQ(Window().Table->item(static_cast<int>(c.Entry), TSpreadWindow::kQuantity)->text(),
              QString::fromUtf8(c.Name));
  }
}

// A zone beyond every throw, searched over the interval typed: no value is
// the most reliable, and nothing is offered to apply.
TEST_F(SpreadWindowTest, AZoneNoValueReachesIsSaidAndNothingIsApplied) {
  Tolerate(TEntry::FinalAngle, QStringLiteral("0.5"));
  Window().ThrowsBox->setValue(20);
  Window().CentreEdit->setText(QStringLiteral("1000"));
  Window().HalfWidthEdit->setText(QStringLiteral("0.2"));
  Window().ReliableBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
  Window().ReliableFromEdit->setText(QStringLiteral("40"));
  Window().ReliableToEdit->setText(QStringLiteral("50"));
  RunAndWait(Window().ReliableBtn);
  // The interval searched is the one typed, not one about the page's value.
  EXPECT_EQ(Window().ReliableFromEdit->text(), QStringLiteral("40"));
  EXPECT_EQ(Window().ReliableToEdit->text(), QStringLiteral("50"));
  EXPECT_EQ(Window().Answer->text(),
            QStringLiteral("No Final arm angle from 40 to 50 lands a throw in the target zone."));
  EXPECT_FALSE(Window().ApplyBtn->isEnabled());
  EXPECT_FALSE(Form.Session().Modified());
}

// Closed in the middle of a long run, the window leaves nothing running:
// its run ends as Cancel ends it, and so does a search.
TEST_F(SpreadWindowTest, ClosingTheWindowStopsItsWork) {
  Tolerate(TEntry::FinalAngle, QStringLiteral("0.5"));
  Window().ThrowsBox->setValue(1000000);
  for (QPushButton* button : {Window().RunBtn, Window().ReliableBtn}) {
    Window().show();
    Window().CentreEdit->setText(QStringLiteral("16"));
    Window().HalfWidthEdit->setText(QStringLiteral("0.1"));
    QSignalSpy finished(&Window(), &TSpreadWindow::WorkFinished);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(Window().Runner->Working());
    Window().close();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(Window().Answer->text(), QStringLiteral("Cancelled."));
    EXPECT_FALSE(Window().LastRun());
  }
}

TEST_F(SpreadWindowTest, CancelStopsARunAndBadEntriesAreSaid) {
  Tolerate(TEntry::FinalAngle, QStringLiteral("0.5"));
  Window().ThrowsBox->setValue(1000000);
  QSignalSpy finished(&Window(), &TSpreadWindow::WorkFinished);
  QTest::mouseClick(Window().RunBtn, Qt::LeftButton);
  EXPECT_TRUE(Window().CancelBtn->isEnabled());
  QTest::mouseClick(Window().CancelBtn, Qt::LeftButton);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(Window().Answer->text(), QStringLiteral("Cancelled."));
  EXPECT_FALSE(Window().LastRun());
  EXPECT_FALSE(Form.ReportExtras().Spread());
  EXPECT_FALSE(Form.Session().Modified());

  Tolerate(TEntry::FinalAngle, QStringLiteral("-1"));
  QTest::mouseClick(Window().RunBtn, Qt::LeftButton);
  EXPECT_FALSE(Window().Runner->Working());
  EXPECT_TRUE(Window().Answer->text().startsWith(QStringLiteral("The tolerance of Final arm angle")))
      << Window().Answer->text().toStdString();
  Tolerate(TEntry::FinalAngle, QStringLiteral("0.5"));
  Window().CentreEdit->setText(QStringLiteral("16"));
  QTest::mouseClick(Window().RunBtn, Qt::LeftButton);
  EXPECT_FALSE(Window().Runner->Working());
  EXPECT_TRUE(Window().Answer->text().startsWith(QStringLiteral("Give the target distance")));
}

}  // namespace
