/*
 * Checks how TFloatEdit, a number entry field, is made from a designed QLineEdit and then read,
 * written and typed into. The designed text is parsed with a point whatever the locale, while
 * later reads and writes use the default locale's separator. Typed characters are filtered one at
 * a time and a refusal beeps, but text that is set or pasted goes in unchecked, so it is the read
 * that turns a bad text into 0 and reports it. The fixture gathers both signals: beeps in a
 * counter, messages in the scripted prompts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>

#include "DecimalSeparator.h"
#include "DefaultLocale.h"
#include "NumEdit2.h"
#include "QtPrinting.h"
#include "ScriptedPrompts.h"

namespace {

using Kind = ScriptedPrompts::Kind;

const QRect kDesignedPlace(168, 28, 57, 21);

// A designed edit field on a page of an owner window, and the entry field
// made from it.
class FloatEditTest : public ::testing::Test {
 protected:
  // Can be called repeatedly in one test. The reset deletes the previous designed edit, while the
  // fields made earlier stay on Page as its children until the fixture goes.
  TFloatEdit* Create(const QString& designedText) {
    auto* designed = new QLineEdit(&Page);
    designed->setGeometry(kDesignedPlace);
    designed->setText(designedText);
    Designed.reset(designed);
    TFloatEdit* field = TFloatEdit::CreateFromEdit({Owner, Prompts}, designed);
    // Hooked up after creation, so Beeps counts only what happens to the finished field. It is not
    // reset between calls; tests that loop set it to 0 themselves.
    field->Beep = [this] { ++Beeps; };
    return field;
  }

  // The order of these members matters, as they are destroyed from the last to the first. Designed
  // deletes its edit while Page still stands, which takes it off Page's children and avoids a
  // second delete. Page likewise goes before Owner, which would otherwise try to delete a child
  // that is not on the heap.
  ScriptedPrompts Prompts;
  QWidget Owner;
  QWidget Page{&Owner};
  std::unique_ptr<QLineEdit> Designed;
  int Beeps = 0;
};

TEST(DecimalSeparator, FollowsTheDefaultLocale) {
  {
    DefaultLocale comma(CommaLocale());
    EXPECT_EQ(DecimalSeparator(), ',');
  }
  {
    DefaultLocale point(PointLocale());
    EXPECT_EQ(DecimalSeparator(), '.');
  }
  // Egyptian Arabic separates with U+066B, which the number rules cannot use.
  const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
  // Without this the last check could pass merely because the locale's own separator was a point,
  // and the fallback would go untested.
  ASSERT_NE(arabic.decimalPoint(), QStringLiteral("."));
  DefaultLocale other(arabic);
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(FloatEditTest, CreationShowsTheDesignedTextAsANumber) {
  struct Case {
    const char* designed;
    const char* shown;
  };
  const Case cases[] = {{"0.0", "0"},   {"100.0", "100"}, {"-1.0", "-1"}, {"2.5", "2.5"},
                        {"9.806", "9.806"}, {"0.05", "0.05"}, {"abc", "0"}, {"", "0"}};
  for (const Case& c : cases) {
    TFloatEdit* field = Create(QString::fromUtf8(c.designed));
    EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.designed;
  }
  // "abc" becomes 0 silently at creation, whereas the same text met by a later read is reported.
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(FloatEditTest, CreationReadsDesignedTextsWithAPointUnderACommaLocale) {
  DefaultLocale comma(CommaLocale());
  struct Case {
    const char* designed;
    const char* shown;
    long double value;
  };
  const Case cases[] = {
      {"2.5", "2,5", 2.5L}, {"9.806", "9,806", 9.806L}, {"0.0", "0", 0}, {"abc", "0", 0}};
  for (const Case& c : cases) {
    TFloatEdit* field = Create(QString::fromUtf8(c.designed));
    EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.designed;
    // The comparison is exact, so 9.806 must survive being shown as "9,806" and parsed back to the
    // very long double the literal gives.
    EXPECT_EQ(field->Value(), c.value) << c.designed;
  }
  EXPECT_TRUE(Prompts.Shown().empty());
}

TEST_F(FloatEditTest, CreationTakesThePlaceOfTheDesignedField) {
  QFont font = Page.font();
  font.setPixelSize(17);
  QPalette palette;
  palette.setColor(QPalette::Base, Qt::yellow);
  auto* designed = new QLineEdit(&Page);
  designed->setGeometry(kDesignedPlace);
  designed->setText(QStringLiteral("0.0"));
  designed->setFont(font);
  designed->setPalette(palette);
  Designed.reset(designed);
  // Shown before the field is made: isVisible needs visible ancestors, and Qt keeps a child added
  // to a visible parent hidden until it is shown itself.
  Owner.show();

  TFloatEdit* field = TFloatEdit::CreateFromEdit({Owner, Prompts}, designed);
  EXPECT_EQ(field->parentWidget(), &Page);
  EXPECT_EQ(field->geometry(), kDesignedPlace);
  EXPECT_EQ(field->font().pixelSize(), 17);
  EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_TRUE(field->isVisible());
  EXPECT_TRUE(designed->isHidden());

  // The change event is handed over last, and from then on every change of
  // the text raises it.
  QSignalSpy changed(field, &TFloatEdit::Changed);
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClick(field, '5');
  EXPECT_EQ(field->text(), QStringLiteral("05"));
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(FloatEditTest, ReadingTheText) {
  struct Case {
    const char* text;
    long double value;
    bool reported;
  };
  // An empty text, a lone "-" and a lone "." count as unfinished entries and read as 0 without a
  // message, but a lone "+" is reported. An exponent mark with no digits is ignored, so "1E" reads
  // as 1, and outer spaces are skipped. "2,5" fails because this test relies on a default locale
  // with a point.
  const Case cases[] = {
      {"", 0, false},     {"-", 0, false},    {".", 0, false},      {"+", 0, true},
      {"1E", 1, false},   {"1-2", 0, true},   {" 2.5 ", 2.5L, false}, {"-0.125", -0.125L, false},
      {"1e3", 1000, false}, {"abc", 0, true}, {"2,5", 0, true},     {"1.5.2", 0, true},
  };
  TFloatEdit* field = Create(QStringLiteral("0"));
  for (const Case& c : cases) {
    Prompts.Clear();
    field->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(field->Value(), c.value) << c.text;
    EXPECT_EQ(Prompts.Texts(Kind::Message).size(), c.reported ? 1 : 0) << c.text;
    EXPECT_EQ(field->text(), QString::fromUtf8(c.text)) << "a read leaves the text as it is";
  }
}

// The result of a failed read is not remembered, so two reads of "12a" give two identical
// messages.
TEST_F(FloatEditTest, ANumberThatIsNotOneIsReportedOnEveryRead) {
  TFloatEdit* field = Create(QStringLiteral("0"));
  field->setText(QStringLiteral("12a"));
  EXPECT_EQ(field->Value(), 0);
  EXPECT_EQ(field->Value(), 0);
  const QString expected = QStringLiteral("EConvertError\r'12a' is not a valid floating point value");
  EXPECT_EQ(Prompts.Texts(Kind::Message), QStringList({expected, expected}));
}

TEST_F(FloatEditTest, ReadingUnderACommaLocale) {
  DefaultLocale comma(CommaLocale());
  TFloatEdit* field = Create(QStringLiteral("0"));
  field->setText(QStringLiteral("2,5"));
  EXPECT_EQ(field->Value(), 2.5L);
  field->setText(QStringLiteral(","));
  EXPECT_EQ(field->Value(), 0);
  EXPECT_TRUE(Prompts.Shown().empty());
  field->setText(QStringLiteral("2.5"));
  EXPECT_EQ(field->Value(), 0);
  EXPECT_EQ(Prompts.Texts(Kind::Message),
            QStringList{QStringLiteral("EConvertError\r'2.5' is not a valid floating point value")});
}

TEST_F(FloatEditTest, WritingAValue) {
  struct Case {
    long double value;
    const char* point;
    const char* comma;
  };
  // Values are rounded to 15 significant digits, as 2/3 shows with its final 7. The exponent form
  // begins at 1E15 on the large side, where 123456789012345 is still written out, and on the small
  // side between 0.0001 and 1E-5.
  const Case cases[] = {
      {0.05L, "0.05", "0,05"},
      {100, "100", "100"},
      {-2.5L, "-2.5", "-2,5"},
      {1e-4L, "0.0001", "0,0001"},
      {1e-5L, "1E-5", "1E-5"},
      {1.5e-7L, "1.5E-7", "1,5E-7"},
      {1e15L, "1E15", "1E15"},
      {123456789012345.0L, "123456789012345", "123456789012345"},
      {2.0L / 3.0L, "0.666666666666667", "0,666666666666667"},
  };
  TFloatEdit* field = Create(QStringLiteral("0"));
  for (const Case& c : cases) {
    field->SetValue(c.value);
    EXPECT_EQ(field->text(), QString::fromUtf8(c.point));
  }
  // The field was made under the earlier locale, so this also shows that the separator is looked
  // up at each write and not kept from creation.
  DefaultLocale comma(CommaLocale());
  for (const Case& c : cases) {
    field->SetValue(c.value);
    EXPECT_EQ(field->text(), QString::fromUtf8(c.comma));
  }
}

TEST_F(FloatEditTest, WritingRaisesTheChangeEventOnlyWhenTheTextChanges) {
  TFloatEdit* field = Create(QStringLiteral("2.5"));
  QSignalSpy changed(field, &TFloatEdit::Changed);
  field->SetValue(2.5L);
  EXPECT_EQ(changed.count(), 0);
  // Beyond the 15th significant digit the text stays the same.
  field->SetValue(2.5L + 1e-16L);
  EXPECT_EQ(changed.count(), 0);
  field->SetValue(3);
  EXPECT_EQ(field->text(), QStringLiteral("3"));
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(FloatEditTest, AWrittenValueShowsItsLeadingDigits) {
  TFloatEdit* field = Create(QStringLiteral("9.806"));
  field->SetValue(9.806L / 3.2808L);
  EXPECT_EQ(field->text(), QStringLiteral("2.98890514508656"));
  // Setting a QLineEdit's text leaves the cursor at the end, which would scroll a long number's
  // leading digits out of a narrow field.
  EXPECT_EQ(field->cursorPosition(), 0);
}

struct KeyCase {
  char typed;
  bool withPoint;  // passes when "." is the separator
  bool withComma;  // passes when "," is the separator
};

// Each key is typed into an empty field. "E" and "e" are refused here although a read accepts
// "1e3" and a write can produce "1E-5".
const KeyCase kKeyCases[] = {
    {'0', true, true},  {'5', true, true},   {'9', true, true},   {'+', true, true},
    {'-', true, true},  {'.', true, false},  {',', false, true},  {'a', false, false},
    {'E', false, false}, {'e', false, false}, {' ', false, false}, {'/', false, false},
    {'x', false, false},
};

TEST_F(FloatEditTest, TypedCharactersPassOnlyWhenANumberIsMadeOfThem) {
  for (const bool comma : {false, true}) {
    DefaultLocale locale(comma ? CommaLocale() : PointLocale());
    TFloatEdit* field = Create(QString());
    QSignalSpy changed(field, &TFloatEdit::Changed);
    for (const KeyCase& c : kKeyCases) {
      const bool passes = comma ? c.withComma : c.withPoint;
      // Emptied before the spy is cleared, because emptying the text is itself a change and would
      // be counted with the key's. It is needed the first time too, as an empty designed text
      // shows as "0".
      field->clear();
      changed.clear();
      Beeps = 0;
      QTest::keyClick(field, c.typed);
      EXPECT_EQ(field->text(), passes ? QString(QLatin1Char(c.typed)) : QString())
          << "'" << c.typed << "' comma " << comma;
      EXPECT_EQ(Beeps, passes ? 0 : 1) << "'" << c.typed << "' comma " << comma;
      EXPECT_EQ(changed.count(), passes ? 1 : 0) << "'" << c.typed << "' comma " << comma;
    }
  }
}

// The filter judges the character and not the number it would make, so the mistake surfaces only
// when the value is read.
TEST_F(FloatEditTest, SignsPassAnywhereSoOneMinusTwoCanBeTyped) {
  TFloatEdit* field = Create(QString());
  field->clear();
  QTest::keyClicks(field, QStringLiteral("1-2"));
  EXPECT_EQ(field->text(), QStringLiteral("1-2"));
  EXPECT_EQ(Beeps, 0);
  EXPECT_EQ(field->Value(), 0);
  EXPECT_EQ(Prompts.Texts(Kind::Message).size(), 1);
}

TEST_F(FloatEditTest, ASecondSeparatorIsRefusedWhateverIsSelected) {
  for (const bool comma : {false, true}) {
    DefaultLocale locale(comma ? CommaLocale() : PointLocale());
    const QString separator = comma ? QStringLiteral(",") : QStringLiteral(".");
    const QString shown = QStringLiteral("1") + separator + QStringLiteral("5");
    TFloatEdit* field = Create(QStringLiteral("1.5"));
    ASSERT_EQ(field->text(), shown);
    Beeps = 0;

    QTest::keyClick(field, separator.at(0).toLatin1());
    EXPECT_EQ(field->text(), shown);
    EXPECT_EQ(Beeps, 1);

    // With everything selected the new separator would be the only one, yet it is refused, since
    // the check looks at the whole text and disregards the selection.
    field->selectAll();
    QTest::keyClick(field, separator.at(0).toLatin1());
    EXPECT_EQ(field->text(), shown) << "typing would have replaced the selection";
    EXPECT_EQ(Beeps, 2);

    // The refused key left the selection in place, so the digit replaces the whole text.
    QTest::keyClick(field, '7');
    EXPECT_EQ(field->text(), QStringLiteral("7"));
    EXPECT_EQ(Beeps, 2);
  }
}

TEST_F(FloatEditTest, EditingKeysAndShortcutsPass) {
  TFloatEdit* field = Create(QStringLiteral("12.5"));
  // Behind the last character of "12.5", so Backspace takes the 5. Home and Delete then take the
  // 1, leaving "2.".
  field->setCursorPosition(4);
  QTest::keyClick(field, Qt::Key_Backspace);
  EXPECT_EQ(field->text(), QStringLiteral("12."));
  QTest::keyClick(field, Qt::Key_Home);
  QTest::keyClick(field, Qt::Key_Delete);
  EXPECT_EQ(field->text(), QStringLiteral("2."));
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(field->selectedText(), QStringLiteral("2."));
  EXPECT_EQ(Beeps, 0);
}

// The filter acts on typed keys and not on the resulting text, so a read has to cope with
// characters that could never be typed.
TEST_F(FloatEditTest, PastedTextIsNotFiltered) {
  TFloatEdit* field = Create(QStringLiteral("1"));
  QApplication::clipboard()->setText(QStringLiteral("x 2"));
  field->setCursorPosition(1);
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QStringLiteral("1x 2"));
  EXPECT_EQ(Beeps, 0);
}

}  // namespace
