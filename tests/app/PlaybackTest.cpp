// Playback of a throw on the Fire! page: each frame it shows is the frame the
// window's own animation showed at that point (Image1's pixels, the panes'
// lines up to it), with the frame's own lines selected; a pause holds, a
// resume goes on from there, a replay starts at the first frame; the keys
// work on the picture and the scrub bar; and the throw's playback ends with
// the throw.
#include <QCryptographicHash>
#include <QTest>
#include <map>
#include <vector>

#include "PlaybackBar.h"
#include "ThrowPlayback.h"
#include "ThrowTest.h"

namespace {

QByteArray Digest(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  return QCryptographicHash::hash(
      QByteArrayView(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes()),
      QCryptographicHash::Sha256);
}

struct TFrame {
  QByteArray Picture;
  QString Firing;
  QString Flight;
  friend bool operator==(const TFrame&, const TFrame&) = default;
};

class PlaybackTest : public ThrowWindowTest {
 protected:
  TPlaybackBar& Bar() { return *Form.Playback; }

  TFrame Shown() {
    return {Digest(Form.Image1->Canvas()), Form.Memo1->PlainText(), Form.Memo2->PlainText()};
  }

  // Fires with Button2 and keeps every frame the animation shows, as it
  // pauses on it; atFrame runs then too, as a user's event in that pause.
  std::vector<TFrame> FireAndWatch(std::function<void(int)> atFrame = {}) {
    std::vector<TFrame> frames;
    const QMetaObject::Connection watch =
        QObject::connect(&Bar(), &TPlaybackBar::FrameShown, &Form, [&](int frame) {
          if (!Bar().Following()) return;
          frames.push_back(Shown());
          EXPECT_EQ(static_cast<size_t>(frame), frames.size());
          if (atFrame) QTimer::singleShot(0, &Form, [=] { atFrame(frame); });
        });
    Form.Button2->click();
    QObject::disconnect(watch);
    return frames;
  }

  // The frames the bar shows after command, until it stops playing.
  std::vector<int> PlayedFrames(const std::function<void()>& command) {
    std::vector<int> played;
    const QMetaObject::Connection watch = QObject::connect(
        &Bar(), &TPlaybackBar::FrameShown, &Form, [&](int frame) { played.push_back(frame); });
    command();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Bar().Playing(); }, 20000));
    QObject::disconnect(watch);
    return played;
  }

  void PressOn(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

  // The selection is the frame's own lines: the newest of its pane.
  void ExpectOwnLinesSelected(int frame) {
    const velmora::TThrowPlayback& playback = *Bar().Playback();
    const velmora::TThrowPlayback::TFrameLines own = playback.FrameLines(frame);
    TListingPane* pane = own.Pane == velmora::TPane::Firing ? Form.Memo1 : Form.Memo2;
    TListingPane* other = own.Pane == velmora::TPane::Firing ? Form.Memo2 : Form.Memo1;
    const QStringList lines = PaneLines(pane);
    EXPECT_EQ(pane->SelectedText(), lines.mid(lines.size() - own.Count).join(QLatin1Char('\n')));
    EXPECT_EQ(other->SelectedText(), QString());
  }
};

// Frames to scrub to, given from either end of each phase: 1 is the first
// firing frame, -1 the last; flight frames likewise. In an order that goes
// back and forth across the phases and along the trail.
struct TScrubTo {
  bool Flight;
  int Frame;
};

int FrameNumber(const velmora::TThrowPlayback& p, TScrubTo to) {
  const int count = to.Flight ? p.FrameCount() - p.FiringFrames() : p.FiringFrames();
  const int inPhase = to.Frame > 0 ? to.Frame : count + 1 + to.Frame;
  return (to.Flight ? p.FiringFrames() : 0) + inPhase;
}

