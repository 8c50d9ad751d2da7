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
  // places it after construction), or moved to a screen of another pixel
  // ratio: keep what was drawn, on a white ground.
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = size() * ratio;
  if (Picture.size() != pixels || Picture.devicePixelRatio() != ratio) {
    QImage resized(pixels, QImage::Format_RGB32);
    resized.setDevicePixelRatio(ratio);
    resized.fill(Qt::white);
    if (!resized.isNull() && !Picture.isNull()) QPainter(&resized).drawImage(0, 0, Picture);
    Picture = std::move(resized);
  }
  return Picture;
}

void TCanvasImage::paintEvent(QPaintEvent* event) {
  // Only the part asked for: after a flight dot that is a few pixels. The
  // picture's pixels are the screen's, so the part is taken at its ratio.
  const QRect changed = event->rect();
  const QImage& picture = Canvas();
  const qreal ratio = picture.devicePixelRatio();
  const QRectF source(QPointF(changed.topLeft()) * ratio, QSizeF(changed.size()) * ratio);
  QPainter(this).drawImage(QRectF(changed), picture, source);
}
