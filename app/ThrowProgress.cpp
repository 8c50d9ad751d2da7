/*
 * Each call to Continue passes the fraction done and learns whether to go on; early calls return
 * at once, later ones run window events at intervals, restoring the floating-point state
 * afterwards.
 */
#include "ThrowProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <cfenv>

namespace {

constexpr int kSteps = 1000;

// The throw's numbers depend on the floating-point state, fault flags
// included: whatever the window's events do to it is undone.
template <class Work>
void KeepingFpState(Work work) {
  std::fenv_t state;
  std::fegetenv(&state);
  work();
  std::fesetenv(&state);
}

}  // namespace

TWindowThrowProgress::TWindowThrowProgress(QWidget& window, int showAfterMs, int everyMs)
    : Window(window), ShowAfterMs(showAfterMs), EveryMs(everyMs) {
  Started.start();
}

TWindowThrowProgress::~TWindowThrowProgress() {
  // Null if the window, its parent, has already deleted the dialog.
  if (Dialog) KeepingFpState([&] { delete Dialog; });
}

bool TWindowThrowProgress::Continue(long double done) {
  if (Cancelled) return false;
  if (!Dialog) {
    if (Started.elapsed() < ShowAfterMs) return true;
    KeepingFpState([&] {
      Dialog = new QProgressDialog(QStringLiteral("Computing the throw\u2026"),
                                   QStringLiteral("Cancel"), 0, kSteps, &Window);
      Dialog->setObjectName(QStringLiteral("ThrowProgress"));
      Dialog->setWindowTitle(QStringLiteral("Fire!"));
      Dialog->setWindowModality(Qt::ApplicationModal);
      Dialog->setMinimumDuration(0);
      // Otherwise reaching kSteps would reset and hide the dialog.
      Dialog->setAutoReset(false);
      Dialog->setAutoClose(false);
      Dialog->show();
    });
  } else if (Processed.isValid() && Processed.elapsed() < EveryMs) {
    return true;
  }
  KeepingFpState([&] {
    if (!Dialog) return;
    // A done of 0.25 sets 250 of 1000.
    Dialog->setValue(static_cast<int>(done * kSteps));
    QCoreApplication::processEvents();
  });
  // Restarted after the events, so their own time does not count towards EveryMs.
  Processed.start();
  // A dialog destroyed while events ran counts as cancelled, for later calls too.
  Cancelled = !Dialog || Dialog->wasCanceled();
  return !Cancelled;
}
