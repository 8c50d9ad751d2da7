// The design dialog: a search in a worker answers what the analysis answers
// for the page's catapult, plots the goal with the best marked, and Apply
// writes the value as if typed; Cancel stops a search and changes nothing.
#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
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
    Form.Session().Modified = false;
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

TEST_F(DesignTest, TheButtonOpensADialogThatIsNotModal) {
  EXPECT_EQ(Form.DesignBtn->parentWidget(), Form.TabSheet2);
  QTest::mouseClick(Form.DesignBtn, Qt::LeftButton);
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_FALSE(Dialog().isModal());
  // It starts about the chosen quantity's value on the page.
  EXPECT_EQ(Dialog().QuantityBox->currentText(), QStringLiteral("Final Angle"));
  EXPECT_EQ(Dialog().FromEdit->text(), QStringLiteral("25"));
  EXPECT_EQ(Dialog().ToEdit->text(), QStringLiteral("100"));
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
  request.Quantity = {false, TEntry::FinalAngle, {}};
  request.From = 30;
  request.To = 70;
  EXPECT_EQ(Dialog().ThrowBox->currentIndex(), 0);  // converged unless asked
  EXPECT_EQ(request.Kind, velmora::TThrowKind::Converged);
  const velmora::TDesignResult alone =
      velmora::SearchDesign(request, [](int, int) { return true; });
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
  EXPECT_FALSE(Form.Session().Modified);
  QTest::mouseClick(Dialog().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.Edit6->text(),
            QString::fromStdString(velmora::FormatFloat(alone.Best->Value, '.')));
  EXPECT_TRUE(Form.Session().Modified);
  EXPECT_NE(Form.Image2->Canvas(), before);  // the diagram was drawn anew
  // The model was built from the new value.
  EXPECT_NEAR(static_cast<double>(Form.Session().Catapult.FinalAngle),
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
  request.Quantity = {false, TEntry::FinalAngle, {}};
  request.From = 30;
  request.To = 70;
  request.Kind = velmora::TThrowKind::Specified;
  const velmora::TDesignResult alone =
      velmora::SearchDesign(request, [](int, int) { return true; });
  ASSERT_TRUE(alone.Best);
  EXPECT_EQ(Dialog().Result()->Best->Value, alone.Best->Value);
  EXPECT_EQ(Dialog().Result()->Best->Goal, alone.Best->Goal);
}

TEST_F(DesignTest, ASpinValueIsAppliedToItsSpinEdit) {
  const int spins = static_cast<int>(velmora::kEntryCount);
  Dialog().QuantityBox->setCurrentIndex(spins + static_cast<int>(velmora::TSpin::ReturnSPS));
  EXPECT_EQ(Dialog().QuantityBox->currentText(), QStringLiteral("Firing Return samples/sec"));
  Dialog().FromEdit->setText(QStringLiteral("50"));
  Dialog().ToEdit->setText(QStringLiteral("60"));
  Dialog().GoalBox->setCurrentIndex(static_cast<int>(velmora::TDesignGoal::Highest));
  RunSearch();
  ASSERT_TRUE(Dialog().Result() && Dialog().Result()->Best);
  QTest::mouseClick(Dialog().ApplyBtn, Qt::LeftButton);
  EXPECT_EQ(Form.ReturnSPS->Value(), static_cast<int>(Dialog().Result()->Best->Value));
}

TEST_F(DesignTest, ATargetOutOfReachIsSaid) {
  Dialog().FromEdit->setText(QStringLiteral("40"));
  Dialog().ToEdit->setText(QStringLiteral("50"));
  Dialog().GoalBox->setCurrentIndex(static_cast<int>(velmora::TDesignGoal::TargetRange));
  EXPECT_TRUE(Dialog().TargetEdit->isEnabled());
  Dialog().TargetEdit->setText(QStringLiteral("100000"));
  RunSearch();
  EXPECT_FALSE(Dialog().Result()->Best);
  EXPECT_TRUE(Dialog().Answer->text().contains(QStringLiteral("out of reach")));
  EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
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
  ASSERT_TRUE(Dialog().Result());
  EXPECT_TRUE(Dialog().Result()->Cancelled);
  EXPECT_FALSE(Dialog().Result()->Best);
  EXPECT_FALSE(Dialog().ApplyBtn->isEnabled());
  EXPECT_EQ(Dialog().Answer->text(), QStringLiteral("Cancelled."));
  EXPECT_EQ(Form.Edit6->text(), angle);
  EXPECT_FALSE(Form.Session().Modified);
  EXPECT_LT(Dialog().Result()->Sweep.size(), 100000u);
}

TEST_F(DesignTest, ARangeThatIsNoneIsSaidAndNotSearched) {
  Dialog().FromEdit->setText(QStringLiteral("x"));
  QTest::mouseClick(Dialog().SearchBtn, Qt::LeftButton);
  EXPECT_FALSE(Dialog().Searching());
  EXPECT_FALSE(Dialog().Result());
  EXPECT_TRUE(Dialog().Answer->text().startsWith(QStringLiteral("Give the range")));
}

}  // namespace
