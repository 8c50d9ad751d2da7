#pragma once
// An integer field with up and down buttons that takes whatever is typed and
// settles it when the field is left (or Return is pressed): text that is no
// integer becomes 1, an integer beyond the range the nearer bound. A value
// set by the program is brought into the range as well.
//
// Either end of the range shows whole in the field's box: where the box is
// too narrow for it beside the up and down buttons, the buttons go (the
// keys and the wheel still step), and where that is not enough either, the
// text gets smaller. The box itself keeps its place and size.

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
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  int Settled(const QString& text) const;
  // Buttons and text size such that the range's ends show whole.
  void FitText();
  bool RangeFits() const;

  bool Fitting = false;
};
