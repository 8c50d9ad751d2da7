#include "PlaybackBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "CanvasImage.h"
#include "DecimalSeparator.h"
#include "DrawingPainter.h"
#include "ThrowReadout.h"
#include "ListingPane.h"
#include "MathError.h"

namespace {

QToolButton* MediaButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name,
                         const QString& tip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setFixedSize(24, 22);
  // The keys belong to the picture and the scrub bar; a button that took
  // the focus would take Space with it.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TPlaybackBar::TPlaybackBar(TCanvasImage* image, TListingPane* firing, TListingPane* flight,
                           QSlider* speed, QWidget* parent)
    : QWidget(parent), Image(image), FiringPane(firing), FlightPane(flight), Speed(speed) {
  setObjectName(QStringLiteral("PlaybackBar"));
  ReplayBtn = MediaButton(this, QStyle::SP_MediaSkipBackward, QStringLiteral("ReplayBtn"),
                          QStringLiteral("Replay the throw from its first frame"));
  BackBtn = MediaButton(this, QStyle::SP_MediaSeekBackward, QStringLiteral("BackBtn"),
                        QStringLiteral("One frame back (Left)"));
  PauseBtn = MediaButton(this, QStyle::SP_MediaPause, QStringLiteral("PauseBtn"),
                         QStringLiteral("Pause or resume the throw (Space)"));
  ForwardBtn = MediaButton(this, QStyle::SP_MediaSeekForward, QStringLiteral("ForwardBtn"),
                           QStringLiteral("One frame on (Right)"));
  ScrubBar = new QSlider(Qt::Horizontal, this);
  ScrubBar->setObjectName(QStringLiteral("ScrubBar"));
  ScrubBar->setToolTip(
      QStringLiteral("Every frame of the throw: the firing, then the flight (Home, End)"));
  ScrubBar->setFocusPolicy(Qt::StrongFocus);
  FrameLbl = new QLabel(this);
  FrameLbl->setObjectName(QStringLiteral("FrameLbl"));
  FrameLbl->setStyleSheet(QStringLiteral("font-size: 10px;"));

  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setSpacing(1);
  for (QToolButton* button : {ReplayBtn, BackBtn, PauseBtn, ForwardBtn}) controls->addWidget(button);
  controls->addSpacing(4);
  controls->addWidget(ScrubBar, 1);
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addLayout(controls);
  rows->addWidget(FrameLbl);

  connect(ReplayBtn, &QToolButton::clicked, this, &TPlaybackBar::Replay);
  connect(BackBtn, &QToolButton::clicked, this, [this] { Step(-1); });
  connect(PauseBtn, &QToolButton::clicked, this, &TPlaybackBar::TogglePause);
  connect(ForwardBtn, &QToolButton::clicked, this, [this] { Step(1); });
  // Only the user's moves of the slider should arrive here. ShowPosition blocks the signal when it
  // sets the value itself.
  connect(ScrubBar, &QSlider::valueChanged, this, &TPlaybackBar::Seek);
  // Each shot is armed anew by PlayNext, so a change of the speed slider takes effect from the
  // next frame.
  Ticker.setSingleShot(true);
  Ticker.setTimerType(Qt::PreciseTimer);
  connect(&Ticker, &QTimer::timeout, this, &TPlaybackBar::PlayNext);
  Image->setFocusPolicy(Qt::StrongFocus);
  Image->installEventFilter(this);
  ScrubBar->installEventFilter(this);
  ShowControls();
}

int TPlaybackBar::FrameCount() const { return Throw ? Throw->FrameCount() : 0; }

void TPlaybackBar::ThrowStarts(const velmora::TThrowView* view, const velmora::TCatapult& thrown,
                               const velmora::TPictureState& picture,
                               const velmora::TAnimationSettings& settings) {
  Drop();
  Throw = std::make_unique<velmora::TThrowPlayback>(thrown, picture, settings);
  Owner = Live = view;
  ShowControls();
}

void TPlaybackBar::LiveFrameShown(const velmora::TThrowView* view) {
  if (view != Live || !Throw) return;
  ++Shown;
  // The animation has put the frame's lines at the panes' ends.
  FiringLines = *Throw->PaneLines(velmora::TPane::Firing, Shown);
  FlightLines = Throw->PaneLines(velmora::TPane::Flight, Shown);
  // Repainting the scrub bar and the label at every frame would cost a fast
  // animation a fifth of its frame: they follow a few times a second.
  if (!SinceShown.isValid() || SinceShown.elapsed() >= kFollowEveryMs || Shown == FrameCount()) {
    ShowPosition();
    SinceShown.start();
  }
  emit FrameShown(Shown);
}

