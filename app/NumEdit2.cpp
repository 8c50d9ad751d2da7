#include "NumEdit2.h"

#include <QApplication>
#include <QKeyEvent>

#include "DecimalSeparator.h"
#include "FloatText.h"
#include "Prompts.h"

TFloatEdit::TFloatEdit(TFieldOwner owner)
    : QLineEdit(&owner.Widget), Beep(&QApplication::beep), Prompts(owner.Prompts) {}

TFloatEdit* TFloatEdit::CreateFromEdit(TFieldOwner owner, QLineEdit* edit) {
  auto* field = new TFloatEdit(owner);
  field->setText(edit->text());
  // Designed texts are written with '.', whatever the user's locale: read
  // with a ',' they would all be not-a-number, and the first catapult drawn
  // would be all zeros. Written back, they take the locale's form.
  const long double designed = velmora::ParseFloat(edit->text().toStdString(), '.').value_or(0);
  field->SetValue(designed);

  field->resize(edit->size());
  field->move(edit->pos());
  if (QWidget* parent = edit->parentWidget()) field->setParent(parent);
  field->setFont(edit->font());
  field->setPalette(edit->palette());
  field->setVisible(!edit->isHidden());
  edit->hide();

  connect(field, &QLineEdit::textChanged, field, &TFloatEdit::Changed);
  return field;
}

long double TFloatEdit::Value() const {
  const QString shown = text();
  if (const auto value = velmora::ReadFieldText(shown.toStdString(), DecimalSeparator()))
    return *value;
  Prompts.ShowMessage(QStringLiteral("EConvertError\r'") + shown +
                      QStringLiteral("' is not a valid floating point value"));
  return 0;
}

void TFloatEdit::SetValue(long double value) {
  const QString written = QString::fromStdString(velmora::FormatFloat(value, DecimalSeparator()));
  if (written == text()) return;
  setText(written);
  // A long number shows its leading digits, not the end of its text.
  setCursorPosition(0);
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
  if (Accepts(*event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  Beep();
}

bool TFloatEdit::Accepts(const QKeyEvent& event) const {
  const QString typed = event.text();
  // Keys that type nothing (arrows, Home), control characters (backspace,
  // enter, escape, and DEL, which the Delete key brings) and Ctrl shortcuts
  // (copy, paste, undo) are not characters of a number: they always pass.
  if (typed.isEmpty() || event.modifiers().testFlag(Qt::ControlModifier)) return true;
  const QChar separator = QLatin1Char(DecimalSeparator());
  for (const QChar c : typed) {
    const bool control = c.unicode() < 32 || c.unicode() == 127;
    const bool numeric = c == u'+' || c == u'-' || (c >= u'0' && c <= u'9');
    // A second separator is refused even when the selection holds the
    // first and typing would replace it.
    const bool firstSeparator = c == separator && !text().contains(separator);
    if (!control && !numeric && !firstSeparator) return false;
  }
  return true;
}
