// The Fire! page's readout: after a whole throw it shows the converged
// throw of that very catapult, in the units and separator of the window,
// with a sign when the animated throw lies far from it; it is cleared with
// the throw, and a replay that a command ended shows none.
#include <QAbstractSeries>
#include <QChart>
#include <QLabel>
#include <QTest>

#include "ConvergedThrow.h"
#include "ThrowReadout.h"
#include "ThrowSummary.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

class ReadoutTest : public ThrowWindowTest {
 protected:
  void SetUp() override { Start(); }

  // What the converged throw answers for the catapult the Setup page holds
  // now, and the summary of the throw at its rates, as animated.
  velmora::TThrowSummary Analysed() { return velmora::ConvergedSummary(Form.Inputs()); }
  velmora::TThrowSummary Animated() {
    velmora::TCatapult c;
    velmora::FireSilently(Form.Inputs(), c);
    return velmora::SummariseThrow(c);
  }
  bool FarApart(const velmora::TThrowSummary& converged, const velmora::TThrowSummary& animated) {
    return std::fabs(*animated.Range - *converged.Range) > std::fabs(*converged.Range) / 1000;
  }

  QStringList ExpectedLines(const velmora::TThrowSummary& summary, char separator) {
    return Shown(velmora::ReadoutOf(summary, Form.Session().UnitsIndex(), separator));
  }

  static QStringList Shown(const velmora::TThrowReadout& readout) {
    QStringList lines;
    for (const std::string& line : readout.Lines) lines << QString::fromStdString(line);
    for (const std::string& note : readout.Notes) lines << QString::fromStdString(note);
    return lines;
  }

  // Every label of the readout shows its whole text inside the readout,
  // and the readout lies on the page clear of every designed control.
  void ExpectEveryLineWhole() {
    const TThrowReadoutPanel* panel = Form.ThrowReadout;
    ASSERT_FALSE(panel->Labels().isEmpty());
    for (QLabel* label : panel->Labels()) {
      const QString text = label->text();
      const QRect inPanel(label->mapTo(panel, QPoint(0, 0)), label->size());
      EXPECT_TRUE(panel->rect().contains(inPanel)) << text.toStdString();
      const QSize needed = label->fontMetrics().size(Qt::TextSingleLine, text);
      EXPECT_GE(label->contentsRect().width(), needed.width()) << text.toStdString();
      EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height()) << text.toStdString();
    }
    EXPECT_TRUE(Form.TabSheet2->rect().contains(panel->geometry()));
    for (QWidget* designed : Form.TabSheet2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (designed == panel || !designed->isVisible()) continue;
      EXPECT_FALSE(designed->geometry().intersects(panel->geometry()))
          << designed->objectName().toStdString();
    }
  }

  void Fire() { QTest::mouseClick(Form.FireBtn, Qt::LeftButton); }
};

// The number a line shows after its caption, read with separator.
long double ShownNumber(const QString& line, const QString& caption, QChar separator) {
  EXPECT_TRUE(line.startsWith(caption + QLatin1Char(' '))) << line.toStdString();
  QString number = line.mid(caption.size() + 1).section(QLatin1Char(' '), 0, 0);
  number.replace(separator, QLatin1Char('.'));
  bool ok = false;
  const double value = number.toDouble(&ok);
  EXPECT_TRUE(ok) << line.toStdString();
  return value;
}

TEST_F(ReadoutTest, NothingIsShownBeforeAThrow) {
  EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
  EXPECT_FALSE(Form.ThrowReadout->UnsteadySign()->isVisibleTo(Form.ThrowReadout));
}

