#pragma once
// Over the results picture, never in it (Image1 keeps exactly the
// animation's pixels): the tracer, which marks the flight's dot nearest the
// pointer and reads its sample (time, x, height above the ground, speed),
// and a target range drawn on the flight's ground, a band for a landing
// zone or a flag for a single distance.

#include <QStringList>
#include <QWidget>
#include <optional>
#include <string>

#include "PathTracer.h"

class TCanvasImage;
class TPlaybackBar;

class TPathTracerOverlay final : public QWidget {
  Q_OBJECT

 public:
  TPathTracerOverlay(TCanvasImage* image, TPlaybackBar* playback);

  // A range to hit, measured from the release point as the throw's range
  // is, in the length unit named; a zero half-width is a single distance.
  struct TTarget {
    long double Centre = 0;
    long double HalfWidth = 0;
    std::string LengthUnit;
  };
  void SetTarget(std::optional<TTarget> target);
  const std::optional<TTarget>& Target() const { return Goal; }

  // The sample traced, and what the tracer shows of it.
  const std::optional<velmora::TTracedSample>& Traced() const { return Trace; }
  QStringList Lines() const;
  // The target's pixels across the picture, when the frame shows it.
  std::optional<std::pair<int, int>> TargetPixels() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Retrace();

  TCanvasImage* Image;
  TPlaybackBar* Playback;
  std::optional<QPoint> Pointer;
  std::optional<velmora::TTracedSample> Trace;
  std::optional<TTarget> Goal;
};
