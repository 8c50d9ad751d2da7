#include "StudyRunner.h"

#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "CommandError.h"

namespace {

// The works under way, of every runner.
std::mutex RunningLock;
std::condition_variable RunningEnded;
int RunningWorks = 0;

void CountIn() {
  const std::lock_guard<std::mutex> hold(RunningLock);
  ++RunningWorks;
}

void CountOut() {
  {
    const std::lock_guard<std::mutex> hold(RunningLock);
    --RunningWorks;
  }
  RunningEnded.notify_all();
}

}  // namespace

// What a work and its runner share: the runner to report to, while it
// lives. The work posts only under the lock, so the runner cannot go
// between its look and its post.
struct TStudyRunner::TLink {
  std::mutex Lock;
  TStudyRunner* Runner = nullptr;

  // call(runner) on the runner's thread, if the runner is there to get it.
  template <class TCall>
  void Post(TCall call) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (Runner)
      QMetaObject::invokeMethod(
          Runner, [runner = Runner, call = std::move(call)] { call(*runner); },
          Qt::QueuedConnection);
  }
};

TStudyRunner::TStudyRunner(QObject* parent) : QObject(parent), Link(std::make_shared<TLink>()) {
  Link->Runner = this;
}

TStudyRunner::~TStudyRunner() {
  {
    const std::lock_guard<std::mutex> hold(Link->Lock);
    Link->Runner = nullptr;
  }
  Stop.request_stop();
}

int TStudyRunner::Running() {
  const std::lock_guard<std::mutex> hold(RunningLock);
  return RunningWorks;
}

void TStudyRunner::AwaitAll() {
  std::unique_lock<std::mutex> hold(RunningLock);
  RunningEnded.wait(hold, [] { return RunningWorks == 0; });
}

void TStudyRunner::Launch(TWork work, TAnswered answered) {
  if (Working()) return;
  Stop = std::stop_source();
  const unsigned job = ++Job;
  CountIn();
  try {
    // Detached: the work holds all it reads, and its runner may go first.
    std::thread([link = Link, job, stop = Stop.get_token(), work = std::move(work)]() mutable {
      Work(*link, job, stop, work);
      // What the work held goes before it counts as ended.
      work = nullptr;
      CountOut();
    }).detach();
  } catch (...) {
    CountOut();
    throw;
  }
  Answered = std::move(answered);
  emit Started();
}

void TStudyRunner::Drive(TStudyControls controls) {
  connect(controls.Cancel, &QPushButton::clicked, this, &TStudyRunner::Cancel);
  connect(this, &TStudyRunner::Started, this, [controls] {
    for (QPushButton* b : controls.Starts) b->setEnabled(false);
    controls.Cancel->setEnabled(true);
    controls.Progress->setRange(0, 1);
    controls.Progress->setValue(0);
  });
  connect(this, &TStudyRunner::Progressed, this, [bar = controls.Progress](uint64_t done, uint64_t total) {
    // A bar counts in ints.
    bar->setRange(0, static_cast<int>(std::min<uint64_t>(total, INT_MAX)));
    bar->setValue(static_cast<int>(std::min<uint64_t>(done, INT_MAX)));
  });
  connect(this, &TStudyRunner::Cancelled, this, [say = controls.Say] { say(QStringLiteral("Cancelled.")); });
  connect(this, &TStudyRunner::Failed, this, [say = controls.Say](const QString& message) {
    say(message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.'));
  });
  connect(this, &TStudyRunner::Ended, this, [controls] {
    for (QPushButton* b : controls.Starts) b->setEnabled(true);
    controls.Cancel->setEnabled(false);
  });
}

void TStudyRunner::Work(TLink& link, unsigned job, std::stop_token stop, TWork& work) {
  const velmora::TStudyWatch run(stop, [&link, job](uint64_t done, uint64_t total) {
    link.Post([job, done, total](TStudyRunner& runner) { runner.Told(job, done, total); });
  });
  try {
    std::shared_ptr<void> made = work(run);
    link.Post([job, made = std::move(made)](TStudyRunner& runner) { runner.Answer(job, made); });
  } catch (const velmora::TStudyStopped&) {
    link.Post([job](TStudyRunner& runner) { runner.Stopped(job); });
  } catch (const std::exception& error) {
    const QString message = QString::fromStdString(velmora::CommandErrorText(error));
    link.Post([job, message](TStudyRunner& runner) { runner.Fail(job, message); });
  }
}

void TStudyRunner::Told(unsigned job, uint64_t done, uint64_t total) {
  if (job == Job && Working()) emit Progressed(done, total);
}

void TStudyRunner::Answer(unsigned job, const std::shared_ptr<void>& made) {
  if (job != Job || !Working()) return;
  const TAnswered answered = std::exchange(Answered, nullptr);
  answered(made);
  emit Ended();
}

void TStudyRunner::Stopped(unsigned job) {
  if (job != Job || !Working()) return;
  Answered = nullptr;
  emit Cancelled();
  emit Ended();
}

void TStudyRunner::Fail(unsigned job, const QString& message) {
  if (job != Job || !Working()) return;
  Answered = nullptr;
  emit Failed(message);
  emit Ended();
}

void TStudyRunner::Cancel() {
  if (!Working()) return;
  Stop.request_stop();
  // Whatever the study was about to hand back is dropped; the outcome comes
  // as every other does, once the caller has returned to the event loop.
  const unsigned job = ++Job;
  QMetaObject::invokeMethod(this, [this, job] { Stopped(job); }, Qt::QueuedConnection);
}
