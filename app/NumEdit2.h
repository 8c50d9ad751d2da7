#pragma once
// TFloatEdit: a one-line edit field that holds one floating-point number. The
// number exists only as the field's text; Value reads and writes it by the
// entry-field number rules, with the locale's decimal separator.

#include <QLineEdit>
#include <functional>

class IPrompts;
class QKeyEvent;

// Who owns an entry field: the widget that destroys it with itself, and the
// prompts through which it reports a text that is not a number.
struct TFieldOwner {
  QWidget& Widget;
  IPrompts& Prompts;
};

class TFloatEdit : public QLineEdit {
  Q_OBJECT

 public:
  // A field in the place of the designed field edit: its text, place, parent,
  // font and colour; the designed field is hidden, and the caller destroys it.
  static TFloatEdit* CreateFromEdit(TFieldOwner owner, QLineEdit* edit);

  // The number in the text; an empty text and "-" read 0. A text that is not
  // a number is reported through the owner's prompts each time, and reads 0.
  long double Value() const;
  // Writes the number with 15 significant digits. Only a text that differs
  // from the shown one is written, and only then is Changed raised.
  void SetValue(long double value);

  // The warning sound for a swallowed character.
  std::function<void()> Beep;

 signals:
  // The text changed, by the user or by the program. Creation hands the
  // field this event last, so the texts it sets itself raise nothing.
  void Changed();

 protected:
  // Lets through only what a number is made of.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  explicit TFloatEdit(TFieldOwner owner);
  bool Accepts(const QKeyEvent& event) const;

  IPrompts& Prompts;
};
