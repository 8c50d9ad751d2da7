// --sweep SECTION/KEY=FROM:TO:STEP: one throw per value, one CSV row each,
// written out as they come; with --shard, the rows of the shard's values
// alone, for --merge.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "KeySweep.h"
#include "StudyRun.h"
#include "SweepExport.h"
#include "SweepShards.h"

namespace velmora {
namespace {

// Set by Ctrl-C during a sweep, read by the sweep's threads: a lock-free
// atomic may be set in a signal handler and read on any thread, which a
// sig_atomic_t may only on the thread the signal came to.
std::atomic<int> Interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnInterrupt(int) { Interrupted = 1; }

// While it lives, Ctrl-C asks the sweep to end at a whole row rather than
// killing it in the middle of one; a second Ctrl-C kills at once.
class TInterruptibleSweep {
 public:
  TInterruptibleSweep() {
    Interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &Saved);
  }
  ~TInterruptibleSweep() { sigaction(SIGINT, &Saved, nullptr); }
  TInterruptibleSweep(const TInterruptibleSweep&) = delete;
  TInterruptibleSweep& operator=(const TInterruptibleSweep&) = delete;

 private:
  struct sigaction Saved {};
};

// The exit status of a shell's command ended by SIGINT.
constexpr int kInterrupted = 128 + SIGINT;

// A sweep's rows as they come, after its header: written out at least every
// kFlushEvery, so a reader sees them while later ones are computed, and,
// when standard error is a terminal, a line there that counts them. A
// sweep interrupted ends after a whole row, and says on standard error that
// its output is unfinished.
class TSweepOutput {
 public:
  TSweepOutput(size_t count, const std::string& header)
      : Count(count), ShowsProgress(::isatty(STDERR_FILENO) == 1), Last(TClock::now()) {
    std::cout << header;
    ShowProgress();
  }
  TSweepOutput(const TSweepOutput&) = delete;
  TSweepOutput& operator=(const TSweepOutput&) = delete;

  // false once standard output cannot be written or Ctrl-C was pressed: the
  // sweep ends there.
  bool Take(const std::string& row) {
    if (Interrupted) return false;
    std::cout << row;
    ++Done;
    if (Done == Count || TClock::now() - Last >= kFlushEvery) {
      std::cout.flush();
      ShowProgress();
      Last = TClock::now();
    }
    return static_cast<bool>(std::cout);
  }

  bool WasInterrupted() const { return Interrupted != 0; }

  // The sweep's exit status: 0, or kInterrupted after the line that says so.
  int End() {
    std::cout.flush();
    if (ShowsProgress) std::cerr << '\r' << std::string(ProgressWidth, ' ') << '\r' << std::flush;
    if (!WasInterrupted()) return 0;
    std::cerr << "velmora-run: interrupted after " << Done << " of " << Count
              << " rows; the output is unfinished\n";
    return kInterrupted;
  }

 private:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFlushEvery{200};

  void ShowProgress() {
    if (!ShowsProgress) return;
    const std::string line = "velmora-run: " + std::to_string(Done) + " of " +
                             std::to_string(Count) + " rows (" +
                             std::to_string(Count ? Done * 100 / Count : 100) + " %)";
    ProgressWidth = std::max(ProgressWidth, line.size());
    std::cerr << '\r' << line << std::flush;
  }

  size_t Count, Done = 0;
  bool ShowsProgress;
  size_t ProgressWidth = 0;
  TClock::time_point Last;
};

// A shard's rows are those of its values alone, each led by the index of
// its value in the whole sweep.
int PrintSweepOf(const TRunOptions& options, const std::string& text, char separator) {
  const TKeyRange& r = *options.Sweep;
  const TCatapultKey key = KeyOf(r.Section, r.Key);
  std::vector<long double> values;
  try {
    values = SweepValues(r.From, r.To, r.Step);
  } catch (const std::length_error& e) {
    return Refusal(std::string("--sweep: ") + e.what());
  }
  const TStudyBase base(text, separator);
  const TInterruptibleSweep interruptible;
  if (!options.Shard) {
    TSweepOutput out(values.size(), SweepCsvHeader());
    SweepKeyTexts(
        base, key, values, [](size_t, const TSweepRow& row) { return SweepCsvRow(row); },
        [&](const std::string& line) { return out.Take(line); }, KindOf(options));
    return out.End();
  }
  const TShard shard = ShardOf(options);
  const std::vector<uint64_t> indices = ShardIndices(values.size(), shard);
  std::vector<long double> own;
  for (const uint64_t i : indices) own.push_back(values[i]);
  TSweepOutput out(own.size(),
                   SweepShardHead({key, r.From, r.To, r.Step, values.size(), options.Converged,
                                   StudyFingerprint(text, separator), shard}));
  size_t next = 0;  // the rows come in the values' order
  TShardRowsCheck check;
  SweepKeyTexts(
      base, key, own,
      [&](size_t i, const TSweepRow& row) { return SweepShardRow(indices[i], row); },
      [&](const std::string& line) {
        ++next;
        if (!out.Take(line)) return false;
        check.Add(line);
        return true;
      },
      KindOf(options));
  // A shard cut short does not close: its merge finds its rows missing.
  if (!out.WasInterrupted() && next == own.size()) std::cout << check.Line();
  return out.End();
}

}  // namespace

int PrintSweep(const TStudyRun& run) {
  return Guarded([&] { return PrintSweepOf(run.Options, run.Text, run.Separator); });
}

}  // namespace velmora
