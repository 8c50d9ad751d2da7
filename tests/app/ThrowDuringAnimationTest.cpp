// Commands that come while a throw is being animated: each that changes the
// catapult or the samples ends the running animation at the frame it is at,
// then does what it does alone; a look at the Setup page ends nothing.
#include "ThrowTest.h"

namespace {

// What the window showed when the command came.
struct TFrame {
  QStringList Memo1, Memo2;
  QImage Image1;
  int32_t FireCount = 0;
  int32_t FlightCount = 0;
};

class DuringAnimationTest : public ThrowWindowTest {
 protected:
  void SetUp() override { Start(); }

  TFrame Shown() const {
    return {PaneLines(Form.Memo1), PaneLines(Form.Memo2), Form.Image1->Canvas().copy(),
            Form.Session().Catapult().FireCount, Form.Session().Catapult().FlightCount};
  }

  // Fires, and runs command in the pause after the frame that brings pane
  // to lines lines.
  TFrame FireWithCommandAt(TListingPane* pane, int lines, const std::function<void()>& command) {
    TFrame frame;
    bool ran = false;
    const QMetaObject::Connection trigger = WhenPaneHolds(Form, pane, lines, 0, [&] {
      frame = Shown();
      ran = true;
      command();
    });
    Form.FireBtn->click();
    QObject::disconnect(trigger);
    EXPECT_TRUE(ran) << "the command never came";
    return frame;
  }

  // Nothing was listed or drawn after the command.
  void ExpectStoppedAt(const TFrame& frame) {
    EXPECT_EQ(PaneLines(Form.Memo1), frame.Memo1);
    EXPECT_EQ(PaneLines(Form.Memo2), frame.Memo2);
  }

  QImage SetupPicture() {
    return Drawn(Form.Session().Catapult(), 0, Form.Image2->size(), Image2Rect(Form), true);
  }
};

// Frame 3 of the default spring catapult: two lines per firing sample.
constexpr int kThirdFrame = 6;

TEST_F(DuringAnimationTest, FireDuringFireRunsTheNewThrowAlone) {
  struct NestedCase {
    const char* name;
    bool flightPane;  // the command comes during the flight, else during the firing
    int atLine;
    int outerRate, innerRate;  // the flight's "Return samples/sec"
  };
  const NestedCase cases[] = {
      {"during the firing", false, kThirdFrame, 20, 20},
      {"during the flight, into a longer flight", true, 10, 20, 100},
      // The new throw shortens the flight samples under the running one.
      {"during the flight, into a shorter flight", true, 150, 100, 20},
  };
  for (const NestedCase& k : cases) {
    SCOPED_TRACE(k.name);
    Form.ReturnSPS2->setValue(k.outerRate);
    FireWithCommandAt(k.flightPane ? Form.Memo2 : Form.Memo1, k.atLine, [&] {
      // A spin field raises nothing: the new throw alone ends the old one.
      Form.ReturnSPS2->setValue(k.innerRate);
      Form.Button2->click();
    });
    const std::unique_ptr<TForm1> alone = StartedWindow();
    alone->ReturnSPS2->setValue(k.innerRate);
    alone->FireBtn->click();
    EXPECT_EQ(PaneLines(Form.Memo1), PaneLines(alone->Memo1));
    EXPECT_EQ(PaneLines(Form.Memo2), PaneLines(alone->Memo2));
    EXPECT_EQ(Form.Session().Catapult().FireCount, alone->Session().Catapult().FireCount);
    EXPECT_EQ(Form.Session().Catapult().FlightCount, alone->Session().Catapult().FlightCount);
    EXPECT_EQ(Form.Session().Catapult().FlightSamples.size(), alone->Session().Catapult().FlightSamples.size());
  }
}

TEST_F(DuringAnimationTest, CockItDuringTheFiring) {
  const TFrame frame = FireWithCommandAt(Form.Memo1, kThirdFrame, [&] { Form.ResetBtn->click(); });
  ExpectStoppedAt(frame);
  ASSERT_EQ(frame.FireCount, 3);
  const velmora::TCatapult& c = Form.Session().Catapult();
  EXPECT_EQ(c.FireCount, 0);
  EXPECT_EQ(c.FlightCount, 0);
  const QImage cocked = Drawn(c, 0, Form.Image1->size(), Form.Session().Picture().AnimRect, false);
  EXPECT_EQ(Form.Image1->Canvas(), cocked);
  EXPECT_NE(frame.Image1, cocked);
  EXPECT_EQ(Form.Image2->Canvas(), Drawn(c, 3, Form.Image2->size(), Image2Rect(Form), true));
}

TEST_F(DuringAnimationTest, AnEntryChangeDuringTheFiring) {
  const TFrame frame = FireWithCommandAt(Form.Memo1, kThirdFrame, [&] { Form.Edit16->SetValue(2); });
  ExpectStoppedAt(frame);
  EXPECT_EQ(Form.Image1->Canvas(), frame.Image1);
  EXPECT_EQ(Form.Session().Catapult().FireCount, 0);
  EXPECT_EQ(Form.Session().Catapult().FlightCount, 0);
  EXPECT_TRUE(Form.Session().Modified());
  EXPECT_EQ(Form.Session().Catapult().PivotHeight, 2);
  EXPECT_EQ(Form.Image2->Canvas(), SetupPicture());
  EXPECT_TRUE(Prompts.Shown().empty());
}

// A look at the Setup page changes neither the catapult nor the samples: the
// throw goes on and ends as it would have without the look.
TEST_F(DuringAnimationTest, ALookAtTheSetupPageLetsTheThrowGoOn) {
  const std::unique_ptr<TForm1> alone = StartedWindow();
  alone->FireBtn->click();
  const int lastFiringFrame = 2 * alone->Session().Catapult().FireCount;
  struct LookCase {
    const char* name;
    TListingPane* TForm1::*pane;
    int atLine;
  };
  const LookCase cases[] = {
      {"during the firing", &TForm1::Memo1, kThirdFrame},
      // The summary is of the release sample, not of the cocked beam.
      {"after the last firing frame", &TForm1::Memo1, lastFiringFrame},
      {"during the flight", &TForm1::Memo2, 10},
  };
  for (const LookCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Each throw fits from where the last one left the picture: the window
    // alone throws as often.
    if (&k != &cases[0]) alone->FireBtn->click();
    QImage setupShown;
    FireWithCommandAt(Form.*k.pane, k.atLine, [&] {
      Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
      setupShown = Form.Image2->Canvas().copy();
      Form.PageControl1->setCurrentWidget(Form.TabSheet2);
    });
    EXPECT_EQ(setupShown, SetupPicture());
    EXPECT_EQ(PaneLines(Form.Memo1), PaneLines(alone->Memo1));
    EXPECT_EQ(PaneLines(Form.Memo2), PaneLines(alone->Memo2));
    EXPECT_EQ(Form.Image1->Canvas(), alone->Image1->Canvas());
    EXPECT_EQ(Form.Session().Catapult().FireCount, alone->Session().Catapult().FireCount);
    EXPECT_EQ(Form.Session().Picture().DrawScale, alone->Session().Picture().DrawScale);
    EXPECT_EQ(Form.PageControl1->currentWidget(), Form.TabSheet2);
  }
}

TEST_F(DuringAnimationTest, ClosingTheWindowDuringTheFiring) {
  const TFrame frame = FireWithCommandAt(Form.Memo1, kThirdFrame, [&] { Form.close(); });
  ExpectStoppedAt(frame);
  EXPECT_EQ(Form.Image1->Canvas(), frame.Image1);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Form.Session().Catapult().FireCount, 3);
}

