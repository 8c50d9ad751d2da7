// The spin fields: typed text is settled when the field is left or Return is
// pressed, never refused on the way.
#include "SpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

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

}  // namespace
