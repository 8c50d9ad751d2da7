#pragma once
// A one-line label that never asks its layout for room: text too long for
// the width it is given shows elided in the middle. text() is the whole text.

#include <QLabel>

class TElidingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TElidingLabel(QWidget* parent = nullptr);

  // The text as it is painted at the label's width.
  QString ShownText() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
