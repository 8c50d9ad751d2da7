#include "WindowAnimation.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

#include "DrawingPainter.h"
#include "TForm1.h"

namespace {

// Marks a block that holds a pane line. An empty document looks the same
// with no line and with one empty line; the summary's blank line can be the
// first line of a cleared pane, and it must still count.
constexpr int kPaneLine = 1;

// Appends one line to a pane as one edit, cheaply enough for a listing of
// 200,000 lines, and brings it into view.
//
// The document holds only the text: the panes have undo turned off in the
// window's layout (TForm1.ui), so no edit is kept for it. One edit block makes the line a
// single change of the document, which the pane's layout follows once, not
// once for the new paragraph and again for its text; and the cursor's x
// position, which nothing here reads, is not measured.
//
// The vertical scroll bar is kept quiet while the line goes in. Its range
// grows with every line, and the scroll area answers each range change by
// laying out both scroll bars again (queued), which raises and repaints
// them: the horizontal one too, although nothing about it changed. The
// scroll area needs that layout only when the bar comes to be needed or not
// needed (an "as needed" policy), and then it is asked for here. During the
// edit the pane sets its view and the bar together, without the signals; the
// scroll to the newest line below goes through them as before.
void AppendPaneLine(QPlainTextEdit* pane, const std::string& line) {
  QTextDocument* document = pane->document();
  const bool holdsLines = !document->isEmpty() || document->firstBlock().userState() == kPaneLine;
  QScrollBar* down = pane->verticalScrollBar();
  const bool downNeeded = down->minimum() < down->maximum();
  {
    const QSignalBlocker quiet(down);
    QTextCursor end(document);
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    if (holdsLines) end.insertBlock();
    end.insertText(QString::fromUtf8(line));
    end.block().setUserState(kPaneLine);
    end.endEditBlock();
  }
  if (downNeeded != (down->minimum() < down->maximum()))
    pane->setVerticalScrollBarPolicy(pane->verticalScrollBarPolicy());
  // The newest line comes into view, and the view stays sideways where it
  // was: at the left edge with the time column, unless the user scrolled.
  QScrollBar* sideways = pane->horizontalScrollBar();
  const int across = sideways->value();
  down->setValue(down->maximum());
  sideways->setValue(across);
}

}  // namespace

TWindowAnimation::TWindowAnimation(TForm1& form) : Form(form) {}

void TWindowAnimation::End() {
  Running = false;
  // The command that ends the animation should not have to wait for the
  // slider's time.
  if (Pause) Pause->quit();
}

void TWindowAnimation::ClearPane(velmora::TPane pane) { Pane(pane)->clear(); }

void TWindowAnimation::AppendLine(velmora::TPane pane, const std::string& line) {
  AppendPaneLine(Pane(pane), line);
}

void TWindowAnimation::RepaintNow() {
  // The window's pending repaint, and only that: what the new lines changed
  // (the pane's new strip and its scroll bar) is painted and shown now. The
  // rest of the window has not changed, and repainting all of it would cost
  // a firing frame milliseconds.
  QCoreApplication::sendPostedEvents(Form.window(), QEvent::UpdateRequest);
}

void TWindowAnimation::PaintDrawing(const velmora::TDrawing& drawing) {
  // Painted into the picture once; the control shows the part it changed at
  // the next repaint, which the pause carries out. The flight's first frame
  // paints three drawings, and they are shown together.
  QImage& canvas = Form.Image1->Canvas();
  velmora::PaintDrawing(canvas, drawing);
  Form.Image1->update(velmora::PaintedBounds(drawing, canvas.size()));
}

bool TWindowAnimation::AnimationDelay() {
  QCoreApplication::processEvents();
  if (!Running) return false;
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

QPlainTextEdit* TWindowAnimation::Pane(velmora::TPane pane) const {
  return pane == velmora::TPane::Firing ? Form.Memo1 : Form.Memo2;
}
