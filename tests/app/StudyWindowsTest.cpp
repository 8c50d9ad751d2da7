// Every study window runs its studies alike: Cancel, closing the window or
// the main window while a study runs, and a study that fails end the same
// way in each, through the one runner they share.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "DesignDialog.h"
#include "MathError.h"
#include "MeasuredThrowsWindow.h"
#include "SettingChartWindow.h"
#include "SpreadWindow.h"
#include "StudyRunner.h"
#include "ThrowTest.h"

namespace {

using velmora::TEntry;

// The result of an overflow, as the windows say it.
QString Overflow() {
  return QString::fromStdString(velmora::EMathError(velmora::EMathError::Kind::Overflow).what()) +
         QLatin1Char('.');
}

void Tolerate(TSpreadWindow& w, TEntry entry, const QString& width) {
  w.Table->item(static_cast<int>(entry), TSpreadWindow::kTolerance)->setText(width);
}

// A study window as the table drives it.
struct TStudyWindowCase {
  const char* Name;
  // The window, shown, with a study asked that runs long.
  std::function<QWidget&(TForm1&)> Open;
  std::function<TStudyRunner&(TForm1&)> Runner;
  std::function<QPushButton*(TForm1&)> Start, Cancel;
  std::function<QString(TForm1&)> Said;
  // What makes its study fail, and what it then says; none for a study
  // that turns every fault of its throws into an answer.
  std::function<void(TForm1&)> Failing;
  QString Failure;
};

TSpreadWindow& LongSpread(TForm1& form) {
  TSpreadWindow& w = form.Spread();
  w.show();
  Tolerate(w, TEntry::FinalAngle, QStringLiteral("0.5"));
  w.ThrowsBox->setValue(1000000);
  w.CentreEdit->setText(QStringLiteral("16"));
  w.HalfWidthEdit->setText(QStringLiteral("0.1"));
  return w;
}

void PrintTo(const TStudyWindowCase& c, std::ostream* out) { *out << c.Name; }

const TStudyWindowCase kCases[] = {
    {"Spread",
     [](TForm1& f) -> QWidget& { return LongSpread(f); },
     [](TForm1& f) -> TStudyRunner& { return *f.Spread().Runner; },
     [](TForm1& f) { return f.Spread().RunBtn; }, [](TForm1& f) { return f.Spread().CancelBtn; },
     [](TForm1& f) { return f.Spread().Answer->text(); }, {}, {}},
    {"MostReliable",
     [](TForm1& f) -> QWidget& { return LongSpread(f); },
     [](TForm1& f) -> TStudyRunner& { return *f.Spread().Runner; },
     [](TForm1& f) { return f.Spread().ReliableBtn; },
     [](TForm1& f) { return f.Spread().CancelBtn; },
     [](TForm1& f) { return f.Spread().Answer->text(); },
     [](TForm1& f) {
       f.Spread().ThrowsBox->setValue(20);
       f.Spread().ReliableFromEdit->setText(QStringLiteral("1e4000"));
       f.Spread().ReliableToEdit->setText(QStringLiteral("2e4000"));
     },
     Overflow()},
    {"SettingChart",
     [](TForm1& f) -> QWidget& {
       TSettingChartWindow& w = f.SettingChart();
       w.show();
       w.AcrossBox->setCurrentIndex(static_cast<int>(TEntry::ProjectileMass));
       w.VaryBox->setCurrentIndex(static_cast<int>(TEntry::FinalAngle));
       for (const auto& [edit, text] :
            {std::pair{w.AcrossFromEdit, "0.5"}, {w.AcrossToEdit, "1.5"}, {w.AcrossStepEdit, "0.01"},
             {w.TargetFromEdit, "5"}, {w.TargetToEdit, "20"}, {w.TargetStepEdit, "0.02"},
             {w.VaryFromEdit, "10"}, {w.VaryToEdit, "80"}})
         edit->setText(QString::fromLatin1(text));
       return w;
     },
     [](TForm1& f) -> TStudyRunner& { return *f.SettingChart().Runner; },
     [](TForm1& f) { return f.SettingChart().MakeBtn; },
     [](TForm1& f) { return f.SettingChart().CancelBtn; },
     [](TForm1& f) { return f.SettingChart().Answer->text(); },
     [](TForm1& f) {
       f.SettingChart().AcrossStepEdit->setText(QStringLiteral("0.5"));
       f.SettingChart().TargetStepEdit->setText(QStringLiteral("5"));
       f.SettingChart().VaryToEdit->setText(QStringLiteral("1e4000"));
     },
     Overflow()},
    {"Design",
     [](TForm1& f) -> QWidget& {
       TDesignDialog& w = f.Design();
       w.show();
       w.FromEdit->setText(QStringLiteral("30"));
       w.ToEdit->setText(QStringLiteral("70"));
       w.SweepPoints = 100000;
       return w;
     },
     [](TForm1& f) -> TStudyRunner& { return *f.Design().Runner; },
     [](TForm1& f) { return f.Design().SearchBtn; }, [](TForm1& f) { return f.Design().CancelBtn; },
     [](TForm1& f) { return f.Design().Answer->text(); }, {}, {}},
    {"MeasuredThrows",
     [](TForm1& f) -> QWidget& {
       TMeasuredThrowsWindow& w = f.Measured();
       w.show();
       // Many throws, both quantities fitted: a fit of seconds.
       QString sheet = QStringLiteral("Geometry/Final Angle\trange\r\n");
       for (int i = 0; i < 200; ++i) sheet += QStringLiteral("%1\t%2\r\n").arg(30 + i * 0.25).arg(15 + i * 0.01);
       w.Paste(sheet);
       for (int i = 0; i < w.FitList->count(); ++i) {
         const int entry = w.FitList->item(i)->data(Qt::UserRole).toInt();
         if (entry == static_cast<int>(TEntry::SpringK) || entry == static_cast<int>(TEntry::DragCoef))
           w.FitList->item(i)->setCheckState(Qt::Checked);
       }
       return w;
     },
     [](TForm1& f) -> TStudyRunner& { return *f.Measured().Runner; },
     [](TForm1& f) { return f.Measured().FitBtn; }, [](TForm1& f) { return f.Measured().CancelBtn; },
     [](TForm1& f) { return f.Measured().FitText->text(); },
     [](TForm1& f) { f.Measured().Table->setRowCount(1); },
     QStringLiteral("1 measured values cannot fit 2 quantities: measure more, or fit fewer.")},
};

class StudyWindows : public ThrowWindowTest, public testing::WithParamInterface<TStudyWindowCase> {
 protected:
  void SetUp() override { Start(); }

