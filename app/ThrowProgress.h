#pragma once
// A throw's computation on the window: once it has taken a while, a
// progress bar with Cancel, over a window that goes on repainting. The
// dialog is modal to the whole program, so no click reaches another
// command while the computation is under way; Cancel ends it.

#include <QElapsedTimer>
#include <QPointer>

#include "SessionPorts.h"

class QProgressDialog;
class QWidget;

class TWindowThrowProgress final : public velmora::TThrowProgress {
 public:
  // The progress shows after showAfterMs, and the window's events run
  // every everyMs from then on.
  TWindowThrowProgress(QWidget& window, int showAfterMs, int everyMs);
  ~TWindowThrowProgress() override;
  TWindowThrowProgress(const TWindowThrowProgress&) = delete;
  TWindowThrowProgress& operator=(const TWindowThrowProgress&) = delete;

  bool Continue(long double done) override;

 private:
  QWidget& Window;
  const int ShowAfterMs, EveryMs;
  QElapsedTimer Started, Processed;
  QPointer<QProgressDialog> Dialog;
  bool Cancelled = false;
};
