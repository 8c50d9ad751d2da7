#include "WindowAnimation.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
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

void AppendPaneLine(QPlainTextEdit* pane, const std::string& line) {
  QTextDocument* document = pane->document();
  const bool holdsLines = !document->isEmpty() || document->firstBlock().userState() == kPaneLine;
  QTextCursor end(document);
  end.movePosition(QTextCursor::End);
  if (holdsLines) end.insertBlock();
  end.insertText(QString::fromUtf8(line));
  end.block().setUserState(kPaneLine);
  // The newest line comes into view, and the view stays sideways where it
  // was: at the left edge with the time column, unless the user scrolled.
  QScrollBar* sideways = pane->horizontalScrollBar();
  const int across = sideways->value();
  pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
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

void TWindowAnimation::RepaintNow() { Form.repaint(); }

void TWindowAnimation::PaintDrawing(const velmora::TDrawing& drawing) {
  velmora::PaintDrawing(Form.Image1->Canvas(), drawing);
  Form.Image1->update();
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
