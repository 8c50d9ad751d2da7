/*
 * Draws the tracer's dot with its readout, and the target, on a transparent widget laid over the
 * picture. Mouse events that the image receives and frames that the playback bar reports both end
 * in Retrace, which works out the traced sample afresh, decides whether the widget shows at all
 * and asks for a repaint. Painting only reads that state, apart from the target's pixels, which
 * are computed on demand from the playback's current frame.
 */
#include "PathTracerOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "CanvasImage.h"
#include "DecimalSeparator.h"
#include "PlaybackBar.h"
#include "ThrowReadout.h"

TPathTracerOverlay::TPathTracerOverlay(TCanvasImage* image, TPlaybackBar* playback)
    : QWidget(image), Image(image), Playback(playback) {
  setObjectName(QStringLiteral("PathTracer"));
  // The pointer has to reach the image below, since the tracer learns of its moves through the
  // event filter on that image.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(image->rect());
  hide();
  // Without tracking, moves would arrive only while a button is held down.
  image->setMouseTracking(true);
  image->installEventFilter(this);
  // A new frame can change the nearest sample while the pointer rests, so each frame shown traces
  // again.
  connect(playback, &TPlaybackBar::FrameShown, this, [this] { Retrace(); });
}

void TPathTracerOverlay::SetTarget(std::optional<TTarget> target) {
  Goal = std::move(target);
  Retrace();
}

QStringList TPathTracerOverlay::Lines() const {
  if (!Trace || !Playback->Playback()) return {};
  const velmora::TThrowPlayback& throwShown = *Playback->Playback();
  const std::string& unit = throwShown.Settings().LengthUnit;
  const char separator = ::DecimalSeparator();
  QStringList lines;
  const auto add = [&](const std::string& line) { lines << QString::fromStdString(line); };
  add("t " + velmora::ReadoutNumber(Trace->Time, 3, separator) + " s");
  add("x " + velmora::ReadoutNumber(Trace->X, 2, separator) + " " + unit);
  add("height " + velmora::ReadoutNumber(Trace->Height, 2, separator) + " " + unit);
  add("speed " + velmora::ReadoutNumber(Trace->Speed, 2, separator) + " " + unit + "/sec");
  return lines;
}

// Gives nothing on a firing frame, or when the target's unit differs from the throw's, as no
// conversion is done here.
std::optional<std::pair<int, int>> TPathTracerOverlay::TargetPixels() const {
  velmora::TThrowPlayback* throwShown = Playback->Playback();
  if (!Goal || !throwShown || !throwShown->IsFlightFrame(Playback->ShownFrame())) return {};
  if (Goal->LengthUnit != throwShown->Settings().LengthUnit) return {};
  // The target's distances count from this sample's X. With the release at 3, a centre of 100 and
  // a half-width of 10, the ends mapped to pixels are 93 and 113.
  const long double release = throwShown->Thrown().FlightSamples[1].X;
  const std::optional<int32_t> from =
      throwShown->FlightPixelX(release + Goal->Centre - Goal->HalfWidth);
  const std::optional<int32_t> to =
      throwShown->FlightPixelX(release + Goal->Centre + Goal->HalfWidth);
  if (!from || !to) return {};
  return std::pair<int, int>(*from, *to);
}

bool TPathTracerOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image) {
    if (event->type() == QEvent::MouseMove) {
      Pointer = static_cast<QMouseEvent*>(event)->position().toPoint();
      Retrace();
    } else if (event->type() == QEvent::Leave) {
      Pointer.reset();
      Retrace();
    } else if (event->type() == QEvent::Resize) {
      // No layout manages the overlay, so it follows the image's size here. Sharing the image's
      // rectangle also lets pointer positions in the image serve unchanged as positions in the
      // overlay.
      setGeometry(Image->rect());
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TPathTracerOverlay::Retrace() {
  Trace.reset();
  velmora::TThrowPlayback* throwShown = Playback->Playback();
  if (Pointer && throwShown && Playback->ShownFrame() > 0)
    Trace = velmora::TraceNearest(*throwShown, Playback->ShownFrame(),
                                  {Pointer->x(), Pointer->y()});
  // A target alone keeps the overlay visible with the pointer away. When neither applies, the
  // widget hides.
  setVisible(Trace || TargetPixels());
  update();
}

void TPathTracerOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (const std::optional<std::pair<int, int>> target = TargetPixels()) {
    const int ground = height() - 1;
    const QColor targetColour(230, 120, 0);
    // Besides a zero half-width, a range so narrow that both its ends fall on one pixel is drawn
    // as a flag too.
    if (target->first == target->second) {
      // A flag on a pole at the distance.
      const int x = target->first;
      painter.setPen(QPen(targetColour.darker(130), 2));
      painter.drawLine(x, ground, x, ground - 22);
      QPainterPath flag;
      flag.moveTo(x, ground - 22);
      flag.lineTo(x + 12, ground - 18);
      flag.lineTo(x, ground - 14);
      flag.closeSubpath();
      painter.fillPath(flag, targetColour);
    } else {
      // The ends are put in order because the mapping to pixels may run right to left. A QRect
      // made from two corners includes both, so the band is seven pixels high.
      const QRect band(QPoint(std::min(target->first, target->second), ground - 6),
                       QPoint(std::max(target->first, target->second), ground));
      painter.fillRect(band, QColor(230, 120, 0, 150));
    }
  }
  if (!Trace) return;
  const QPoint at(Trace->At.X, Trace->At.Y);
  painter.setPen(QPen(QColor(170, 0, 0), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(at, 7, 7);

  const QStringList lines = Lines();
  const QFontMetrics metrics(font());
  int textWidth = 0;
  for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  QRect box(0, 0, textWidth + 10, metrics.height() * static_cast<int>(lines.size()) + 6);
  // Beside the dot, on the side with room, and never out of the picture.
  box.moveTopLeft(at + QPoint(at.x() + 12 + box.width() < width() ? 12 : -12 - box.width(), -box.height() - 6));
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
  // box taller than the picture therefore starts at its top edge.
  box.moveTop(std::clamp(box.top(), 0, std::max(0, height() - box.height())));
  box.moveLeft(std::clamp(box.left(), 0, std::max(0, width() - box.width())));
  painter.setPen(QColor(120, 120, 120));
  painter.setBrush(QColor(255, 255, 225, 235));
  painter.drawRect(box);
  painter.setPen(Qt::black);
  for (int i = 0; i < lines.size(); ++i)
    painter.drawText(box.left() + 5, box.top() + 3 + metrics.ascent() + i * metrics.height(),
                     lines[i]);
}