TEST_F(PlaybackTest, ScrubbingShowsEachFrameAsTheAnimationShowedIt) {
  const TScrubTo order[] = {{false, 1}, {false, 3}, {true, 1},  {true, 7},  {true, 3},
                            {false, -1}, {true, -2}, {false, 2}, {true, 2}, {true, -1},
                            {false, 1}};
  for (const bool spring : {true, false}) {
    SCOPED_TRACE(spring ? "spring drive" : "rotational force");
    Start();
    (spring ? Form.SpringrBtn : Form.RotateRBtn)->setChecked(true);
    // A throw before, so the firing frames show its flight's lines.
    Form.FireBtn->click();
    Form.Edit4->SetValue(0.8);
    const std::vector<TFrame> animated = FireAndWatch();
    ASSERT_TRUE(Bar().HasThrow());
    const velmora::TThrowPlayback& playback = *Bar().Playback();
    ASSERT_EQ(static_cast<size_t>(playback.FrameCount()), animated.size());
    ASSERT_GE(playback.FiringFrames(), 3);
    ASSERT_GE(playback.FrameCount() - playback.FiringFrames(), 8);
    ASSERT_FALSE(animated.front().Flight.isEmpty());
    for (const TScrubTo to : order) {
      const int frame = FrameNumber(playback, to);
      SCOPED_TRACE(QStringLiteral("frame %1").arg(frame).toStdString());
      Bar().ScrubBar->setValue(frame);
      EXPECT_EQ(Bar().ShownFrame(), frame);
      EXPECT_TRUE(Shown() == animated[frame - 1]);
      EXPECT_EQ(Form.Memo1->PlainText(), animated[frame - 1].Firing);
      EXPECT_EQ(Form.Memo2->PlainText(), animated[frame - 1].Flight);
      ExpectOwnLinesSelected(frame);
    }
  }
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(PlaybackTest, APauseHoldsAResumeGoesOnAndAReplayStartsAtTheFirstFrame) {
  Start();
  constexpr int kPausedAt = 3;
  const std::vector<TFrame> animated = FireAndWatch([&](int frame) {
    if (frame == kPausedAt) PressOn(Form.Image1, Qt::Key_Space);
  });
  // The animation was seen no further; the throw went on to its end unseen.
  ASSERT_EQ(animated.size(), static_cast<size_t>(kPausedAt));
  const int count = Bar().FrameCount();
  ASSERT_GT(count, kPausedAt + 5);
  // The catapult is left as a whole replay leaves it, and read out.
  EXPECT_EQ(Form.Session().Catapult().FireCount, Bar().Playback()->FiringFrames());
  EXPECT_FALSE(Form.ThrowReadout->Lines().isEmpty());

  EXPECT_FALSE(Bar().Playing());
  QTest::qWait(60);
  EXPECT_EQ(Bar().ShownFrame(), kPausedAt);
  EXPECT_TRUE(Shown() == animated.back());
  ExpectOwnLinesSelected(kPausedAt);

  std::vector<int> expected;
  for (int frame = kPausedAt + 1; frame <= count; ++frame) expected.push_back(frame);
  EXPECT_EQ(PlayedFrames([&] { PressOn(Form.Image1, Qt::Key_Space); }), expected);
  EXPECT_EQ(Bar().ShownFrame(), count);

  expected.clear();
  for (int frame = 1; frame <= count; ++frame) expected.push_back(frame);
  EXPECT_EQ(PlayedFrames([&] { Bar().ReplayBtn->click(); }), expected);
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(PlaybackTest, TheKeysStepAndJumpOnThePictureAndTheScrubBar) {
  Start();
  Form.FireBtn->click();
  const int count = Bar().FrameCount();
  ASSERT_GT(count, 4);
  for (QWidget* target : {static_cast<QWidget*>(Form.Image1),
                          static_cast<QWidget*>(Bar().ScrubBar)}) {
    SCOPED_TRACE(target->objectName().toStdString());
    PressOn(target, Qt::Key_Home);
    EXPECT_EQ(Bar().ShownFrame(), 1);
    PressOn(target, Qt::Key_Right);
    PressOn(target, Qt::Key_Right);
    EXPECT_EQ(Bar().ShownFrame(), 3);
    PressOn(target, Qt::Key_Left);
    EXPECT_EQ(Bar().ShownFrame(), 2);
    PressOn(target, Qt::Key_End);
    EXPECT_EQ(Bar().ShownFrame(), count);
    PressOn(target, Qt::Key_Right);  // no frame past the last
    EXPECT_EQ(Bar().ShownFrame(), count);
    EXPECT_EQ(Bar().ScrubBar->value(), count);
  }
}

// A change of the catapult ends the throw, and its playback with it; a look
// at the Setup page does not.
TEST_F(PlaybackTest, ThePlaybackEndsWithTheThrowAndOutlastsALookAtSetup) {
  Start();
  Form.FireBtn->click();
  ASSERT_TRUE(Bar().HasThrow());
  Form.TrackBar1->setValue(Form.TrackBar1->maximum() - 5);
  Bar().ReplayBtn->click();
  ASSERT_TRUE(Bar().Playing());
  Form.PageControl1->setCurrentWidget(Form.SetUpSheet);
  Form.PageControl1->setCurrentWidget(Form.TabSheet2);
  EXPECT_TRUE(Bar().Playing());
  const int before = Bar().ShownFrame();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Bar().ShownFrame() > before + 1; }, 5000));

  Form.Edit4->SetValue(2);
  EXPECT_FALSE(Bar().HasThrow());
  EXPECT_FALSE(Bar().Playing());
  EXPECT_FALSE(Bar().ScrubBar->isEnabled());

  struct TEnder {
    const char* Name;
    std::function<void(TForm1&)> Command;
  };
  const TEnder enders[] = {
      {"a unit system",
       [this](TForm1& form) {
         Prompts.PlanYesNo(false);
         form.UnitsItem2->setChecked(true);
       }},
      {"Cock it", [](TForm1& form) { form.ResetBtn->click(); }},
  };
  for (const TEnder& ender : enders) {
    SCOPED_TRACE(ender.Name);
    Form.FireBtn->click();
    ASSERT_TRUE(Bar().HasThrow());
    ender.Command(Form);
    EXPECT_FALSE(Bar().HasThrow());
  }
}

// A command that comes while the animation is followed ends it as before,
// and the bar has no throw to play.
TEST_F(PlaybackTest, AChangeDuringTheAnimationLeavesNothingToPlay) {
  Start();
  const std::vector<TFrame> animated = FireAndWatch([&](int frame) {
    if (frame == 2) Form.Edit4->SetValue(2);
  });
  EXPECT_EQ(animated.size(), 2u);
  EXPECT_FALSE(Bar().HasThrow());
}

}  // namespace
