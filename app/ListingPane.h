#pragma once
// A read-only pane for a listing that grows line by line at its end: the
// Fire! page's firing and flight panes, which a long throw fills with
// hundreds of thousands of lines.
//
// A plain-text edit would do the job but for memory: its document keeps
// some 550 bytes of blocks, fragments and layout for every line beside the
// line's own text. This pane keeps the lines in a TLineStore and lays out
// only the lines it paints. It looks and answers as a read-only plain-text
// edit does: lines from the top left inside a 4-pixel margin, no wrapping,
// the vertical scroll bar counting lines and the horizontal one pixels,
// selection with the mouse (a double click takes a word), Copy and Select
// All by key and by the context menu.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <string_view>

#include "LineStore.h"

class QScrollBar;
class QTextLayout;

class TListingPane : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TListingPane(QWidget* parent = nullptr);

  // Adds a line at the end and brings it into view; sideways the view stays
  // where it was.
  void AppendLine(std::string_view utf8);
  void Clear();
  // Keeps the first count lines and shows the new end. The horizontal scroll
  // range stays as wide as the widest line ever held.
  void TruncateTo(int count);
  // Hands the lines over, leaving the pane cleared; and puts such lines
  // back in place of what it holds, showing their end.
  velmora::TLineStore TakeLines();
  void PutLines(velmora::TLineStore lines);
  // Selects the newest count lines whole; none for 0.
  void SelectNewest(int count);

  int LineCount() const;
  QString Line(int index) const;
  // The lines joined by '\n'.
  QString PlainText() const;
  // The line shown at point of the viewport, or the nearest one; -1 when
  // there is none.
  int LineAt(QPoint point) const;

  QString SelectedText() const;
  void SelectAll();
  // Puts the selection on the clipboard, if there is one.
  void Copy() const;

 signals:
  // After every AppendLine and Clear.
  void LinesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // A place between two characters: a line and a column (in UTF-16 units
  // of the line's text).
  struct TSpot {
    int Line = 0;
    int Column = 0;
    friend auto operator<=>(const TSpot&, const TSpot&) = default;
  };

  void LayOut(QTextLayout& layout, int line) const;
  TSpot SpotAt(QPoint point, bool onCharacter = false) const;
  int RowTop(int line) const;
  int FullRows() const;
  void Measure();
  void UpdateScrollBars();
  void ShowNewLines();
  void SetScrollRanges();
  static void SetQuietRange(QScrollBar* bar, int maximum, int pageStep);
  void Select(TSpot anchor, TSpot cursor);
  void OfferSelection() const;

  velmora::TLineStore Lines;
  qreal WidestLine = 0;
  int LineHeight = 1;
  TSpot Anchor, Cursor;  // the selection, when they differ
  bool Selecting = false;
  QPoint Pointer;  // where the mouse is while selecting
  QBasicTimer AutoScroll;
};
