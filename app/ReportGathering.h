#pragma once
// A report's contents made on a worker thread while the window goes on: a
// throw at fine rates takes long, and the window must never hang on it.
// Once the work has taken a while its progress shows, with Cancel; the
// contents, when ready, are handed back on the window's thread, where they
// are painted (a printer is painted on no other). A throw that fails says
// so in the error box, and nothing is painted.
//
// The worker owns all it works on and reaches the window only while the
// window lives: Cancel, closing the window and its end each stop the
// worker and return at once, never waiting for it; it ends within a sample
// of its throw, on its own.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "Prompts.h"
#include "ReportContents.h"
#include "StudyRunner.h"

class QProgressDialog;
class QWidget;

class TReportGathering final : public QObject {
  Q_OBJECT

 public:
  // The progress shows over window; a failure is said through prompts.
  TReportGathering(QWidget& window, IPrompts& prompts);
  ~TReportGathering() override;
  TReportGathering(const TReportGathering&) = delete;
  TReportGathering& operator=(const TReportGathering&) = delete;

  using TReady = std::function<void(const velmora::TReportContents&)>;

  // Starts making the report of page, as ReportOfPage does; ready gets it
  // on this thread once it is made. Nothing when a report is under way.
  void Start(const velmora::TSetupData& page, const std::string& name, char separator,
             const velmora::TReportExtras& extras,
             const std::vector<velmora::TComparedThrow>& compared,
             const velmora::TThrowJournal& journal, TReady ready);
  // Stops the report under way: nothing of it is painted, and it has come
  // to its end at once.
  void Cancel();
  bool Gathering() const { return static_cast<bool>(Ready); }

  // The work shows its progress once it has taken this long.
  int ShowAfterMs = 300;

 signals:
  // The report asked for has come to its end: painted, failed or cancelled.
  void Finished();

 private:
  void NewRunner();
  void ShowProgress(unsigned job);
  void End();

  QWidget& Window;
  IPrompts& Prompts;
  TStudyRunner* Runner = nullptr;
  // Counts the reports asked for: a progress dialog due for an earlier one
  // does not show.
  unsigned Job = 0;
  TReady Ready;  // of the report under way, empty when none is
  QPointer<QProgressDialog> Progress;
};
