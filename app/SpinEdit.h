#pragma once
// An integer field with up and down buttons that takes whatever is typed and
// settles it when the field is left (or Return is pressed): text that is no
// integer becomes 1, an integer beyond the range the nearer bound. A value
// set by the program is brought into the range as well.

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  // The value the text stands for, settled first as if the field were left.
  int Value();

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  int Settled(const QString& text) const;
};