TEST_F(ReadoutTest, TheDefaultThrowShowsTheAnalysisOfItsCatapult) {
  Fire();
  const velmora::TThrowSummary summary = Analysed();
  ASSERT_TRUE(summary.Landed);
  const QStringList lines = Form.ThrowReadout->Lines();
  EXPECT_EQ(lines, ExpectedLines(summary, '.'));
  ASSERT_EQ(lines.size(), 7);
  EXPECT_NEAR(ShownNumber(lines[0], QStringLiteral("Range"), QLatin1Char('.')),
              static_cast<double>(*summary.Range), 0.005);
  EXPECT_NEAR(ShownNumber(lines[1], QStringLiteral("Range efficiency"), QLatin1Char('.')),
              static_cast<double>(*velmora::RangeEfficiency(summary) * 100), 0.05);
  EXPECT_NEAR(ShownNumber(lines[2], QStringLiteral("Apex height"), QLatin1Char('.')),
              static_cast<double>(summary.ApexHeight), 0.005);
  EXPECT_NEAR(ShownNumber(lines[3], QStringLiteral("Impact"), QLatin1Char('.')),
              static_cast<double>(*summary.ImpactSpeed), 0.005);
  EXPECT_NEAR(ShownNumber(lines[4], QStringLiteral("Flight time"), QLatin1Char('.')),
              static_cast<double>(*summary.FlightTime), 0.005);
  EXPECT_NEAR(ShownNumber(lines[5], QStringLiteral("Release"), QLatin1Char('.')),
              static_cast<double>(summary.ReleaseSpeed), 0.005);
  // The projectile's share of the energy, a property of the geometry, is
  // no line of the readout: the Energy plot explains it.
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("share")));
  // Each line's tooltip says what it means, not the line again.
  for (QLabel* label : Form.ThrowReadout->Labels()) {
    EXPECT_FALSE(label->toolTip().isEmpty()) << label->text().toStdString();
    EXPECT_NE(label->toolTip(), label->text());
  }
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" m")));
  // The sign says how far the animated throw lies from the answer, with
  // its range and the hint.
  const velmora::TThrowSummary animated = Animated();
  EXPECT_EQ(Form.ThrowReadout->UnsteadySign()->isVisibleTo(Form.ThrowReadout),
            FarApart(summary, animated));
  const QString hint = Form.ThrowReadout->UnsteadySign()->toolTip();
  EXPECT_TRUE(hint.startsWith(QStringLiteral("The animated throw, at the listing's rates, has a "
                                             "range of ")))
      << hint.toStdString();
  EXPECT_TRUE(hint.contains(QString::fromStdString(
      velmora::ReadoutNumber(*animated.Range, 4, '.') + " m against " +
      velmora::ReadoutNumber(*summary.Range, 4, '.') + " m")))
      << hint.toStdString();
  EXPECT_TRUE(hint.endsWith(QStringLiteral("raise Return samples/sec to bring it closer to this "
                                           "answer")))
      << hint.toStdString();
  // The readout lies on the Fire! page, clear of every designed control.
  EXPECT_EQ(Form.ThrowReadout->parentWidget(), Form.TabSheet2);
  for (QWidget* designed : Form.TabSheet2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (designed == Form.ThrowReadout) continue;
    EXPECT_FALSE(designed->geometry().intersects(Form.ThrowReadout->geometry()))
        << designed->objectName().toStdString();
  }
}

TEST_F(ReadoutTest, ACoarseFiringShowsTheUnsteadySignAFineOneNone) {
  // Few returned samples a second put the animated throw's release, and
  // with it its range, far from the converged one; many put it close.
  for (const int rate : {5, 1000}) {
    SCOPED_TRACE(rate);
    Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
    Form.ReturnSPS->setValue(rate);
    Form.CalcSPRet->setValue(1);
    Fire();
    const velmora::TThrowSummary summary = Analysed();
    ASSERT_EQ(FarApart(summary, Animated()), rate == 5);
    EXPECT_EQ(Form.ThrowReadout->UnsteadySign()->isVisibleTo(Form.ThrowReadout), rate == 5);
    EXPECT_EQ(Form.ThrowReadout->Lines(), ExpectedLines(summary, '.'));
  }
}

