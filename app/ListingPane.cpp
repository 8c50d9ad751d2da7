/*
 * Shows a growing list of UTF-8 lines, laying out text only for the lines being painted or pointed
 * at. Vertical scroll values are line indices and horizontal ones are pixels, so RowTop and SpotAt
 * translate between lines and viewport points through the scroll bars and LineHeight. A change to
 * the lines first brings the scroll ranges up to date, then moves the view if needed, asks for a
 * repaint and emits LinesChanged. The selection is the pair Anchor and Cursor, empty when they are
 * equal; mouse, keys and the auto-scroll timer set it through Select.
 */
#include "ListingPane.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Between the frame and the text on every side.
constexpr int kMargin = 4;
// How often a selection that the mouse drags past an edge scrolls on.
constexpr int kAutoScrollMs = 50;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TListingPane::TListingPane(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::WheelFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  horizontalScrollBar()->setSingleStep(20);
  Measure();
}

void TListingPane::AppendLine(std::string_view utf8) {
  Lines.Append(utf8);
  // Comparing with the new line alone keeps the cost of an append independent of how many lines
  // there are; Measure does the full pass.
  WidestLine = std::max(WidestLine, QFontMetricsF(font()).horizontalAdvance(FromUtf8(utf8)));
  UpdateScrollBars();
  QScrollBar* down = verticalScrollBar();
  // Must follow UpdateScrollBars: against the old range the value would be clamped one line short
  // of the end.
  down->setValue(down->maximum());
  const int newest = LineCount() - 1;
  // RowTop reads the scroll value, so the row is computed after the view has moved. Rows already
  // painted are shifted by scrollContentsBy and need no repaint here.
  viewport()->update(0, RowTop(newest), viewport()->width(), LineHeight);
  emit LinesChanged();
}

void TListingPane::Clear() {
  Lines.Clear();
  WidestLine = 0;
  Anchor = Cursor = {};
  Selecting = false;
  AutoScroll.stop();
  UpdateScrollBars();
  viewport()->update();
  emit LinesChanged();
}

void TListingPane::TruncateTo(int count) {
  if (count >= LineCount()) return;
  Lines.Truncate(static_cast<std::size_t>(std::max(0, count)));
  ShowNewLines();
}

velmora::TLineStore TListingPane::TakeLines() {
  velmora::TLineStore taken = std::exchange(Lines, {});
  // The text has been moved out, not copied; Clear then resets the width, selection and scroll
  // ranges that described it.
  Clear();
  return taken;
}

void TListingPane::PutLines(velmora::TLineStore lines) {
  Lines = std::move(lines);
  // WidestLine still describes the lines just replaced, and ShowNewLines derives the horizontal
  // range from it.
  Measure();
  ShowNewLines();
}

void TListingPane::SelectNewest(int count) {
  const int last = LineCount() - 1;
  if (count <= 0 || last < 0) return Select({}, {});
  Select({std::max(0, last - count + 1), 0}, {last, static_cast<int>(Line(last).size())});
}

// After the lines changed other than at their end: no selection, the end in
// view, everything repainted.
void TListingPane::ShowNewLines() {
  Anchor = Cursor = {};
  Selecting = false;
  AutoScroll.stop();
  UpdateScrollBars();
  QScrollBar* down = verticalScrollBar();
  down->setValue(down->maximum());
  viewport()->update();
  emit LinesChanged();
}

int TListingPane::LineCount() const { return static_cast<int>(Lines.Count()); }

QString TListingPane::Line(int index) const { return FromUtf8(Lines.Line(index)); }

QString TListingPane::PlainText() const {
  QString text;
  for (int i = 0; i < LineCount(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += Line(i);
  }
  return text;
}

int TListingPane::LineAt(QPoint point) const {
  return LineCount() == 0 ? -1 : SpotAt(point).Line;
}

QString TListingPane::SelectedText() const {
  // A drag upwards leaves Cursor before Anchor; spots compare by line, then by column.
  const TSpot from = std::min(Anchor, Cursor);
  const TSpot to = std::max(Anchor, Cursor);
  QString text;
  for (int line = from.Line; line <= to.Line && line < LineCount(); ++line) {
    const QString whole = Line(line);
    const int start = line == from.Line ? from.Column : 0;
    const int end = line == to.Line ? to.Column : static_cast<int>(whole.size());
    text += whole.mid(start, end - start);
    if (line < to.Line) text += QLatin1Char('\n');
  }
  return text;
}

void TListingPane::SelectAll() {
  if (LineCount() == 0) return;
  const int last = LineCount() - 1;
  Select({0, 0}, {last, static_cast<int>(Line(last).size())});
}

void TListingPane::Copy() const {
  if (Anchor != Cursor) QApplication::clipboard()->setText(SelectedText());
}

void TListingPane::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  const QRect area = event->rect();
  const TSpot from = std::min(Anchor, Cursor);
  const TSpot to = std::max(Anchor, Cursor);
  const qreal left = kMargin - horizontalScrollBar()->value();
  // The first line touched by the area: with 16-pixel lines, a top at 40 gives (40 - 4) / 16 = 2
  // rows below the scrolled-to line. The max covers an area that starts in the top margin.
  const int first = verticalScrollBar()->value() + std::max(0, (area.top() - kMargin) / LineHeight);
  for (int line = first; line < LineCount() && RowTop(line) <= area.bottom(); ++line) {
    QTextLayout layout;
    LayOut(layout, line);
    QList<QTextLayout::FormatRange> selection;
    if (from != to && from.Line <= line && line <= to.Line) {
      const int length = static_cast<int>(layout.text().size());
      const int start = line == from.Line ? from.Column : 0;
      // A selection that goes on past the line's end takes its line break too.
      const int end = line == to.Line ? to.Column : length + 1;
      QTextLayout::FormatRange range;
      range.start = start;
      range.length = end - start;
      range.format.setBackground(palette().brush(QPalette::Highlight));
      range.format.setForeground(palette().brush(QPalette::HighlightedText));
      selection << range;
    }
    layout.draw(&painter, QPointF(left, RowTop(line)), selection);
  }
}

