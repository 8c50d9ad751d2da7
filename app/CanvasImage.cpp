#include "CanvasImage.h"

#include <QPaintEvent>
#include <QPainter>
#include <utility>

TCanvasImage::TCanvasImage(QWidget* parent) : QWidget(parent) {
  // The picture covers the whole control, so nothing beneath it needs
  // painting first: without this, every repaint of the image also repainted
  // the page and the tab frame behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage& TCanvasImage::Canvas() {
  // The control may have been resized since the last drawing (the layout
  // places it after construction): keep what was drawn, on a white ground.
  if (Picture.size() != size()) {
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(Qt::white);
    if (!resized.isNull() && !Picture.isNull()) QPainter(&resized).drawImage(0, 0, Picture);
    Picture = std::move(resized);
  }
  return Picture;
}

void TCanvasImage::paintEvent(QPaintEvent* event) {
  // Only the part asked for: after a flight dot that is a few pixels.
  const QRect changed = event->rect();
  QPainter(this).drawImage(changed, Canvas(), changed);
}
