#pragma once
// An image control with a retained picture of its own size: drawing goes
// into Canvas(), and the control shows whatever was last drawn there.

#include <QImage>
#include <QWidget>

class TCanvasImage : public QWidget {
  Q_OBJECT

 public:
  explicit TCanvasImage(QWidget* parent = nullptr);

  // The picture, as large as the control; white until first drawn on. After
  // drawing, call update() (or repaint() to show it at once), with the part
  // drawn on when it is known (PaintedBounds).
  QImage& Canvas();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage Picture;
};