TEST_F(ReadoutTest, UnderACommaLocaleTheNumbersTakeItsSeparator) {
  DefaultLocale comma{CommaLocale()};
  auto form = StartedWindow();
  QTest::mouseClick(form->FireBtn, Qt::LeftButton);
  const velmora::TThrowSummary summary = velmora::ConvergedSummary(form->Inputs());
  EXPECT_EQ(form->ThrowReadout->Lines(), Shown(velmora::ReadoutOf(summary, 0, ',')));
  EXPECT_TRUE(form->ThrowReadout->Lines()[0].contains(QLatin1Char(',')));
}

TEST_F(ReadoutTest, AThrowThatDoesNotLandSaysSo) {
  Form.Edit16->SetValue(5000);  // the pivot far above the ground
  Fire();
  const QStringList lines = Form.ThrowReadout->Lines();
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.last(), QStringLiteral("Did not land within the flight time"));
  EXPECT_FALSE(lines[0].startsWith(QStringLiteral("Range")));
  EXPECT_EQ(lines, ExpectedLines(Analysed(), '.'));
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Apex height")));
  ExpectEveryLineWhole();
}

// A path still rising when the flight time runs out has reached no apex:
// the readout says so and shows no height for one, and the path's plot
// marks none.
TEST_F(ReadoutTest, APathStillRisingAtTheEndHasNoApex) {
  Form.EntryField(TEntry::Gravity)->SetValue(1);
  Form.SpinField(velmora::TSpin::Maxsecs2)->setValue(1);
  Fire();
  const velmora::TThrowSummary summary = Analysed();
  ASSERT_TRUE(summary.StillRising);
  const QStringList lines = Form.ThrowReadout->Lines();
  EXPECT_EQ(lines, ExpectedLines(summary, '.'));
  EXPECT_TRUE(lines.contains(QStringLiteral("Still rising at the end: no apex")));
  EXPECT_EQ(lines.last(), QStringLiteral("Did not land within the flight time"));
  for (const QString& line : lines) EXPECT_FALSE(line.startsWith(QStringLiteral("Apex height")));
  ExpectEveryLineWhole();
  EXPECT_TRUE(Form.Results().Chart(TResultsWindow::TPlot::Path)->series().size() > 0);
  for (QAbstractSeries* series : Form.Results().Chart(TResultsWindow::TPlot::Path)->series())
    EXPECT_NE(series->name(), QStringLiteral("apex"));
}

// Every line shows whole, in every unit system, for numbers as long as a
// high pivot and the small units make them.
TEST_F(ReadoutTest, EveryLineShowsWhole) {
  for (const int units : {0, 3}) {
    for (const long double pivot : {1.0L, 5000.0L, 50.0L}) {
      SCOPED_TRACE(units);
      SCOPED_TRACE(static_cast<double>(pivot));
      Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
      if (Form.UnitsItemIndex() != units) {
        Prompts.PlanYesNo(false);
        Form.SetUnitsItemIndex(units);
      }
      Form.Edit16->SetValue(pivot);
      Form.SpinField(velmora::TSpin::Maxsecs2)->setValue(pivot == 50 ? 100 : 10);
      Fire();
      ExpectEveryLineWhole();
    }
  }
}

