// The design dialog: a search in a worker answers what the analysis answers
// for the page's catapult, plots the goal with the best marked, and Apply
// writes the value as if typed; Cancel stops a search and changes nothing.
#include <QChart>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <numbers>

#include "DesignSearch.h"
#include "FloatText.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

class DesignTest : public ThrowWindowTest {
 protected:
  void SetUp() override {
    Start();
    ASSERT_FALSE(Form.Session().Modified()) << "the activation changes nothing";
  }

  TDesignDialog& Dialog() { return Form.Design(); }

  // Runs a search and waits for its end; the worker reports by queued
  // calls, so the wait lets events run.
  void RunSearch() {
    QSignalSpy finished(&Dialog(), &TDesignDialog::SearchFinished);
    QTest::mouseClick(Dialog().SearchBtn, Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
  }

  template <class Series>
  Series* SeriesNamed(const QString& name) {
    for (QAbstractSeries* s : Dialog().Chart->series())
      if (s->name() == name) return qobject_cast<Series*>(s);
    return nullptr;
  }
};

// Design…, Load and Save have keys from either page, named in their
// tooltips.
TEST_F(DesignTest, KeysReachDesignLoadAndSaveFromEitherPage) {
  Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  QTest::keyClick(&Form, Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(Dialog().isVisible());
  Prompts.PlanOpenFile(std::nullopt);
  QTest::keyClick(&Form, Qt::Key_O, Qt::ControlModifier);
  Prompts.PlanSaveFile(std::nullopt);
  QTest::keyClick(&Form, Qt::Key_S, Qt::ControlModifier);
  ASSERT_GE(Prompts.Shown().size(), 2u);
  EXPECT_EQ(Prompts.Shown()[Prompts.Shown().size() - 2].kind, ScriptedPrompts::Kind::OpenFile);
  EXPECT_EQ(Prompts.Shown().back().kind, ScriptedPrompts::Kind::SaveFile);
  EXPECT_TRUE(Form.DesignBtn->toolTip().contains(QStringLiteral("(Ctrl+D)")));
  EXPECT_TRUE(Form.LoadBtn->toolTip().contains(QStringLiteral("(Ctrl+O)")));
  EXPECT_TRUE(Form.SaveBtn->toolTip().contains(QStringLiteral("(Ctrl+S)")));
}

TEST_F(DesignTest, TheButtonOpensADialogThatIsNotModal) {
  EXPECT_EQ(Form.DesignBtn->parentWidget(), Form.TabSheet2);
  QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_FALSE(Dialog().isModal());
  // It starts with an angle's whole plausible interval.
  EXPECT_EQ(Dialog().QuantityBox->currentText(), QStringLiteral("Final arm angle (degrees)"));
  EXPECT_EQ(Dialog().FromEdit->text(), QStringLiteral("0"));
  EXPECT_EQ(Dialog().ToEdit->text(), QStringLiteral("90"));
  // A length from half to twice its value, named in the page's units.
  Dialog().QuantityBox->setCurrentIndex(static_cast<int>(TEntry::BeamLength));
  EXPECT_EQ(Dialog().QuantityBox->currentText(), QStringLiteral("Length of beam (m)"));
  EXPECT_EQ(Dialog().FromEdit->text(), QStringLiteral("1.25"));
  EXPECT_EQ(Dialog().ToEdit->text(), QStringLiteral("5"));
  EXPECT_EQ(Dialog().QuantityBox->count(), velmora::kEntryCount);
}

TEST_F(DesignTest, TheFurthestThrowIsTheAnalysissAndApplyTypesIt) {
  Dialog().QuantityBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
  Dialog().FromEdit->setText(QStringLiteral("30"));
  Dialog().ToEdit->setText(QStringLiteral("70"));
  Dialog().GoalBox->setCurrentIndex(static_cast<int>(velmora::TDesignGoal::Furthest));
  RunSearch();
  ASSERT_TRUE(Dialog().Result());
  const velmora::TDesignResult& result = *Dialog().Result();
  ASSERT_TRUE(result.Best);
  // The same search without a window, on the same page.
  velmora::TDesignRequest request;
  request.Page = Form.SetupData();
  request.Quantity = {TEntry::FinalAngle};
  request.From = 30;
  request.To = 70;
  EXPECT_EQ(Dialog().ThrowBox->currentIndex(), 0);  // converged unless asked
  EXPECT_EQ(request.Kind, velmora::TThrowKind::Converged);
  const velmora::TDesignResult alone =
      velmora::SearchDesign(request);
  ASSERT_TRUE(alone.Best);
  EXPECT_EQ(result.Best->Value, alone.Best->Value);
  EXPECT_EQ(result.Best->Goal, alone.Best->Goal);
  EXPECT_EQ(Dialog().Progress->value(), Dialog().Progress->maximum());

  auto* sweep = SeriesNamed<QLineSeries>(QStringLiteral("sweep"));
  auto* best = SeriesNamed<QScatterSeries>(QStringLiteral("best"));
  ASSERT_NE(sweep, nullptr);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(sweep->count(), static_cast<int>(alone.Sweep.size()));
  ASSERT_EQ(best->count(), 1);
  EXPECT_EQ(best->at(0).x(), static_cast<double>(alone.Best->Value));
  EXPECT_TRUE(Dialog().ApplyBtn->isEnabled());

  const QImage before = Form.Image2->Canvas().copy();
  EXPECT_FALSE(Form.Session().Modified());
  QTest::mouseClick(Dialog().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.Edit6->text(),
            QString::fromStdString(velmora::FormatFloat(alone.Best->Value, '.')));
  EXPECT_TRUE(Form.Session().Modified());
  EXPECT_NE(Form.Image2->Canvas(), before);  // the diagram was drawn anew
  // The model was built from the new value.
  EXPECT_NEAR(static_cast<double>(Form.Session().Catapult().FinalAngle),
              static_cast<double>(Form.Edit6->Value()) * std::numbers::pi / 180, 1e-12);
}

// "As animated" searches the throws at the Setup page's rates, as Fire!
// makes them.
TEST_F(DesignTest, AsAnimatedSearchesTheThrowsAtThePagesRates) {
  Dialog().QuantityBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
  Dialog().FromEdit->setText(QStringLiteral("30"));
  Dialog().ToEdit->setText(QStringLiteral("70"));
  Dialog().ThrowBox->setCurrentIndex(1);
  EXPECT_EQ(Dialog().ThrowBox->currentText(),
            QStringLiteral("As animated: at the Setup page's rates"));
  RunSearch();
  ASSERT_TRUE(Dialog().Result() && Dialog().Result()->Best);
  velmora::TDesignRequest request;
  request.Page = Form.SetupData();
  request.Quantity = {TEntry::FinalAngle};
  request.From = 30;
  request.To = 70;
  request.Kind = velmora::TThrowKind::Specified;
  const velmora::TDesignResult alone =
      velmora::SearchDesign(request);
  ASSERT_TRUE(alone.Best);
  EXPECT_EQ(Dialog().Result()->Best->Value, alone.Best->Value);
  EXPECT_EQ(Dialog().Result()->Best->Goal, alone.Best->Goal);
}

// The chart's axes and the answer name the quantity and the goal in words
// with their units, the answer at its decimals.
TEST_F(DesignTest, TheAnswerAndTheAxesAreInWordsWithUnits) {
  Dialog().QuantityBox->setCurrentIndex(static_cast<int>(TEntry::BeamLength));
  Dialog().FromEdit->setText(QStringLiteral("1.5"));
  Dialog().ToEdit->setText(QStringLiteral("4"));
  Dialog().GoalBox->setCurrentIndex(static_cast<int>(velmora::TDesignGoal::Highest));
  RunSearch();
  ASSERT_TRUE(Dialog().Result() && Dialog().Result()->Best);
  const velmora::TDesignPoint best = *Dialog().Result()->Best;
  QStringList titles;
  for (QAbstractAxis* axis : Dialog().Chart->axes()) titles << axis->titleText();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Length of beam (m)"),
                                 QStringLiteral("Apex height (m)")}));
  const QString value = QString::fromStdString(velmora::FormatFloat(best.Value, '.'));
  EXPECT_EQ(Dialog().Answer->text(),
            QStringLiteral("Length of beam (m) %1 gives an apex height of %2.")
                .arg(value, QString::fromStdString(velmora::GoalText(*best.Goal, 0, '.'))));
  // No more decimals than a ten-thousandth of the interval needs.
  EXPECT_LE(value.size() - value.indexOf(QLatin1Char('.')) - 1, 4) << value.toStdString();
  QTest::mouseClick(Dialog().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.Edit9->text(), value);
}

