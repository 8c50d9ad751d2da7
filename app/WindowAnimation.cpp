#include "WindowAnimation.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include "CanvasImage.h"
#include "DrawingPainter.h"
#include "ListingPane.h"

TWindowAnimation::TWindowAnimation(TCanvasImage* image, TListingPane* firing,
                                   TListingPane* flight, QSlider* speed, TPlaybackBar& playback,
                                   const int& paintEvery)
    : Image(image),
      FiringPane(firing),
      FlightPane(flight),
      Speed(speed),
      Playback(playback),
      PaintEvery(paintEvery) {
  TakenOver = QObject::connect(&Playback, &TPlaybackBar::TookOver,
                               [this](const velmora::TThrowView* view) {
                                 if (view == this) Silence();
                               });
}

TWindowAnimation::~TWindowAnimation() {
  ShowHeld();
  QObject::disconnect(TakenOver);
  Playback.ViewGone(this);
}

void TWindowAnimation::End() {
  Running = false;
  ShowHeld();
  // The command that ends the animation should not have to wait for the
  // slider's time.
  if (Pause) Pause->quit();
  Playback.ThrowEnded(this);
}

void TWindowAnimation::Silence() {
  Silent = true;
  ShowHeld();
  if (Pause) Pause->quit();
}

void TWindowAnimation::ReplayStarts(const velmora::TCatapult& thrown,
                                    const velmora::TPictureState& picture,
                                    const velmora::TAnimationSettings& settings) {
  Playback.ThrowStarts(this, thrown, picture, settings);
}

void TWindowAnimation::ClearPane(velmora::TPane pane) {
  if (Silent) return;
  if (pane == velmora::TPane::Flight)
    Playback.ClearFlightPane(this);
  else
    Pane(pane)->Clear();
}

void TWindowAnimation::AppendLine(velmora::TPane pane, const std::string& line) {
  if (!Silent) Pane(pane)->AppendLine(line);
}

void TWindowAnimation::RepaintNow() {
  if (Silent || Held) return;
  // The window's pending repaint, and only that: what the new lines changed
  // (the pane's new strip and its scroll bar) is painted and shown now. The
  // rest of the window has not changed, and repainting all of it would cost
  // a firing frame milliseconds.
  QCoreApplication::sendPostedEvents(Image->window(), QEvent::UpdateRequest);
}

void TWindowAnimation::PaintDrawing(const velmora::TDrawing& drawing) {
  if (Silent) return;
  // Painted into the picture once; the control shows the part it changed at
  // the next repaint, which the pause carries out. The flight's first frame
  // paints three drawings, and they are shown together.
  QImage& canvas = Image->Canvas();
  velmora::PaintDrawing(canvas, drawing);
  Image->update(velmora::PaintedBounds(drawing, Image->size()));
}

bool TWindowAnimation::AnimationDelay() {
  if (Silent) return Running;
  Playback.LiveFrameShown(this);
  QCoreApplication::processEvents();
  if (!Running) return false;
  if (Silent) return true;
  // Read after the pending messages: a slider moved meanwhile sets this pause.
  const int milliseconds = Speed->maximum() - Speed->value();
  // The frame is painted when a refresh is due, or would be before the
  // next frame comes.
  if (!Held || !SincePainted.isValid() || SincePainted.elapsed() + milliseconds >= PaintEveryMs()) {
    ShowHeld();
    QCoreApplication::sendPostedEvents(Image->window(), QEvent::UpdateRequest);
    SincePainted.start();
  }
  if (milliseconds > 0) {
    // A wait that goes on handling the window's messages; End() cuts it short.
    QEventLoop pause;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &pause, &QEventLoop::quit);
    Pause = &pause;
    pause.exec();
    Pause = nullptr;
  }
  if (Running && !Silent) HoldPaint();
  return Running;
}

TListingPane* TWindowAnimation::Pane(velmora::TPane pane) const {
  return pane == velmora::TPane::Firing ? FiringPane : FlightPane;
}

int TWindowAnimation::PaintEveryMs() const {
  if (PaintEvery >= 0) return PaintEvery;
  const QScreen* screen = Image->screen();
  const qreal hz = screen ? screen->refreshRate() : 60;
  return hz > 0 ? static_cast<int>(1000 / hz) : 16;
}

void TWindowAnimation::HoldPaint() {
  if (Held || PaintEveryMs() == 0) return;
  for (QWidget* w : std::initializer_list<QWidget*>{FiringPane, FlightPane, Image})
    w->setUpdatesEnabled(false);
  Held = true;
}

void TWindowAnimation::ShowHeld() {
  if (!Held) return;
  // Each asks for its whole repaint as it is enabled again.
  for (QWidget* w : std::initializer_list<QWidget*>{FiringPane, FlightPane, Image})
    w->setUpdatesEnabled(true);
  Held = false;
}
