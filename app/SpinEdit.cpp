#include "SpinEdit.h"

#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent) {}

int TSpinEdit::Value() {
  interpretText();
  return value();
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const {
  // Anything may be typed; what is not yet a value in range waits for the
  // field to be left, where fixup settles it.
  return QSpinBox::validate(input, pos) == QValidator::Acceptable ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}

void TSpinEdit::fixup(QString& input) const { input = textFromValue(Settled(input)); }

int TSpinEdit::Settled(const QString& text) const {
  const QString digits = text.trimmed();
  bool isInteger = !digits.isEmpty();
  for (qsizetype i = 0; i < digits.size() && isInteger; ++i)
    isInteger = (digits[i] >= u'0' && digits[i] <= u'9') || (i == 0 && (digits[i] == u'-' || digits[i] == u'+'));
  if (!isInteger || digits == u"-" || digits == u"+") return 1;
  // However many digits were typed, only the bound they pass counts.
  bool fits = false;
  const long long typed = digits.toLongLong(&fits);
  if (!fits) return digits.startsWith(u'-') ? minimum() : maximum();
  if (typed < minimum()) return minimum();
  if (typed > maximum()) return maximum();
  return static_cast<int>(typed);
}