// With the bearing's friction and the quadratic drag on, the readout says
// what each took, whole, after the launch.
TEST_F(ReadoutTest, WithTheOptionsOnItSaysWhatTheyTook) {
  Form.EntryField(TEntry::BearingFriction)->SetValue(0.3L);
  Form.SetDragLaw(velmora::TDragLaw::Quadratic);
  Form.EntryField(TEntry::WindSpeed)->SetValue(-3);
  Fire();
  const velmora::TThrowSummary summary = Analysed();
  ASSERT_TRUE(summary.FrictionLoss && summary.DragLoss);
  const QStringList lines = Form.ThrowReadout->Lines();
  EXPECT_EQ(lines, ExpectedLines(summary, '.'));
  ASSERT_EQ(lines.size(), 9);
  EXPECT_NEAR(ShownNumber(lines[7], QStringLiteral("Bearing loss"), QLatin1Char('.')),
              static_cast<double>(*summary.FrictionLoss), 0.005);
  EXPECT_NEAR(ShownNumber(lines[8], QStringLiteral("Drag loss"), QLatin1Char('.')),
              static_cast<double>(*summary.DragLoss), 0.005);
  EXPECT_TRUE(lines[7].endsWith(QString::fromStdString(
      " " + velmora::UnitText(velmora::TUnitKind::Energy, Form.Session().UnitsIndex()))));
  ExpectEveryLineWhole();
}

TEST_F(ReadoutTest, CockItClearsIt) {
  Fire();
  ASSERT_FALSE(Form.ThrowReadout->Lines().isEmpty());
  QTest::mouseClick(Form.ResetBtn, Qt::LeftButton);
  EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
  EXPECT_FALSE(Form.ThrowReadout->UnsteadySign()->isVisibleTo(Form.ThrowReadout));
}

TEST_F(ReadoutTest, AnEditClearsIt) {
  Fire();
  ASSERT_FALSE(Form.ThrowReadout->Lines().isEmpty());
  Form.Edit6->SetValue(Form.Edit6->Value() + 2);
  EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
  EXPECT_TRUE(Form.Session().Modified());
}

TEST_F(ReadoutTest, ALoadClearsIt) {
  // A change before the throw, so the load asks first.
  Form.Edit6->SetValue(Form.Edit6->Value() + 2);
  Fire();
  ASSERT_FALSE(Form.ThrowReadout->Lines().isEmpty());
  Prompts.PlanYesNoCancel(TAnswer::No);  // the change is not saved
  Form.LoadCatapult(QStringLiteral(SAMPLES_DIR "/Sample.cat"));
  EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
}

TEST_F(ReadoutTest, AChangeOfUnitsClearsItConvertedOrNot) {
  for (const bool convert : {true, false}) {
    SCOPED_TRACE(convert);
    Fire();
    ASSERT_FALSE(Form.ThrowReadout->Lines().isEmpty());
    Prompts.PlanYesNo(convert);
    Form.SetUnitsItemIndex(Form.UnitsItemIndex() == 1 ? 2 : 1);
    EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
  }
}

TEST_F(ReadoutTest, TheNextThrowReplacesIt) {
  Fire();
  const QStringList first = Form.ThrowReadout->Lines();
  Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  Form.Edit6->SetValue(60);
  Fire();
  EXPECT_NE(Form.ThrowReadout->Lines(), first);
  EXPECT_EQ(Form.ThrowReadout->Lines(), ExpectedLines(Analysed(), '.'));
}

TEST_F(ReadoutTest, AReplayEndedByAnotherCommandShowsNoReadout) {
  // The window closes during the firing: the throw is not whole.
  const QMetaObject::Connection trigger =
      WhenPaneHolds(Form, Form.Memo1, 6, 0, [&] { Form.close(); });
  Fire();
  QObject::disconnect(trigger);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
}

TEST_F(ReadoutTest, FireDuringFireShowsTheInnerThrowsReadoutOnly) {
  Form.Edit6->SetValue(55);
  const QMetaObject::Connection trigger = WhenPaneHolds(Form, Form.Memo1, 6, 0, [&] {
    Form.Edit6->SetValue(45);
    Fire();
  });
  Fire();
  QObject::disconnect(trigger);
  EXPECT_EQ(Form.ThrowReadout->Lines(), ExpectedLines(Analysed(), '.'));
  EXPECT_EQ(Form.EntryField(TEntry::FinalAngle)->text(), QStringLiteral("45"));
}

}  // namespace
