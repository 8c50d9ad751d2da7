// A throw whose computation takes long: its progress shows with Cancel, the
// window's events run meanwhile, Cancel leaves the panes and the catapult
// as they were before Fire!, and a throw not cancelled has the very numbers
// of one computed without a progress.
#include <QProgressDialog>
#include <QTest>
#include <cstring>

#include "ConvergedThrow.h"
#include "ThrowReadout.h"
#include "ThrowReadoutPanel.h"
#include "ThrowSummary.h"
#include "ThrowTest.h"

namespace {

class ProgressTest : public ThrowWindowTest {
 protected:
  void SetUp() override {
    Start();
    // A throw made long: many calculated steps per returned value, in both
    // runs.
    Form.CalcSPRet->setValue(Form.CalcSPRet->maximum());
    Form.CalcSPRet2->setValue(Form.CalcSPRet2->maximum());
  }

  // The progress shows at the first sample and lets events run at every
  // one: no wait on the clock decides what the test sees.
  void ShowProgressAtOnce() {
    Form.ThrowProgressAfterMs = 0;
    Form.ThrowProgressEveryMs = 0;
  }

  // Runs command in the first events the progress lets run.
  void WhenProgressShows(std::function<void(QProgressDialog&)> command) {
    QTimer::singleShot(0, &Form, [this, command] {
      QProgressDialog* shown = Form.findChild<QProgressDialog*>(QStringLiteral("ThrowProgress"));
      Seen = shown != nullptr && shown->isVisible();
      if (shown) {
        Modal = shown->windowModality() == Qt::ApplicationModal;
        command(*shown);
      }
    });
  }

  bool Seen = false, Modal = false;
};

// The 80 bits of an extended value, without the padding of its slot.
bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Sample records hold long doubles only.
template <class Sample>
bool SameBits(const std::vector<Sample>& a, const std::vector<Sample>& b, int32_t count) {
  static_assert(sizeof(Sample) % sizeof(long double) == 0);
  if (a.size() < static_cast<size_t>(count + 1) || b.size() < static_cast<size_t>(count + 1))
    return false;
  constexpr size_t kFields = sizeof(Sample) / sizeof(long double);
  for (int32_t i = 0; i <= count; ++i) {
    const auto* x = reinterpret_cast<const long double*>(&a[i]);
    const auto* y = reinterpret_cast<const long double*>(&b[i]);
    for (size_t f = 0; f < kFields; ++f)
      if (!SameBits(x[f], y[f])) return false;
  }
  return true;
}

TEST_F(ProgressTest, CancelLeavesThePanesAndTheCatapultAsBeforeFire) {
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);  // a whole throw first
  Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  const QStringList memo1 = PaneLines(Form.Memo1), memo2 = PaneLines(Form.Memo2);
  const QImage image1 = Form.Image1->Canvas().copy();
  const velmora::TCatapult before = Form.Session().Catapult();
  const QStringList readout = Form.ThrowReadout->Lines();
  ASSERT_FALSE(memo1.isEmpty());
  const size_t compared = Form.Results().Throws().size();

  ShowProgressAtOnce();
  WhenProgressShows([](QProgressDialog& progress) { progress.cancel(); });
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  EXPECT_TRUE(Seen) << "the progress never showed";
  EXPECT_TRUE(Modal);

  EXPECT_EQ(PaneLines(Form.Memo1), memo1);
  EXPECT_EQ(PaneLines(Form.Memo2), memo2);
  EXPECT_EQ(Form.Image1->Canvas(), image1);
  const velmora::TCatapult& after = Form.Session().Catapult();
  EXPECT_EQ(after.FireCount, before.FireCount);
  EXPECT_EQ(after.FlightCount, before.FlightCount);
  EXPECT_TRUE(SameBits(after.FireSamples, before.FireSamples, before.FireCount));
  EXPECT_TRUE(SameBits(after.FlightSamples, before.FlightSamples, before.FlightCount));
  EXPECT_TRUE(SameBits(after.LaunchSpeed, before.LaunchSpeed));
  EXPECT_TRUE(SameBits(after.LaunchAngle, before.LaunchAngle));
  // Nothing new to read or compare, no error, and the progress is gone.
  EXPECT_EQ(Form.ThrowReadout->Lines(), readout);
  EXPECT_EQ(Form.Results().Throws().size(), compared);
  EXPECT_TRUE(Prompts.Shown().empty());
  EXPECT_EQ(Form.findChild<QProgressDialog*>(QStringLiteral("ThrowProgress")), nullptr);
  EXPECT_FALSE(Form.Session().Animating());
  // The next Fire! throws as ever.
  Form.ThrowProgressAfterMs = 1 << 30;
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  EXPECT_FALSE(PaneLines(Form.Memo2).isEmpty());
  EXPECT_EQ(Form.Results().Throws().size(), compared + 1);
}

