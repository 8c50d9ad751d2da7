#include "ReportGathering.h"

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <mutex>
#include <thread>

#include "CommandError.h"
#include "StudyStop.h"

namespace {

constexpr int kSteps = 1000;

std::atomic<int> RunningWorkers{0};

}  // namespace

// What a worker and its window share: the window to report to, while it
// lives. The worker posts only under the lock, so the window cannot go
// between its look and its post.
struct TReportGathering::TLink {
  std::mutex Lock;
  TReportGathering* Window = nullptr;

  // call(window) on the window's thread, if the window is there to get it.
  template <class TCall>
  void Post(TCall call) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (Window)
      QMetaObject::invokeMethod(
          Window, [window = Window, call = std::move(call)] { call(*window); },
          Qt::QueuedConnection);
  }
};

TReportGathering::TReportGathering(QWidget& window, IPrompts& prompts)
    : Window(window), Prompts(prompts), Link(std::make_shared<TLink>()) {
  Link->Window = this;
}

TReportGathering::~TReportGathering() {
  {
    const std::lock_guard<std::mutex> hold(Link->Lock);
    Link->Window = nullptr;
  }
  Stop.request_stop();
  if (Progress) delete Progress;
}

int TReportGathering::Running() { return RunningWorkers.load(); }

void TReportGathering::Start(const velmora::TSetupData& page, const std::string& name,
                             char separator, const velmora::TReportExtras& extras,
                             const std::vector<velmora::TComparedThrow>& compared,
                             const velmora::TThrowJournal& journal, TReady ready) {
  if (Gathering()) return;
  Ready = std::move(ready);
  Stop = std::stop_source();
  const unsigned job = ++Job;
  QTimer::singleShot(ShowAfterMs, this, [this, job] { ShowProgress(job); });
  ++RunningWorkers;
  try {
    // Detached: the worker holds copies of all it reads, and its window may
    // go before it ends.
    std::thread([link = Link, stop = Stop.get_token(), job, page, name, separator, extras,
                 compared, journal] {
      Work(*link, stop, job, page, name, separator, extras, compared, journal);
      --RunningWorkers;
    }).detach();
  } catch (...) {
    --RunningWorkers;
    End();
    throw;
  }
}

void TReportGathering::Work(TLink& link, std::stop_token stop, unsigned job,
                            const velmora::TSetupData& page, const std::string& name,
                            char separator, const velmora::TReportExtras& extras,
                            const std::vector<velmora::TComparedThrow>& compared,
                            const velmora::TThrowJournal& journal) {
  int shown = -1;
  const velmora::TReportWatch watch{stop, [&](long double done) {
                                      // A post for each step of the bar, not each sample.
                                      const int permille = static_cast<int>(done * kSteps);
                                      if (permille == shown) return;
                                      shown = permille;
                                      link.Post([job, permille](TReportGathering& window) {
                                        window.Advance(job, permille);
                                      });
                                    }};
  try {
    auto report = std::make_shared<const velmora::TReportContents>(
        velmora::ReportOfPage(page, name, separator, extras, compared, journal, watch));
    link.Post([job, report](TReportGathering& window) { window.Made(job, *report); });
  } catch (const velmora::TStudyStopped&) {
    // Cancelled: whoever stopped it has ended the report already.
  } catch (const std::exception& error) {
    // As the error box of a command that fails says it.
    std::string text = velmora::CommandErrorText(error);
    if (text.empty() || text.back() != '.') text += '.';
    link.Post([job, text = QString::fromStdString(text)](TReportGathering& window) {
      window.Failed(job, text);
    });
  }
}

void TReportGathering::ShowProgress(unsigned job) {
  if (job != Job || !Gathering() || Progress) return;
  Progress = new QProgressDialog(QStringLiteral("Throwing the catapult for the report\u2026"),
                                 QStringLiteral("Cancel"), 0, kSteps, &Window);
  Progress->setObjectName(QStringLiteral("ReportProgress"));
  Progress->setWindowTitle(QStringLiteral("Report"));
  // The window goes on meanwhile: the report is of the page as it was.
  Progress->setWindowModality(Qt::NonModal);
  Progress->setAutoReset(false);
  Progress->setAutoClose(false);
  Progress->setMinimumDuration(0);
  connect(Progress, &QProgressDialog::canceled, this, &TReportGathering::Cancel);
  Progress->show();
}

void TReportGathering::Advance(unsigned job, int permille) {
  if (job == Job && Progress) Progress->setValue(permille);
}

void TReportGathering::Made(unsigned job, const velmora::TReportContents& report) {
  if (job != Job || !Gathering()) return;
  const TReady ready = std::move(Ready);
  End();
  ready(report);
  emit Finished();
}

void TReportGathering::Failed(unsigned job, const QString& text) {
  if (job != Job || !Gathering()) return;
  End();
  Prompts.ShowError(text);
  emit Finished();
}

void TReportGathering::Cancel() {
  if (!Gathering()) return;
  Stop.request_stop();
  ++Job;
  End();
  emit Finished();
}

void TReportGathering::End() {
  Ready = nullptr;
  if (Progress) Progress->deleteLater();
  Progress = nullptr;
}
