#pragma once
// An image control with a retained picture of its own size: drawing goes
// into Canvas(), and the control shows whatever was last drawn there.
//
// The picture has as many pixels as the screen shows the control with (its
// size times the device pixel ratio) and carries that ratio, so a painter
// on it draws in the control's own pixels, scaled: at 1.5x or 2x the lines
// are drawn at the screen's resolution instead of being enlarged, and on a
// 1x screen the picture is exactly the pixels drawn.

#include <QImage>
#include <QWidget>

class TCanvasImage : public QWidget {
  Q_OBJECT

 public:
  explicit TCanvasImage(QWidget* parent = nullptr);

  // The picture, as large as the control in its own pixels (see above);
  // white until first drawn on. After
  // drawing, call update() (or repaint() to show it at once), with the part
  // drawn on when it is known (PaintedBounds).
  QImage& Canvas();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage Picture;
};
