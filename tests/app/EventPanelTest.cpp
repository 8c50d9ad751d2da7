// The Setting chart window's Event panel: its targets, zone, scatter and
// score make the analysis' chart of that study, each cell showing its
// chance and score; a field that is no number, or a form that cannot be,
// is said and nothing made; a cell chosen gives the correction after a
// miss; the measured throws' scatter fills the scatter's field.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "CatapultSetup.h"
#include "KeySweep.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

class EventPanelTest : public ThrowWindowTest {
 protected:
  void SetUp() override {
    Start();
    TSettingChartWindow& w = Window();
    w.AcrossBox->setCurrentIndex(static_cast<int>(TEntry::ProjectileMass));
    w.VaryBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
    w.AcrossFromEdit->setText(QStringLiteral("1"));
    w.AcrossToEdit->setText(QStringLiteral("1.5"));
    w.AcrossStepEdit->setText(QStringLiteral("0.5"));
    w.TargetFromEdit->setText(QStringLiteral("5"));
    w.TargetToEdit->setText(QStringLiteral("7"));
    w.TargetStepEdit->setText(QStringLiteral("1"));
    w.VaryFromEdit->setText(QStringLiteral("10"));
    w.VaryToEdit->setText(QStringLiteral("85"));
  }

  TSettingChartWindow& Window() { return Form.SettingChart(); }
  TEventPanel& Event() { return *Window().Event; }

