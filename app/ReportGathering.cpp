#include "ReportGathering.h"

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

constexpr int kSteps = 1000;

}  // namespace

TReportGathering::TReportGathering(QWidget& window, IPrompts& prompts)
    : Window(window), Prompts(prompts) {}

// A runner of its own for each report: one cancelled may still be winding
// down while the next is made.
void TReportGathering::NewRunner() {
  if (Runner) {
    Runner->disconnect(this);
    Runner->deleteLater();
  }
  Runner = new TStudyRunner(this);
  connect(Runner, &TStudyRunner::Progressed, this, [this](uint64_t done, uint64_t) {
    if (Progress) Progress->setValue(static_cast<int>(done));
  });
  connect(Runner, &TStudyRunner::Failed, this, [this](const QString& message) {
    End();
    // As the error box of a command that fails says it.
    Prompts.ShowError(message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.'));
    emit Finished();
  });
  // Stopped by no Cancel of this one: nothing is painted.
  connect(Runner, &TStudyRunner::Cancelled, this, [this] {
    if (!Gathering()) return;
    End();
    emit Finished();
  });
}

TReportGathering::~TReportGathering() {
  if (Progress) delete Progress;
}

void TReportGathering::Start(const velmora::TSetupData& page, const std::string& name,
                             char separator, const velmora::TReportExtras& extras,
                             const std::vector<velmora::TComparedThrow>& compared,
                             const velmora::TThrowJournal& journal, TReady ready) {
  if (Gathering()) return;
  NewRunner();
  Ready = std::move(ready);
  const unsigned job = ++Job;
  QTimer::singleShot(ShowAfterMs, this, [this, job] { ShowProgress(job); });
  Runner->Start(
      [page, name, separator, extras, compared, journal](const velmora::TStudyWatch& run) {
        int shown = -1;
        const velmora::TReportWatch watch{run.Stop, [&](long double done) {
                                            // A step of the bar told, not each sample.
                                            const int permille = static_cast<int>(done * kSteps);
                                            if (permille == shown) return;
                                            shown = permille;
                                            run.Progress(permille, kSteps);
                                          }};
        return std::make_shared<const velmora::TReportContents>(
            velmora::ReportOfPage(page, name, separator, extras, compared, journal, watch));
      },
      [this](const std::shared_ptr<const velmora::TReportContents>& report) {
        const TReady ready = std::move(Ready);
        End();
        ready(*report);
        emit Finished();
      });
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

void TReportGathering::Cancel() {
  if (!Gathering()) return;
  Runner->Cancel();
  End();
  emit Finished();
}

void TReportGathering::End() {
  ++Job;
  Ready = nullptr;
  if (Progress) Progress->deleteLater();
  Progress = nullptr;
}
