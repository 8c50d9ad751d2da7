#pragma once
// The Fire! page's readout of the last whole throw: its summary's lines in
// two columns, each with what it means as its tooltip, then its notes
// across both, and a sign when the answer is not yet steady. Empty while
// there is no throw to read.

#include <QLabel>
#include <QList>
#include <QWidget>

#include "ThrowReadout.h"

class TThrowReadoutPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit TThrowReadoutPanel(QWidget* parent);

  void Show(const velmora::TThrowReadout& readout);
  void Clear();

  // What is shown, line by line, in reading order; empty when cleared.
  QStringList Lines() const;
  // The labels that show them, in the same order.
  QList<QLabel*> Labels() const;
  // The sign that the range is not yet steady, with its hint as tooltip.
  QLabel* UnsteadySign() const { return Sign; }

 private:
  void SetFontPixels(int pixels);
  QLabel* AddLabel(const std::string& text, const std::string& hint);
  void FitFont();

  QList<QLabel*> LineLabels;
  QLabel* Sign = nullptr;
  QWidget* FirstCell = nullptr;  // the first line and the sign
};