// After a search, each change of what is asked leaves no answer to apply.
TEST_F(DesignTest, ChangingWhatIsAskedClearsTheAnswer) {
  const std::function<void(TDesignDialog&)> changes[] = {
      [](TDesignDialog& d) { d.GoalBox->setCurrentIndex(1); },
      [](TDesignDialog& d) { d.QuantityBox->setCurrentIndex(static_cast<int>(TEntry::BeamLength)); },
      [](TDesignDialog& d) { QTest::keyClick(d.FromEdit, Qt::Key_5); },
      [](TDesignDialog& d) { d.ToEdit->setText(QStringLiteral("80")); },
      [](TDesignDialog& d) { d.TargetEdit->setText(QStringLiteral("12")); },
      [](TDesignDialog& d) { d.ThrowBox->setCurrentIndex(1 - d.ThrowBox->currentIndex()); },
  };
  const QString angle = Form.Edit6->text();
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    Dialog().QuantityBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
    Dialog().GoalBox->setCurrentIndex(0);
    Dialog().FromEdit->setText(QStringLiteral("30"));
    Dialog().ToEdit->setText(QStringLiteral("70"));
    RunSearch();
    ASSERT_TRUE(Dialog().ApplyBtn->isEnabled());
    changes[i](Dialog());
    EXPECT_FALSE(Dialog().Result());
    EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
    EXPECT_TRUE(Dialog().Answer->text().isEmpty());
    EXPECT_TRUE(Dialog().Chart->series().isEmpty());
    QTest::mouseClick(Dialog().ApplyBtn, Qt::LeftButton);
    EXPECT_EQ(Form.Edit6->text(), angle);
  }
}

