/*
 * Paints the text on one line, cut in the middle to the current width, and reports zero width to
 * layouts.
 */
#include "ElidingLabel.h"

#include <QPainter>

TElidingLabel::TElidingLabel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QString TElidingLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

// With zero width a layout can shrink the label below its text; the height is still QLabel's.
QSize TElidingLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize TElidingLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

void TElidingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                   ShownText());
}