  // Starts the case's study and waits until it has begun working.
  void StartStudy() {
    const TStudyWindowCase& c = GetParam();
    QTest::mouseClick(c.Start(Form), Qt::LeftButton);
    ASSERT_TRUE(c.Runner(Form).Working()) << c.Said(Form).toStdString();
    EXPECT_FALSE(c.Start(Form)->isEnabled());
    EXPECT_TRUE(c.Cancel(Form)->isEnabled());
  }

  // The study ended as cancelled, the window ready for another, and its
  // work gone: it was told to stop, or it would run for long yet.
  void ExpectCancelled(QSignalSpy& ended) {
    const TStudyWindowCase& c = GetParam();
    ASSERT_TRUE(ended.wait(60000));
    QTest::qWait(20);
    EXPECT_EQ(ended.size(), 1) << "one outcome";
    EXPECT_FALSE(c.Runner(Form).Working());
    EXPECT_EQ(c.Said(Form), QStringLiteral("Cancelled."));
    EXPECT_TRUE(c.Start(Form)->isEnabled());
    EXPECT_FALSE(c.Cancel(Form)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(TStudyRunner::Running(), 0, 20000);
  }
};

TEST_P(StudyWindows, CancelEndsTheStudyAsCancelled) {
  GetParam().Open(Form);
  QSignalSpy ended(&GetParam().Runner(Form), &TStudyRunner::Ended);
  StartStudy();
  QTest::mouseClick(GetParam().Cancel(Form), Qt::LeftButton);
  ExpectCancelled(ended);
}

TEST_P(StudyWindows, ClosingTheWindowEndsTheStudyAsCancelled) {
  QWidget& window = GetParam().Open(Form);
  QSignalSpy ended(&GetParam().Runner(Form), &TStudyRunner::Ended);
  StartStudy();
  window.close();
  ExpectCancelled(ended);
}

TEST_P(StudyWindows, ClosingTheMainWindowEndsTheStudyAsCancelled) {
  GetParam().Open(Form);
  QSignalSpy ended(&GetParam().Runner(Form), &TStudyRunner::Ended);
  StartStudy();
  Form.close();
  ExpectCancelled(ended);
}

TEST_P(StudyWindows, AStudyThatFailsSaysWhy) {
  const TStudyWindowCase& c = GetParam();
  if (!c.Failing) return;  // its throws' faults are part of its answer
  c.Open(Form);
  c.Failing(Form);
  QSignalSpy ended(&c.Runner(Form), &TStudyRunner::Ended);
  QSignalSpy failed(&c.Runner(Form), &TStudyRunner::Failed);
  QTest::mouseClick(c.Start(Form), Qt::LeftButton);
  ASSERT_TRUE(ended.wait(60000)) << c.Said(Form).toStdString();
  EXPECT_EQ(failed.size(), 1);
  EXPECT_EQ(c.Said(Form), c.Failure);
  EXPECT_TRUE(c.Start(Form)->isEnabled());
  EXPECT_FALSE(c.Cancel(Form)->isEnabled());
  EXPECT_FALSE(c.Runner(Form).Working());
}

INSTANTIATE_TEST_SUITE_P(Each, StudyWindows, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TStudyWindowCase>& info) {
                           return std::string(info.param.Name);
                         });

}  // namespace