// With real pauses: a timer stands for the user, and a later one tells
// whether the throw was still waiting when it should long have ended.
class PauseTest : public DuringAnimationTest {
 protected:
  static constexpr int kPause = 500;  // ms per frame, the slider's longest
  static constexpr int kLate = 400;   // ms after a first frame, well inside its pause

  // Clicks FireBtn. Returns how many lines Memo1 held kLate ms after a
  // throw's first frame if the click was still running then, else -1.
  // Timed from the latest first frame, not the click: how long a throw
  // takes to compute before it is shown depends on the machine's load.
  int FireAndLookLate() {
    bool clicking = true;
    int linesLate = -1;
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, [&] {
      if (clicking) linesLate = static_cast<int>(PaneLines(Form.Memo1).size());
    });
    int shown = -1;
    QObject::connect(Form.Memo1, &TListingPane::LinesChanged, &late, [&] {
      const int lines = Form.Memo1->LineCount();
      if (lines == shown) return;
      shown = lines;
      if (lines == 2) late.start(kLate);
      else late.stop();
    });
    Form.FireBtn->click();
    clicking = false;
    return linesLate;
  }
};

TEST_F(PauseTest, APauseKeepsTheWindowAnsweringAndACommandCutsItShort) {
  Form.TrackBar1->setValue(Form.TrackBar1->maximum() - kPause);
  int linesWhenClicked = -1;
  WhenPaneHolds(Form, Form.Memo1, 2, 20, [&] {
    linesWhenClicked = static_cast<int>(PaneLines(Form.Memo1).size());
    Form.ResetBtn->click();
  });
  EXPECT_EQ(FireAndLookLate(), -1) << "the pause went on after Cock it";
  // The click came inside the first frame's pause, not after it.
  EXPECT_EQ(linesWhenClicked, 2);
  EXPECT_EQ(PaneLines(Form.Memo1).size(), 2);
  EXPECT_EQ(Form.Session().Catapult().FireCount, 0);
}

TEST_F(PauseTest, ClosingTheWindowEndsEveryPause) {
  Form.TrackBar1->setValue(Form.TrackBar1->maximum() - kPause);
  WhenPaneHolds(Form, Form.Memo1, 2, 20, [&] {
    // A second throw inside the first one's pause, closed in its own.
    WhenPaneHolds(Form, Form.Memo1, 2, 20, [&] { Form.close(); });
    Form.Button2->click();
  });
  EXPECT_EQ(FireAndLookLate(), -1) << "a pause went on after the window closed";
  EXPECT_FALSE(Form.isVisible());
  // The second throw's first frame, and nothing of the first throw after it.
  EXPECT_EQ(PaneLines(Form.Memo1).size(), 2);
  EXPECT_TRUE(PaneLines(Form.Memo2).isEmpty());
}

TEST_F(PauseTest, TheSliderIsReadAtEveryPauseAfterThePendingMessages) {
  Form.TrackBar1->setValue(0);  // 500 ms a frame
  // Moved to no pause before the first pause begins to wait.
  QTimer::singleShot(0, &Form, [&] { Form.TrackBar1->setValue(Form.TrackBar1->maximum()); });
  EXPECT_NE(FireAndLookLate(), 2) << "the first frame waited out the old pause";
  EXPECT_EQ(PaneLines(Form.Memo2), ExpectedFlightPane(Form.Session().Catapult()));
}

}  // namespace
