#include "ThrowReadoutPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace {

// A size below the window's own, the readout being read at a glance, and
// the smallest it may shrink to so that its longest lines stay whole.
constexpr int kFontPixels = 10;
constexpr int kSmallestFontPixels = 7;

}  // namespace

TThrowReadoutPanel::TThrowReadoutPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ThrowReadout"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(1);
  Sign = new QLabel(QStringLiteral("\u2248"), this);
  Sign->setObjectName(QStringLiteral("UnsteadySign"));
  Sign->setStyleSheet(QStringLiteral("color: #b06000; font-weight: bold;"));
  Sign->hide();
  SetFontPixels(kFontPixels);
}

// The window's style sheet sets its fonts: the readout's size goes the
// same way.
void TThrowReadoutPanel::SetFontPixels(int pixels) {
  setStyleSheet(QStringLiteral("QLabel { font-size: %1px; }").arg(pixels));
  layout()->invalidate();
}

QLabel* TThrowReadoutPanel::AddLabel(const std::string& text, const std::string& hint) {
  auto* label = new QLabel(QString::fromStdString(text), this);
  label->setToolTip(QString::fromStdString(hint));
  LineLabels << label;
  return label;
}

void TThrowReadoutPanel::Show(const velmora::TThrowReadout& readout) {
  Clear();
  auto* grid = static_cast<QGridLayout*>(layout());
  const int count = static_cast<int>(readout.Lines.size());
  for (int i = 0; i < count; ++i) {
    const std::string hint = i < static_cast<int>(readout.Hints.size()) ? readout.Hints[i] : "";
    QLabel* label = AddLabel(readout.Lines[i], hint);
    // A line alone in its row (the last of an odd number) takes both columns.
    const bool alone = i == count - 1 && i % 2 == 0;
    QWidget* cell = label;
    // The sign stands after the first line, the range, whose steadiness it
    // tells.
    if (i == 0) {
      cell = new QWidget(this);
      auto* row = new QHBoxLayout(cell);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(3);
      label->setParent(cell);
      row->addWidget(label);
      Sign->setParent(cell);
      row->addWidget(Sign);
      FirstCell = cell;
    }
    grid->addWidget(cell, i / 2, i % 2, 1, alone ? 2 : 1, Qt::AlignLeft | Qt::AlignTop);
  }
  int row = (count + 1) / 2;
  for (const std::string& note : readout.Notes)
    grid->addWidget(AddLabel(note, {}), row++, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  // What is left goes after the columns and below the rows.
  for (int r = 0, rows = grid->rowCount(); r < rows; ++r) grid->setRowStretch(r, 0);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(2, 1);
  Sign->setToolTip(QString::fromStdString(readout.UnsteadyHint));
  Sign->setVisible(readout.Unsteady);
  // Shown at once, not at the layout's next turn: the readout is read
  // right after the throw.
  for (QLabel* label : LineLabels) label->show();
  if (FirstCell) FirstCell->show();
  FitFont();
  grid->activate();
}

// Long numbers in long units may not fit at the readout's size: the lines
// shrink until they all do, so none is ever cut.
void TThrowReadoutPanel::FitFont() {
  for (int pixels = kFontPixels; pixels >= kSmallestFontPixels; --pixels) {
    SetFontPixels(pixels);
    const QSize needed = layout()->totalMinimumSize();
    if (needed.width() <= width() && needed.height() <= height()) return;
  }
}

void TThrowReadoutPanel::Clear() {
  Sign->hide();
  Sign->setParent(this);
  qDeleteAll(LineLabels);
  LineLabels.clear();
  delete FirstCell;
  FirstCell = nullptr;
}

QStringList TThrowReadoutPanel::Lines() const {
  QStringList lines;
  for (const QLabel* label : LineLabels) lines << label->text();
  return lines;
}

QList<QLabel*> TThrowReadoutPanel::Labels() const { return LineLabels; }
