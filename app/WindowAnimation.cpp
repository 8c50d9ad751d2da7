#include "WindowAnimation.h"

#include <QCoreApplication>
#include <QTimer>

#include "DrawingPainter.h"
#include "ListingPane.h"
#include "PlaybackBar.h"
#include "TForm1.h"

TWindowAnimation::TWindowAnimation(TForm1& form) : Form(form) {}

TWindowAnimation::~TWindowAnimation() { Form.Playback->ViewGone(this); }

void TWindowAnimation::End() {
  Running = false;
  // The command that ends the animation should not have to wait for the
  // slider's time.
  if (Pause) Pause->quit();
  Form.Playback->ThrowEnded(this);
}

void TWindowAnimation::Silence() {
  Silent = true;
  if (Pause) Pause->quit();
}

void TWindowAnimation::ReplayStarts(const velmora::TCatapult& thrown,
                                    const velmora::TPictureState& picture,
                                    const velmora::TAnimationSettings& settings) {
  Form.Playback->ThrowStarts(this, thrown, picture, settings);
}

void TWindowAnimation::ClearPane(velmora::TPane pane) {
  if (Silent) return;
  if (pane == velmora::TPane::Flight)
    Form.Playback->ClearFlightPane(this);
  else
    Pane(pane)->Clear();
}

void TWindowAnimation::AppendLine(velmora::TPane pane, const std::string& line) {
  if (!Silent) Pane(pane)->AppendLine(line);
}

void TWindowAnimation::RepaintNow() {
  if (Silent) return;
  // The window's pending repaint, and only that: what the new lines changed
  // (the pane's new strip and its scroll bar) is painted and shown now. The
  // rest of the window has not changed, and repainting all of it would cost
  // a firing frame milliseconds.
  QCoreApplication::sendPostedEvents(Form.window(), QEvent::UpdateRequest);
}

void TWindowAnimation::PaintDrawing(const velmora::TDrawing& drawing) {
  if (Silent) return;
  // Painted into the picture once; the control shows the part it changed at
  // the next repaint, which the pause carries out. The flight's first frame
  // paints three drawings, and they are shown together.
  QImage& canvas = Form.Image1->Canvas();
  velmora::PaintDrawing(canvas, drawing);
  Form.Image1->update(velmora::PaintedBounds(drawing, Form.Image1->size()));
}

bool TWindowAnimation::AnimationDelay() {
  if (Silent) return Running;
  Form.Playback->LiveFrameShown(this);
  QCoreApplication::processEvents();
  if (!Running) return false;
  if (Silent) return true;
  // Read after the pending messages: a slider moved meanwhile sets this pause.
  const int milliseconds = Form.TrackBar1->maximum() - Form.TrackBar1->value();
  if (milliseconds > 0) {
    // A wait that goes on handling the window's messages; End() cuts it short.
    QEventLoop pause;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &pause, &QEventLoop::quit);
    Pause = &pause;
    pause.exec();
    Pause = nullptr;
  }
  return Running;
}

TListingPane* TWindowAnimation::Pane(velmora::TPane pane) const {
  return pane == velmora::TPane::Firing ? Form.Memo1 : Form.Memo2;
}