// The catapult changed after the search: the answer is not applied, and a
// dialog opened again shows none.
TEST_F(DesignTest, AnAnswerForAnotherCatapultIsNeverApplied) {
  Dialog().FromEdit->setText(QStringLiteral("30"));
  Dialog().ToEdit->setText(QStringLiteral("70"));
  QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
  RunSearch();
  ASSERT_TRUE(Dialog().ApplyBtn->isEnabled());
  const QString angle = Form.Edit6->text();
  Form.Edit9->SetValue(3);  // the beam's length
  QTest::mouseClick(Dialog().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.Edit6->text(), angle);
  EXPECT_FALSE(Dialog().Result());
  EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
  EXPECT_TRUE(Dialog().Answer->text().contains(QStringLiteral("search again")));

  RunSearch();
  ASSERT_TRUE(Dialog().ApplyBtn->isEnabled());
  Dialog().close();
  Form.Edit9->SetValue(2.5L);
  QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
  EXPECT_FALSE(Dialog().Result());
  EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
  EXPECT_TRUE(Dialog().Answer->text().isEmpty());
  EXPECT_TRUE(Dialog().Chart->series().isEmpty());

  // Opened again with the catapult as it was, the answer stands.
  RunSearch();
  Dialog().close();
  QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
  EXPECT_TRUE(Dialog().ApplyBtn->isEnabled());
}

// The message stands whole in the dialog, below the chart and above the
// buttons, however long it is and however small the dialog is made.
void ExpectWhole(const TDesignDialog& dialog) {
  const QLabel& answer = *dialog.Answer;
  EXPECT_TRUE(dialog.rect().contains(QRect(answer.mapTo(&dialog, QPoint()), answer.size())));
  EXPECT_LE(answer.fontMetrics().boundingRect(answer.contentsRect(), Qt::TextWordWrap, answer.text()).height(),
            answer.contentsRect().height()) << answer.text().toStdString();
  for (const QWidget* other : dialog.findChildren<QWidget*>()) {
    if (other == &answer || !other->isVisible() || other->parentWidget() != &dialog) continue;
    EXPECT_FALSE(other->geometry().intersects(answer.geometry())) << other->metaObject()->className();
  }
}

