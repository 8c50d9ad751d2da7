#pragma once
// A study run for a window: the work on a thread of its own while the
// window goes on, its progress, Cancel, and one outcome handed back on the
// window's thread: answered, cancelled or failed with its message. The
// window never waits for the work: Cancel and the runner's end stop it and
// return at once, and the work ends within a throw's step, on its own.
//
// The work owns all it works on (it captures copies, never the window) and
// reaches the runner only while the runner lives; an outcome of a run that
// was cancelled is dropped.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <vector>

#include "StudyStop.h"

class QProgressBar;
class QPushButton;

// The controls a window shows its studies with: the buttons that start one
// (off while one runs), Cancel (on while one runs), the bar of its progress,
// and where "Cancelled." or a failure's message is said.
struct TStudyControls {
  std::vector<QPushButton*> Starts;
  QPushButton* Cancel = nullptr;
  QProgressBar* Progress = nullptr;
  std::function<void(const QString&)> Say;
};

class TStudyRunner final : public QObject {
  Q_OBJECT

 public:
  explicit TStudyRunner(QObject* parent = nullptr);
  ~TStudyRunner() override;
  TStudyRunner(const TStudyRunner&) = delete;
  TStudyRunner& operator=(const TStudyRunner&) = delete;

  // work(run) on a thread of its own; answered(what it returned) on this
  // thread once it returns, unless cancelled first. Nothing when a study is
  // under way.
  template <class Work, class Answered>
  void Start(Work work, Answered answered) {
    using TResult = std::decay_t<std::invoke_result_t<Work&, const velmora::TStudyWatch&>>;
    Launch(
        [work = std::move(work)](const velmora::TStudyWatch& run) mutable -> std::shared_ptr<void> {
          return std::make_shared<TResult>(work(run));
        },
        [answered = std::move(answered)](const std::shared_ptr<void>& made) mutable {
          answered(std::move(*std::static_pointer_cast<TResult>(made)));
        });
  }

  // The controls kept as the studies go, Cancel connected to Cancel.
  void Drive(TStudyControls controls);

  // Stops the study under way without waiting for it: its outcome is
  // Cancelled, as soon as the event loop comes round.
  void Cancel();
  // From Start until the outcome.
  bool Working() const { return static_cast<bool>(Answered); }

  // Works of every runner that have not yet ended, stopped or not; and a
  // wait for them all to end (for the program's end, once every window has
  // gone, so none is left working on what is being taken down).
  static int Running();
  static void AwaitAll();

 signals:
  // A study started.
  void Started();
  // done of total parts of the study under way, in its own parts.
  void Progressed(uint64_t done, uint64_t total);
  // The outcomes: the answer went to Start's answered; Cancel was pressed
  // (or the study stopped itself); the study raised message, whole, as the
  // error box of a command says it.
  void Cancelled();
  void Failed(const QString& message);
  // After each outcome, whichever it was.
  void Ended();

 private:
  struct TLink;
  using TWork = std::function<std::shared_ptr<void>(const velmora::TStudyWatch&)>;
  using TAnswered = std::function<void(const std::shared_ptr<void>&)>;

  void Launch(TWork work, TAnswered answered);
  static void Work(TLink& link, unsigned job, std::stop_token stop, TWork& work);
  void Answer(unsigned job, const std::shared_ptr<void>& made);
  void Stopped(unsigned job);
  void Fail(unsigned job, const QString& message);
  void Told(unsigned job, uint64_t done, uint64_t total);

  std::shared_ptr<TLink> Link;
  std::stop_source Stop;
  // Counts the studies started: what comes of an earlier one is dropped.
  unsigned Job = 0;
  TAnswered Answered;  // of the study under way, empty when none is
};
