#include "ThrowReadoutPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>

TThrowReadoutPanel::TThrowReadoutPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ThrowReadout"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(5);
  grid->setVerticalSpacing(1);
  // A size below the window's own: the readout is read at a glance, and
  // its lines share a narrow space.
  setStyleSheet(QStringLiteral("QLabel { font-size: 10px; }"));
  Sign = new QLabel(QStringLiteral("\u2248"), this);
  Sign->setObjectName(QStringLiteral("UnsteadySign"));
  Sign->setToolTip(QString::fromUtf8(velmora::kUnsteadyHint));
  Sign->setStyleSheet(QStringLiteral("color: #b06000; font-weight: bold;"));
  Sign->hide();
  // The columns take their lines' widths; what is left goes after them.
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(5, 1);
}

void TThrowReadoutPanel::Show(const velmora::TThrowReadout& readout) {
  Clear();
  auto* grid = static_cast<QGridLayout*>(layout());
  const int count = static_cast<int>(readout.Lines.size());
  for (int i = 0; i < count; ++i) {
    auto* label = new QLabel(QString::fromStdString(readout.Lines[i]), this);
    // Long units in a narrow space: the whole line is at hand on hovering.
    label->setToolTip(label->text());
    LineLabels << label;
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
    // Shown at once, not at the layout's next turn: the readout is read
    // right after the throw.
    label->show();
    cell->show();
  }
  Sign->setVisible(readout.Unsteady);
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
