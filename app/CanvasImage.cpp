#include "CanvasImage.h"

#include <QPainter>
#include <utility>

TCanvasImage::TCanvasImage(QWidget* parent) : QWidget(parent) {}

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

void TCanvasImage::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, Canvas()); }