void TListingPane::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TListingPane::scrollContentsBy(int dx, int dy) {
  // The lines already painted move, below the top margin, which stays
  // blank; only the strip they uncover is painted.
  const QRect lines(0, kMargin, viewport()->width(), viewport()->height() - kMargin);
  // dx is in pixels but dy in lines: scrolling two 16-pixel lines down gives dy = -2 and moves the
  // picture up 32 pixels.
  viewport()->scroll(dx, dy * LineHeight, lines);
}

void TListingPane::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // Comes first, because the ranges set next are computed from the new line height and widest
    // line.
    Measure();
    UpdateScrollBars();
    viewport()->update();
  }
}

void TListingPane::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (Anchor != Cursor) viewport()->update();
}

void TListingPane::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (Anchor != Cursor) viewport()->update();
}

void TListingPane::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    Copy();
  } else if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else if (event == QKeySequence::MoveToStartOfDocument) {
    verticalScrollBar()->setValue(0);
  } else if (event == QKeySequence::MoveToEndOfDocument) {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  } else {
    // The base class handles the remaining scrolling keys, such as the arrows and Page Up.
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void TListingPane::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  Pointer = event->position().toPoint();
  const TSpot spot = SpotAt(Pointer);
  // With Shift the old anchor stays and the selection stretches to the click; without it both ends
  // meet, which clears the selection.
  Select(event->modifiers() & Qt::ShiftModifier ? Anchor : spot, spot);
  Selecting = true;
}

void TListingPane::mouseMoveEvent(QMouseEvent* event) {
  // Clear and ShowNewLines reset Selecting, so a drag under way when the lines are replaced
  // selects nothing more.
  if (!Selecting || !(event->buttons() & Qt::LeftButton)) return;
  Pointer = event->position().toPoint();
  Select(Anchor, SpotAt(Pointer));
  // Dragged past an edge, the view goes on scrolling that way.
  if (viewport()->rect().contains(Pointer))
    AutoScroll.stop();
  else if (!AutoScroll.isActive())
    AutoScroll.start(kAutoScrollMs, this);
}

void TListingPane::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Selecting) return;
  Selecting = false;
  AutoScroll.stop();
  OfferSelection();
}

void TListingPane::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || LineCount() == 0) return;
  // Asks for the character under the pointer, not the nearest gap; otherwise the right half of a
  // word's last letter would count as what follows it.
  const TSpot spot = SpotAt(event->position().toPoint(), true);
  const QString line = Line(spot.Line);
  if (line.isEmpty()) return;
  // The word under the pointer, as Unicode tells words: a number with its
  // decimal separator is one, the comma after it is not part of it.
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, line);
  // A click past the end gives a column equal to the length, so it is moved back onto the last
  // character.
  const int at = std::min(spot.Column, static_cast<int>(line.size()) - 1);
  words.setPosition(at);
  // In "ab cd" a click on d (column 4) goes back to 3, and the end is found at 5. A click on c is
  // already at a boundary, where stepping back would reach the space before the word.
  const int start = words.isAtBoundary() ? at : static_cast<int>(words.toPreviousBoundary());
  // The step back moved the finder, so the search for the end starts again from the clicked
  // character.
  words.setPosition(at);
  const int end = static_cast<int>(words.toNextBoundary());
  Select({spot.Line, start}, {spot.Line, end});
  OfferSelection();
}

void TListingPane::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("&Copy"), this, &TListingPane::Copy);
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(Anchor != Cursor);
  QAction* all = menu.addAction(tr("Select All"), this, &TListingPane::SelectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(LineCount() > 0);
  menu.exec(event->globalPos());
}