TEST_F(DesignTest, ATargetOutOfReachIsSaidInFull) {
  QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
  Dialog().FromEdit->setText(QStringLiteral("40"));
  Dialog().ToEdit->setText(QStringLiteral("50"));
  Dialog().GoalBox->setCurrentIndex(static_cast<int>(velmora::TDesignGoal::TargetRange));
  EXPECT_TRUE(Dialog().TargetEdit->isEnabled());
  EXPECT_EQ(Dialog().TargetLabel->text(), QStringLiteral("Target range (m)"));
  Dialog().TargetEdit->setText(QStringLiteral("100000"));
  RunSearch();
  EXPECT_FALSE(Dialog().Result()->Best);
  EXPECT_TRUE(Dialog().Answer->text().contains(QStringLiteral("out of reach")));
  EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
  Dialog().resize(1, 1);
  QApplication::processEvents();
  ExpectWhole(Dialog());

  // The longest message, in a dialog made small after it came.
  Dialog().TargetEdit->setText(QStringLiteral("far"));
  QTest::mouseClick(Dialog().SearchBtn, Qt::LeftButton);
  EXPECT_TRUE(Dialog().Answer->text().startsWith(QStringLiteral("Give the interval")));
  Dialog().resize(1, 1);
  QApplication::processEvents();
  ExpectWhole(Dialog());
}

TEST_F(DesignTest, CancelStopsTheSearchAndChangesNothing) {
  const QString angle = Form.Edit6->text();
  Dialog().FromEdit->setText(QStringLiteral("30"));
  Dialog().ToEdit->setText(QStringLiteral("70"));
  // A sweep far longer than the click takes: the worker stops at the end of
  // the part under way.
  Dialog().SweepPoints = 100000;
  QSignalSpy finished(&Dialog(), &TDesignDialog::SearchFinished);
  QTest::mouseClick(Dialog().SearchBtn, Qt::LeftButton);
  EXPECT_TRUE(Dialog().CancelBtn->isEnabled());
  QTest::mouseClick(Dialog().CancelBtn, Qt::LeftButton);
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(Dialog().Result());
  EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
  EXPECT_EQ(Dialog().Answer->text(), QStringLiteral("Cancelled."));
  EXPECT_EQ(Form.Edit6->text(), angle);
  EXPECT_FALSE(Form.Session().Modified());
}

TEST_F(DesignTest, ClosingTheDialogStopsTheSearch) {
  Dialog().FromEdit->setText(QStringLiteral("30"));
  Dialog().ToEdit->setText(QStringLiteral("70"));
  Dialog().SweepPoints = 100000;
  Dialog().show();
  QSignalSpy finished(&Dialog(), &TDesignDialog::SearchFinished);
  QTest::mouseClick(Dialog().SearchBtn, Qt::LeftButton);
  Dialog().close();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_FALSE(Dialog().Result());
  EXPECT_EQ(Dialog().Answer->text(), QStringLiteral("Cancelled."));
}

// Every rate at its edit's highest and a gravity that keeps the projectile
// up for the whole flight: each throw takes seconds, and a search of them
// minutes.
void MakeThrowsSlow(TForm1& form) {
  form.Edit3->SetValue(0.05L);
  for (TSpinEdit* spin : {form.Maxsecs, form.CalcSPRet, form.Maxsecs2, form.CalcSPRet2})
    spin->setValue(100);
  form.ReturnSPS->setValue(1000);
  form.ReturnSPS2->setValue(1000);
}

// Cancel, or closing the window, stops the throws under way: the search
// ends before any throw of its sweep is done, and nothing is applied.
TEST_F(DesignTest, CancelAndClosingStopTheThrowsUnderWay) {
  MakeThrowsSlow(Form);
  Dialog().ThrowBox->setCurrentIndex(1);  // as animated, at those rates
  const QString angle = Form.Edit6->text();
  const std::function<void()> stops[] = {
      [this] { QTest::mouseClick(Dialog().CancelBtn, Qt::LeftButton); },
      [this] { Form.close(); },
  };
  for (const auto& stop : stops) {
    QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
    QSignalSpy finished(&Dialog(), &TDesignDialog::SearchFinished);
    QTest::mouseClick(Dialog().SearchBtn, Qt::LeftButton);
    ASSERT_TRUE(Dialog().Runner->Working());
    stop();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(Dialog().Result());
    EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
    EXPECT_EQ(Form.Edit6->text(), angle);
  }
}

TEST_F(DesignTest, ARangeThatIsNoneIsSaidAndNotSearched) {
  Dialog().FromEdit->setText(QStringLiteral("x"));
  QTest::mouseClick(Dialog().SearchBtn, Qt::LeftButton);
  EXPECT_FALSE(Dialog().Runner->Working());
  EXPECT_FALSE(Dialog().Result());
  EXPECT_TRUE(Dialog().Answer->text().startsWith(QStringLiteral("Give the interval")));
}

}  // namespace