void TPlaybackBar::ClearFlightPane(const velmora::TThrowView* view) {
  if (view != Live || PriorKept) {
    FlightPane->Clear();
    return;
  }
  PriorFlight = FlightPane->TakeLines();
  PriorKept = true;
}

void TPlaybackBar::ThrowEnded(const velmora::TThrowView* view) {
  if (view == Owner) Drop();
}

void TPlaybackBar::ViewGone(const velmora::TThrowView* view) {
  if (view == Owner) Owner = Live = nullptr;
}

void TPlaybackBar::ThrowCleared() { Drop(); }

// A running animation is taken over and held at its current frame, a playing bar stops, and a
// stopped one plays on.
void TPlaybackBar::TogglePause() {
  if (!Throw) return;
  if (Live) {
    TakeOver();
    ShowFrame(Shown);
    return;
  }
  if (PlayingOn) return Stop();
  // At the last frame there is nothing to go on with: it plays again.
  if (Shown >= FrameCount()) return Replay();
  PlayingOn = true;
  PlayNext();
}

void TPlaybackBar::Step(int frames) {
  if (!Throw) return;
  TakeOver();
  Stop();
  // ShowFrame clamps the number, so a step back from frame 1 shows frame 1 again.
  ShowFrame(Shown + frames);
}

void TPlaybackBar::Seek(int frame) {
  // Asking for the frame already shown changes nothing, and neither takes the animation over nor
  // stops the playing.
  if (!Throw || frame == Shown) return;
  TakeOver();
  Stop();
  ShowFrame(frame);
}

void TPlaybackBar::Replay() {
  if (!Throw) return;
  TakeOver();
  Stop();
  ShowFrame(1);
  PlayingOn = true;
  // The delay in milliseconds shrinks as the slider rises: with a maximum of 200 and a value of
  // 150 it is 50, and at the maximum it is 0.
  Ticker.start(std::max(0, Speed->maximum() - Speed->value()));
  ShowControls();
}

// The animation goes on unseen to its end; the bar shows the frames now.
void TPlaybackBar::TakeOver() {
  if (!Live) return;
  emit TookOver(Live);
  Live = nullptr;
}

void TPlaybackBar::PlayNext() {
  if (!Throw || !PlayingOn) return;
  if (Shown >= FrameCount()) return Stop();
  ShowFrame(Shown + 1);
  // Looked at again because ShowFrame has moved Shown and may have found the throw shorter than
  // thought. Stopping here avoids one more timer shot after the last frame.
  if (Shown >= FrameCount()) return Stop();
  // The slider is read at every frame, as the animation's pause reads it.
  Ticker.start(std::max(0, Speed->maximum() - Speed->value()));
}

void TPlaybackBar::Stop() {
  PlayingOn = false;
  Ticker.stop();
  ShowControls();
}

void TPlaybackBar::ShowFrame(int frame) {
  if (FrameCount() < 1) return;
  frame = std::clamp(frame, 1, FrameCount());
  std::vector<velmora::TDrawing> drawings;
  try {
    // The drawings are fetched before the canvas or the panes are touched, so a frame that cannot
    // be computed leaves nothing half changed.
    drawings = Throw->PictureChange(Shown, frame);
  } catch (const velmora::EMathError&) {
    // The animation could not show that frame either: the last one it
    // could is as far as the throw goes.
    if (FrameCount() < 1) return Drop();
    frame = FrameCount();
    drawings = Throw->PictureChange(Shown, frame);
  }
  QImage& canvas = Image->Canvas();
  for (const velmora::TDrawing& drawing : drawings) velmora::PaintDrawing(canvas, drawing);
  Image->update();
  // Both panes must end with this frame's lines before the selection below, which counts back from
  // the newest line.
  SyncFiringPane(frame);
  SyncFlightPane(frame);
  const velmora::TThrowPlayback::TFrameLines own = Throw->FrameLines(frame);
  const bool inFlight = own.Pane == velmora::TPane::Flight;
  (inFlight ? FlightPane : FiringPane)->SelectNewest(own.Count);
  (inFlight ? FiringPane : FlightPane)->SelectNewest(0);
  // Set only now, since the steps above need the old frame as their starting point, and before the
  // signal, since its listeners read ShownFrame.
  Shown = frame;
  ShowPosition();
  emit FrameShown(Shown);
}