  void MakeAndWait() {
    QSignalSpy finished(&Window(), &TSettingChartWindow::ChartFinished);
    QTest::mouseClick(Window().MakeBtn, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
  }

  // The event: a line 0.5 ahead of the pivot, a target 0.3 high, 1 to the
  // side, 2 % scatter, a zone of 0.25, a table of points.
  void AskEvent() {
    TEventPanel& e = Event();
    e.FromBox->setCurrentIndex(2);
    e.MarkEdit->setText(QStringLiteral("0.5"));
    e.HeightEdit->setText(QStringLiteral("0.3"));
    e.SideEdit->setText(QStringLiteral("1"));
    e.ScatterEdit->setText(QStringLiteral("2"));
    e.ScatterKindBox->setCurrentIndex(1);
    e.ZoneEdit->setText(QStringLiteral("0.25"));
    e.ScoreBox->setCurrentIndex(3);
    e.BandsEdit->setText(QStringLiteral("0.1/0.3=10; 0.5=4"));
    e.CorrectionBox->setChecked(true);
  }
};

TEST_F(EventPanelTest, TheEventsChartIsTheAnalysissWithEachCellsChanceAndScore) {
  AskEvent();
  MakeAndWait();
  ASSERT_TRUE(Window().LastChart()) << Window().Answer->text().toStdString();
  velmora::TSettingChartStudy study;
  study.Text = velmora::CatapultText(Form.SetupData());
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = {1, 1.5L};
  study.Targets = velmora::SweepValues(5, 7, 1);
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  study.Target.From = velmora::TTargetMark::Line;
  study.Target.MarkDistance = 0.5L;
  study.Target.Height = 0.3L;
  study.Target.Side = 1;
  study.Scatter = velmora::TThrowScatter{velmora::TScatterKind::Proportional, 0.02L};
  study.HalfWidth = 0.25L;
  velmora::TScoreRule rule;
  rule.Kind = velmora::TScoreRule::TKind::Table;
  rule.Bands = {{0.1L, 0.3L, 10}, {0.5L, 0.5L, 4}};
  study.Score = rule;
  study.Slopes = true;
  const velmora::TSettingChart expected = velmora::MakeSettingChart(study);
  const TChartRun& made = *Window().LastChart();
  EXPECT_EQ(velmora::SettingChartJson(made.Chart, made.Study, 0),
            velmora::SettingChartJson(expected, study, 0));
  const QString cell = Window().Table->item(0, 0)->text();
  EXPECT_TRUE(cell.contains(QStringLiteral("\u00b7 hit "))) << cell.toStdString();
  EXPECT_TRUE(cell.contains(QStringLiteral("\u00b7 score "))) << cell.toStdString();
  EXPECT_TRUE(Window().Table->item(0, 0)->toolTip().contains(QStringLiteral("best expected score")));

  // A cell chosen, and a miss typed: the next setting by the cell's slope.
  Window().Table->setCurrentCell(1, 0);
  Event().MissEdit->setText(QStringLiteral("0.2"));
  const velmora::TChartCell& chosen = made.Chart.Cells[1][0];
  const long double next = *velmora::CorrectedSetting(chosen, chosen.Settings.front(), 0.2L);
  EXPECT_TRUE(Event().CorrectionLabel->text().contains(
      QString::fromStdString(velmora::ReadoutNumber(next, 3, '.'))))
      << Event().CorrectionLabel->text().toStdString();
}

TEST_F(EventPanelTest, WhatIsNotAsItMustBeIsSaidAndNothingMade) {
  struct TCase {
    std::function<void(TEventPanel&)> Set;
    const char* Said;
  };
  const TCase cases[] = {
      {[](TEventPanel& e) { e.HeightEdit->setText(QStringLiteral("high")); },
       "The Event's the target's height is not a number"},
      {[](TEventPanel& e) { e.HeightEdit->setText(QStringLiteral("-1")); }, "below the ground"},
      {[](TEventPanel& e) { e.FromBox->setCurrentIndex(2); }, "Give the line's distance"},
      {[](TEventPanel& e) { e.ZoneEdit->setText(QStringLiteral("0.2")); },
       "The hit zone and the score judge a scatter"},
      {[](TEventPanel& e) {
         e.ScatterEdit->setText(QStringLiteral("0.1"));
         e.ScoreBox->setCurrentIndex(3);
         e.BandsEdit->setText(QStringLiteral("0.1"));
       },
       "Give the table as MISS=POINTS"},
      {[](TEventPanel& e) {
         e.ScatterEdit->setText(QStringLiteral("0.1"));
         e.ScoreBox->setCurrentIndex(1);
         e.ScoreFirstEdit->setText(QStringLiteral("10"));
       },
       "Give both numbers of the score"},
  };
  for (const TCase& c : cases) {
    TSettingChartWindow window([this] { return Form.SetupData(); }, Prompts, '.', nullptr);
    window.AcrossFromEdit->setText(QStringLiteral("1"));
    window.AcrossToEdit->setText(QStringLiteral("1"));
    window.AcrossStepEdit->setText(QStringLiteral("1"));
    window.VaryFromEdit->setText(QStringLiteral("10"));
    window.VaryToEdit->setText(QStringLiteral("85"));
    c.Set(*window.Event);
    QTest::mouseClick(window.MakeBtn, Qt::LeftButton);
    EXPECT_TRUE(window.Answer->text().contains(QString::fromUtf8(c.Said)))
        << window.Answer->text().toStdString() << " (expected: " << c.Said << ")";
    EXPECT_FALSE(window.Runner->Working());
    EXPECT_FALSE(window.LastChart());
  }
}

TEST_F(EventPanelTest, TheMeasuredThrowsScatterFillsItsField) {
  velmora::TScatterEvidence evidence;
  evidence.Throws = 10;
  evidence.AbsoluteSd = 0.12L;
  evidence.ShareSd = 0.015L;
  evidence.Chosen = {velmora::TScatterKind::Proportional, 0.015L};
  Window().SetThrowScatter(evidence);
  EXPECT_EQ(Event().ScatterEdit->text(), QStringLiteral("1.50"));
  EXPECT_EQ(Event().ScatterKindBox->currentIndex(), 1);
  EXPECT_TRUE(Event().ScatterNote->text().startsWith(QStringLiteral("10 throws scatter 0.120 m")))
      << Event().ScatterNote->text().toStdString();
  Window().SetThrowScatter(std::nullopt);
  EXPECT_TRUE(Event().ScatterNote->text().contains(QStringLiteral("too few")));
}

}  // namespace
