// The panes of the Fire! page: lines kept exactly as they came, however many
// and however long, and read back with the mouse and the keyboard as from a
// read-only text pane: a dragged or double-clicked selection, Select All,
// Copy.
#include "ListingPane.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "LineStore.h"

namespace {

// Lines of lengths that meet the store's 64 KiB blocks every way: ending
// just before a block's end, exactly at it, empty lines there, a line longer
// than a block.
std::vector<std::string> AwkwardLines() {
  std::vector<std::string> lines;
  const std::size_t block = std::size_t{1} << 16;
  for (const std::size_t length :
       {block - 1, std::size_t{0}, std::size_t{0}, std::size_t{1}, block - 2, std::size_t{1},
        std::size_t{0}, block, std::size_t{3}, 3 * block + 5, std::size_t{0}, block - 1})
    lines.push_back(std::string(length, static_cast<char>('a' + lines.size())));
  for (int i = 0; i < 5000; ++i)  // many short lines over several blocks
    lines.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.'));
  return lines;
}

TEST(LineStore, KeepsEveryLineAsItCame) {
  const std::vector<std::string> lines = AwkwardLines();
  velmora::TLineStore store;
  for (int pass = 0; pass < 2; ++pass) {  // and again after a Clear
    for (const std::string& line : lines) store.Append(line);
    ASSERT_EQ(store.Count(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
      ASSERT_EQ(store.Line(i), lines[i]) << "line " << i << " of pass " << pass;
    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
  }
}

class ListingPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pane.resize(300, 120);
    Pane.show();
    for (const char* line : kLines) Pane.AppendLine(line);
    QCoreApplication::processEvents();
  }

  // Where the text of column column of line line is on the viewport, with
  // the view at its top.
  QPoint At(int line, int column) const {
    const QFontMetrics metrics(Pane.font());
    const QString text = Pane.Line(line);
    const int x = 4 + metrics.horizontalAdvance(text.left(column));
    return {x, 4 + line * metrics.height() + metrics.height() / 2};
  }

  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, Pane.viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(Pane.viewport(), &event);
  }

  static constexpr const char* kLines[] = {
      "0.050     1.348      54.132",
      "0.100     5.454     110.719",
      "( -1.29,  1.53)   (  0.00,  1.53)",
      "",
      "Projectile fired at 40.0 degrees",
  };
  TListingPane Pane;
};

TEST_F(ListingPaneTest, ADraggedSelectionIsCopiedAsShown) {
  Pane.verticalScrollBar()->setValue(0);
  QCoreApplication::processEvents();
  Mouse(QEvent::MouseButtonPress, At(0, 10), Qt::LeftButton);
  Mouse(QEvent::MouseMove, At(2, 5), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, At(2, 5), Qt::NoButton);
  const QString expected = QStringLiteral("1.348      54.132\n0.100     5.454     110.719\n( -1.");
  EXPECT_EQ(Pane.SelectedText(), expected);

  QApplication::clipboard()->clear();
  QTest::keyClick(&Pane, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), expected);
  // Dragged backwards, the same text.
  Mouse(QEvent::MouseButtonPress, At(2, 5), Qt::LeftButton);
  Mouse(QEvent::MouseMove, At(0, 10), Qt::LeftButton);
  EXPECT_EQ(Pane.SelectedText(), expected);
}

TEST_F(ListingPaneTest, SelectAllCopiesEveryLine) {
  QApplication::clipboard()->clear();
  QTest::keyClick(&Pane, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&Pane, Qt::Key_C, Qt::ControlModifier);
  QStringList lines;
  for (const char* line : kLines) lines << QString::fromLatin1(line);
  EXPECT_EQ(QApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));
  EXPECT_EQ(Pane.PlainText(), lines.join(QLatin1Char('\n')));
}

TEST_F(ListingPaneTest, ADoubleClickTakesTheNumberUnderThePointer) {
  Pane.verticalScrollBar()->setValue(0);
  QCoreApplication::processEvents();
  struct Case {
    int line, column;
    const char* word;
  };
  const Case cases[] = {{0, 11, "1.348"}, {2, 4, "1.29"}, {1, 24, "110.719"}, {4, 3, "Projectile"}};
  for (const Case& c : cases) {
    const QPoint at = At(c.line, c.column) + QPoint(2, 0);  // inside the character
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    EXPECT_EQ(Pane.SelectedText(), QString::fromLatin1(c.word)) << c.word;
  }
}

// A selection dragged below the pane goes on down the listing, and copies
// lines that were never shown.
TEST_F(ListingPaneTest, ASelectionDraggedPastTheEdgeScrollsOn) {
  Pane.Clear();
  for (int i = 0; i < 200; ++i) Pane.AppendLine("line " + std::to_string(i));
  Pane.verticalScrollBar()->setValue(0);
  QCoreApplication::processEvents();
  Mouse(QEvent::MouseButtonPress, At(0, 0), Qt::LeftButton);
  const QPoint below(10, Pane.viewport()->height() + 20);
  Mouse(QEvent::MouseMove, below, Qt::LeftButton);
  QElapsedTimer waited;
  waited.start();
  while (Pane.verticalScrollBar()->value() < 20 && waited.elapsed() < 10000)
    QTest::qWait(20);
  Mouse(QEvent::MouseButtonRelease, below, Qt::NoButton);
  const int shownFirst = Pane.verticalScrollBar()->value();
  ASSERT_GE(shownFirst, 20);
  const QStringList selected = Pane.SelectedText().split(QLatin1Char('\n'));
  EXPECT_EQ(selected.first(), QStringLiteral("line 0"));
  // To the line under the pointer, below the view's last one.
  EXPECT_EQ(selected.size() - 1, Pane.LineAt(below));
  EXPECT_GT(selected.size(), shownFirst + 1);
}

// A line comes into view as it is added; the view keeps its sideways place;
// a cleared pane is empty, says so, and scrolls nowhere.
TEST_F(ListingPaneTest, TheNewestLineComesIntoViewAndClearEmptiesThePane) {
  Pane.Clear();
  const QSignalSpy changes(&Pane, &TListingPane::LinesChanged);
  for (int i = 0; i < 50; ++i) Pane.AppendLine(std::string(60, 'x') + std::to_string(i));
  EXPECT_EQ(changes.count(), 50);
  QScrollBar* down = Pane.verticalScrollBar();
  QScrollBar* across = Pane.horizontalScrollBar();
  EXPECT_EQ(down->value(), down->maximum());
  EXPECT_GT(down->maximum(), 0);
  EXPECT_EQ(Pane.LineAt(QPoint(1, Pane.viewport()->height() - 2)), 49);
  ASSERT_GT(across->maximum(), 0);
  across->setValue(across->maximum() / 2);
  Pane.AppendLine("another");
  EXPECT_EQ(across->value(), across->maximum() / 2);

  Pane.SelectAll();
  Pane.Clear();
  EXPECT_EQ(Pane.LineCount(), 0);
  EXPECT_EQ(Pane.LineAt(QPoint(1, 1)), -1);
  EXPECT_EQ(Pane.SelectedText(), QString());
  EXPECT_EQ(down->maximum(), 0);
  EXPECT_EQ(across->maximum(), 0);
  EXPECT_EQ(changes.count(), 52);
}

}  // namespace