void TPlaybackBar::SyncFiringPane(int frame) {
  // Going from 12 lines to 9 cuts the pane back to 9; going from 12 to 15 appends the lines with
  // index 12, 13 and 14.
  const int wanted = *Throw->PaneLines(velmora::TPane::Firing, frame);
  if (wanted < FiringLines) FiringPane->TruncateTo(wanted);
  for (int line = FiringLines; line < wanted; ++line)
    FiringPane->AppendLine(Throw->PaneLine(velmora::TPane::Firing, line));
  FiringLines = wanted;
}

void TPlaybackBar::SyncFlightPane(int frame) {
  const std::optional<int> wanted = Throw->PaneLines(velmora::TPane::Flight, frame);
  if (!wanted) {
    // A firing frame shows the pane as it was before the flight. PriorKept stays set, so the next
    // flight frame clears the pane and does not take those lines a second time.
    if (FlightLines) FlightPane->PutLines(PriorFlight);
    FlightLines.reset();
    return;
  }
  if (!FlightLines) {
    if (PriorKept) {
      FlightPane->Clear();
    } else {
      PriorFlight = FlightPane->TakeLines();
      PriorKept = true;
    }
    // The pane is empty at this point, so counting from 0 makes the loop below append the flight's
    // lines from the first one on.
    FlightLines = 0;
  }
  if (*wanted < *FlightLines) FlightPane->TruncateTo(*wanted);
  for (int line = *FlightLines; line < *wanted; ++line)
    FlightPane->AppendLine(Throw->PaneLine(velmora::TPane::Flight, line));
  FlightLines = wanted;
}

void TPlaybackBar::Drop() {
  PlayingOn = false;
  Ticker.stop();
  Throw.reset();
  Owner = Live = nullptr;
  Shown = 0;
  FiringLines = 0;
  FlightLines.reset();
  PriorFlight.Clear();
  PriorKept = false;
  ShowControls();
  // Sent last, when all the fields are reset, because listeners such as the tracer read the
  // playback back from the bar.
  emit FrameShown(0);
}

void TPlaybackBar::ShowPosition() {
  SinceShown.invalidate();
  {
    // Setting the range or the value could otherwise emit valueChanged, and Seek would take the
    // throw away from a running animation.
    const QSignalBlocker quiet(ScrubBar);
    ScrubBar->setRange(FrameCount() > 0 ? 1 : 0, FrameCount());
    ScrubBar->setValue(Shown);
  }
  if (!Throw || Shown < 1) {
    FrameLbl->clear();
    return;
  }
  const bool inFlight = Throw->IsFlightFrame(Shown);
  // Flight samples count from 1 again: with 40 firing frames out of 100, frame 55 reads as flight
  // sample 15 of 60.
  const int sample = inFlight ? Shown - Throw->FiringFrames() : Shown;
  FrameLbl->setText(QStringLiteral("%1 %2 of %3, %4 s")
                        .arg(inFlight ? QStringLiteral("Flight") : QStringLiteral("Firing"))
                        .arg(sample)
                        .arg(inFlight ? FrameCount() - Throw->FiringFrames()
                                      : Throw->FiringFrames())
                        .arg(QString::fromStdString(velmora::ReadoutNumber(
                            Throw->FrameTime(Shown), 3, ::DecimalSeparator()))));
}

void TPlaybackBar::ShowControls() {
  const bool any = FrameCount() > 0;
  for (QWidget* control : {static_cast<QWidget*>(ReplayBtn), static_cast<QWidget*>(BackBtn),
                           static_cast<QWidget*>(PauseBtn), static_cast<QWidget*>(ForwardBtn),
                           static_cast<QWidget*>(ScrubBar)})
    control->setEnabled(any);
  const bool running = Live != nullptr || PlayingOn;
  PauseBtn->setIcon(style()->standardIcon(running ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
  ShowPosition();
}

// Returning true keeps a handled key from the watched widget, so the scrub bar does not also move
// by its own arrow, Home and End handling. Without a throw the keys pass through.
bool TPlaybackBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !Throw) return QWidget::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Space: TogglePause(); return true;
    case Qt::Key_Left: Step(-1); return true;
    case Qt::Key_Right: Step(1); return true;
    case Qt::Key_Home: Seek(1); return true;
    case Qt::Key_End: Seek(FrameCount()); return true;
    default: return QWidget::eventFilter(watched, event);
  }
}
