#include "SpinEdit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <algorithm>
#include <limits>

namespace {

// Below this a number is hard to read at all.
constexpr int kSmallestTextPixels = 7;

// The pixels a line edit keeps clear on either side of its text.
constexpr int kLineEditSideMargin = 2;

}  // namespace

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

void TSpinEdit::showEvent(QShowEvent* event) {
  // By now the range and the style sheet's font are the field's own.
  FitText();
  QSpinBox::showEvent(event);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QSpinBox::resizeEvent(event);
  FitText();
}

void TSpinEdit::changeEvent(QEvent* event) {
  QSpinBox::changeEvent(event);
  const bool restyled =
      event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
  if (restyled && !Fitting) FitText();
}

bool TSpinEdit::RangeFits() const {
  const QLineEdit* edit = lineEdit();
  const QFontMetrics metrics(edit->font());
  const int widest = std::max(metrics.horizontalAdvance(textFromValue(minimum())),
                              metrics.horizontalAdvance(textFromValue(maximum())));
  const QMargins margins = edit->textMargins();
  const int room = edit->contentsRect().width() - margins.left() - margins.right() -
                   2 * kLineEditSideMargin;
  return widest <= room;
}

void TSpinEdit::FitText() {
  if (Fitting) return;
  Fitting = true;
  // From the field as designed: the buttons and the inherited font. The
  // line edit would keep the font a style sheet gave it.
  if (!styleSheet().isEmpty()) {
    setStyleSheet(QString());
    lineEdit()->setFont(QFont());
  }
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  if (!RangeFits()) setButtonSymbols(QAbstractSpinBox::NoButtons);
  // A style sheet of the field's own, so that it outweighs the window's
  // for the field and its line edit alike.
  for (int pixels = QFontInfo(lineEdit()->font()).pixelSize() - 1;
       !RangeFits() && pixels >= kSmallestTextPixels; --pixels)
    setStyleSheet(QStringLiteral("* { font-size: %1px; }").arg(pixels));
  Fitting = false;
}