TEST_F(ProgressTest, AThrowNotCancelledHasTheNumbersOfOneWithoutProgress) {
  Form.ThrowProgressAfterMs = 1 << 30;  // never shown
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  const velmora::TCatapult quiet = Form.Session().Catapult();
  const QStringList memo1 = PaneLines(Form.Memo1), memo2 = PaneLines(Form.Memo2);

  ShowProgressAtOnce();
  WhenProgressShows([](QProgressDialog&) {});
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  EXPECT_TRUE(Seen);
  const velmora::TCatapult& shown = Form.Session().Catapult();
  ASSERT_EQ(shown.FireCount, quiet.FireCount);
  ASSERT_EQ(shown.FlightCount, quiet.FlightCount);
  EXPECT_TRUE(SameBits(shown.FireSamples, quiet.FireSamples, quiet.FireCount));
  EXPECT_TRUE(SameBits(shown.FlightSamples, quiet.FlightSamples, quiet.FlightCount));
  EXPECT_EQ(PaneLines(Form.Memo1), memo1);
  EXPECT_EQ(PaneLines(Form.Memo2), memo2);
  EXPECT_EQ(Form.findChild<QProgressDialog*>(QStringLiteral("ThrowProgress")), nullptr);
}

TEST_F(ProgressTest, TheWindowRepaintsWhileTheThrowIsComputed) {
  ShowProgressAtOnce();
  bool painted = false;
  WhenProgressShows([&](QProgressDialog&) {
    // A paint the window asks for is carried out in the progress's events.
    struct TPaintSpy : QObject {
      bool* Flag;
      explicit TPaintSpy(bool* flag) : Flag(flag) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) *Flag = true;
        return false;
      }
    };
    auto* spy = new TPaintSpy(&painted);
    spy->setParent(&Form);
    Form.Memo1->viewport()->installEventFilter(spy);
    Form.Memo1->viewport()->update();
  });
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  EXPECT_TRUE(Seen);
  EXPECT_TRUE(painted);
}

TEST_F(ProgressTest, ACommandThatComesDuringTheComputationEndsIt) {
  ShowProgressAtOnce();
  WhenProgressShows([this](QProgressDialog&) {
    Form.EntryField(velmora::TEntry::FinalAngle)->SetValue(52);  // a change of the catapult
  });
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  EXPECT_TRUE(Seen);
  // The change stands: the model is the new one, with no throw.
  EXPECT_EQ(Form.Session().Catapult().FlightCount, 0);
  EXPECT_NEAR(static_cast<double>(Form.Session().Catapult().FinalAngle), 52 * M_PI / 180, 1e-12);
  EXPECT_TRUE(Form.ThrowReadout->Lines().isEmpty());
  EXPECT_TRUE(Prompts.Shown().empty());
}

}  // namespace

namespace {

// Once the throw is computed whole no second progress shows: the readout's
// answer is the converged throw, made in a blink, and no throw at doubled
// rates is made.
TEST_F(ProgressTest, AfterTheThrowNoSecondThrowShowsAProgress) {
  ShowProgressAtOnce();
  bool shownAfter = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &Form, [&] {
    auto* shown = Form.findChild<QProgressDialog*>(QStringLiteral("ThrowProgress"));
    const velmora::TCatapult& c = Form.Session().Catapult();
    if (shown && shown->isVisible() && c.FlightCount > 0 &&
        c.FlightSamples[c.FlightCount].Y < -c.PivotHeight)
      shownAfter = true;
  });
  watch.start(0);
  QTest::mouseClick(Form.FireBtn, Qt::LeftButton);
  watch.stop();
  EXPECT_FALSE(shownAfter);

  const velmora::TThrowReadout expected = velmora::ReadoutOf(
      velmora::ConvergedSummary(Form.Inputs()), Form.Session().UnitsIndex(), '.');
  QStringList lines;
  for (const std::string& line : expected.Lines) lines << QString::fromStdString(line);
  EXPECT_EQ(Form.ThrowReadout->Lines(), lines);
  EXPECT_EQ(PaneLines(Form.Memo2), ExpectedFlightPane(Form.Session().Catapult()));
}

}  // namespace
