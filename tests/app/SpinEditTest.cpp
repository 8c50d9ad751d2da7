// The spin fields: typed text is settled when the field is left or Return is
// pressed, never refused on the way.
#include "SpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include "ScriptedPrompts.h"
#include "TForm1.h"

namespace {

enum class Leave { FocusOut, Return, Read };

void Settle(TSpinEdit& spin, Leave how) {
  switch (how) {
    case Leave::FocusOut: {
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(&spin, &out);
      break;
    }
    case Leave::Return:
      QTest::keyClick(&spin, Qt::Key_Return);
      break;
    case Leave::Read:
      break;  // Value() settles the text itself
  }
}

TEST(SpinEdit, TypedTextIsSettledWhenTheFieldIsLeft) {
  struct Case {
    const char* typed;
    int maximum;
    int expected;
  };
  const Case cases[] = {
      {"5000", 100, 100},  {"5000", 1000, 1000}, {"42", 100, 42},
      {" 42 ", 100, 42},   {"+5", 100, 5},       {"0", 100, 1},
      {"-7", 100, 1},      {"abc", 100, 1},      {"", 100, 1},
      {"1e3", 100, 1},     {"4.5", 100, 1},      {"-", 100, 1},
      {"99999999999999999999", 100, 100},        {"-99999999999999999999", 100, 1},
  };
  for (const Leave how : {Leave::FocusOut, Leave::Return, Leave::Read}) {
    for (const Case& c : cases) {
      TSpinEdit spin;
      spin.setRange(1, c.maximum);
      spin.setValue(50);
      spin.selectAll();
      QTest::keyClick(&spin, Qt::Key_Delete);
      QTest::keyClicks(&spin, QString::fromLatin1(c.typed));
      Settle(spin, how);
      EXPECT_EQ(spin.Value(), c.expected) << '"' << c.typed << "\" " << static_cast<int>(how);
      EXPECT_EQ(spin.text(), QString::number(c.expected)) << c.typed;
    }
  }
}

TEST(SpinEdit, TypingIsNeverRefused) {
  TSpinEdit spin;
  spin.setRange(1, 100);
  spin.selectAll();
  QTest::keyClicks(&spin, QStringLiteral("5000"));
  EXPECT_EQ(spin.text(), QStringLiteral("5000"));
}

TEST(SpinEdit, ProgramValuesAndStepsStayInRange) {
  TSpinEdit spin;
  spin.setRange(1, 100);
  spin.setValue(5000);
  EXPECT_EQ(spin.value(), 100);
  spin.setValue(-3);
  EXPECT_EQ(spin.value(), 1);

  spin.setValue(50);
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.value(), 51);
  QTest::keyClick(&spin, Qt::Key_Down);
  QTest::keyClick(&spin, Qt::Key_Down);
  EXPECT_EQ(spin.value(), 49);

  // A step from typed text starts from what the text settles to.
  spin.selectAll();
  QTest::keyClicks(&spin, QStringLiteral("5000"));
  QTest::keyClick(&spin, Qt::Key_Up);
  EXPECT_EQ(spin.value(), 100);
  spin.selectAll();
  QTest::keyClicks(&spin, QStringLiteral("abc"));
  QTest::keyClick(&spin, Qt::Key_Down);
  EXPECT_EQ(spin.value(), 1);
}

// The width the field's line edit paints text in: its contents less its
// text margins and the two pixels it keeps clear on either side.
int TextRoom(const QLineEdit& edit) {
  const QMargins margins = edit.textMargins();
  return edit.contentsRect().width() - margins.left() - margins.right() - 2 * 2;
}

// Every spin of the window, at either end of its range, shows its whole
// value in the box it was designed with; the box does not move or grow.
TEST(SpinEdit, EveryWindowSpinShowsItsWholeValueInItsBox) {
  ScriptedPrompts prompts;
  TForm1 form(prompts);
  form.show();
  QCoreApplication::processEvents();
  struct Case {
    TSpinEdit* TForm1::*spin;
    QRect place;
  };
  const Case cases[] = {
      {&TForm1::Maxsecs, {136, 35, 40, 22}},   {&TForm1::ReturnSPS, {136, 63, 57, 22}},
      {&TForm1::CalcSPRet, {136, 91, 57, 22}}, {&TForm1::Maxsecs2, {224, 35, 48, 22}},
      {&TForm1::ReturnSPS2, {216, 63, 56, 22}}, {&TForm1::CalcSPRet2, {216, 91, 56, 22}},
  };
  for (const Case& c : cases) {
    TSpinEdit& spin = *(form.*c.spin);
    const std::string name = spin.objectName().toStdString();
    auto* edit = spin.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr) << name;
    for (const int value : {spin.maximum(), spin.minimum()}) {
      spin.setValue(value);
      QCoreApplication::processEvents();
      ASSERT_EQ(edit->text(), QString::number(value)) << name;
      EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), TextRoom(*edit))
          << name << " at " << value;
      EXPECT_TRUE(spin.geometry().contains(edit->geometry().translated(spin.pos()))) << name;
    }
    EXPECT_EQ(spin.geometry(), c.place) << name;
  }
  // What the form's style sheet asks for is kept where it fits: the text
  // is no smaller than it must be.
  EXPECT_EQ(form.ReturnSPS->findChild<QLineEdit*>()->font().pixelSize(), 11);
  EXPECT_EQ(form.ReturnSPS->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
}

// A field of any width and range: the buttons go first, then the text gets
// smaller, and a field that has room again gets its buttons back.
TEST(SpinEdit, ARangeTooWideForItsBoxStillShowsWhole) {
  struct Case {
    int width;
    int maximum;
    bool buttons;  // whether the buttons can stay
    bool smaller;  // whether the text must get smaller as well
  };
  const Case cases[] = {
      {80, 1000, true, false},
      {40, 100, false, false},
      {30, 1000, false, true},
      {44, 100000, false, true},
  };
  for (const Case& c : cases) {
    TSpinEdit spin;
    spin.setRange(1, c.maximum);
    spin.setGeometry(0, 0, c.width, 22);
    spin.show();
    QCoreApplication::processEvents();
    auto* edit = spin.findChild<QLineEdit*>();
    const int designedPixels = QFontInfo(QApplication::font(&spin)).pixelSize();
    for (const int value : {c.maximum, 1}) {
      spin.setValue(value);
      EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), TextRoom(*edit))
          << c.width << " " << value;
    }
    EXPECT_EQ(spin.buttonSymbols() == QAbstractSpinBox::UpDownArrows, c.buttons) << c.width;
    EXPECT_EQ(QFontInfo(edit->font()).pixelSize() < designedPixels, c.smaller) << c.width;
    EXPECT_EQ(spin.size(), QSize(c.width, 22));
    spin.resize(200, 22);
    EXPECT_EQ(spin.buttonSymbols(), QAbstractSpinBox::UpDownArrows) << c.width;
    EXPECT_EQ(QFontInfo(edit->font()).pixelSize(), designedPixels) << c.width;
  }
}

}  // namespace