void TListingPane::timerEvent(QTimerEvent* event) {
  if (event->timerId() != AutoScroll.timerId()) return QAbstractScrollArea::timerEvent(event);
  const QRect view = viewport()->rect();
  QScrollBar* down = verticalScrollBar();
  QScrollBar* across = horizontalScrollBar();
  if (Pointer.y() < view.top()) down->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (Pointer.y() > view.bottom()) down->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  if (Pointer.x() < view.left()) across->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (Pointer.x() > view.right()) across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The mouse may be still, but after scrolling another line lies under it, so the selection's end
  // is worked out afresh.
  Select(Anchor, SpotAt(Pointer));
}

void TListingPane::LayOut(QTextLayout& layout, int line) const {
  layout.setText(Line(line));
  layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  // One line is enough because wrapping is off; SpotAt relies on this when it takes lineAt(0).
  layout.createLine();
  layout.endLayout();
}

TListingPane::TSpot TListingPane::SpotAt(QPoint point, bool onCharacter) const {
  if (LineCount() == 0) return {};
  // floor, since integer division rounds towards zero: at y = 2 with 16-pixel lines the row must
  // be -1, the line above the view, and not 0.
  const int row = static_cast<int>(std::floor(qreal(point.y() - kMargin) / LineHeight));
  const int line = verticalScrollBar()->value() + row;
  // Points above the first line give its start and points below the last give its end, so a drag
  // beyond the text takes it whole.
  if (line < 0) return {};
  if (line >= LineCount()) return {LineCount() - 1, static_cast<int>(Line(LineCount() - 1).size())};
  QTextLayout layout;
  LayOut(layout, line);
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  return {line, layout.lineAt(0).xToCursor(x, onCharacter ? QTextLine::CursorOnCharacter
                                                           : QTextLine::CursorBetweenCharacters)};
}

int TListingPane::RowTop(int line) const {
  return kMargin + (line - verticalScrollBar()->value()) * LineHeight;
}

// The lines that fit whole between the margins.
int TListingPane::FullRows() const {
  // At least one row even in a tiny viewport, so that the page step is not zero and the last line
  // can be scrolled to.
  return std::max(1, (viewport()->height() - 2 * kMargin - 1) / LineHeight);
}

void TListingPane::Measure() {
  const QFontMetricsF metrics(font());
  // Rounded up to whole pixels so that rows fall on integer positions, and at least 1 because
  // other methods divide by it.
  LineHeight = std::max(1, static_cast<int>(std::ceil(metrics.height())));
  WidestLine = 0;
  for (std::size_t i = 0; i < Lines.Count(); ++i)
    WidestLine = std::max(WidestLine, metrics.horizontalAdvance(FromUtf8(Lines.Line(i))));
}

// The scroll bars' ranges change quietly: the scroll area answers a range
// change by laying out both bars again (queued), which raises and repaints
// them, for every line that comes. That layout is needed only when a bar
// comes to be needed or not needed (an "as needed" policy), and then it is
// asked for here, by setting the policy the pane has.
void TListingPane::UpdateScrollBars() {
  const QScrollBar* down = verticalScrollBar();
  const QScrollBar* across = horizontalScrollBar();
  const bool downNeeded = down->maximum() > 0;
  const bool acrossNeeded = across->maximum() > 0;
  SetScrollRanges();
  // Compares whether each bar is needed before and after, that is, whether its maximum went from 0
  // to positive or back; a range that merely grows asks for no layout.
  if (isVisible() && (downNeeded != (down->maximum() > 0) || acrossNeeded != (across->maximum() > 0))) {
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
    SetScrollRanges();  // for the viewport's new size
  }
}

void TListingPane::SetScrollRanges() {
  const int rows = FullRows();
  const int width = viewport()->width();
  // The maximum is the top line of the last full view: 100 lines with 11 rows showing give 89.
  SetQuietRange(verticalScrollBar(), std::max(0, LineCount() - rows), rows);
  SetQuietRange(horizontalScrollBar(),
                std::max(0, static_cast<int>(WidestLine + 2 * kMargin) - width), width);
}

// A value beyond the new range comes back into it first, aloud: the scroll
// area scrolls the view by the change it is told of.
void TListingPane::SetQuietRange(QScrollBar* bar, int maximum, int pageStep) {
  if (bar->value() > maximum) bar->setValue(maximum);
  const QSignalBlocker quiet(bar);
  bar->setRange(0, maximum);
  bar->setPageStep(pageStep);
}

void TListingPane::Select(TSpot anchor, TSpot cursor) {
  // Mouse moves within one character end here without a repaint.
  if (anchor == Anchor && cursor == Cursor) return;
  Anchor = anchor;
  Cursor = cursor;
  viewport()->update();
}

// On X11 and Wayland a selection is offered to a middle click elsewhere.
void TListingPane::OfferSelection() const {
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard->supportsSelection() && Anchor != Cursor)
    clipboard->setText(SelectedText(), QClipboard::Selection);
}
