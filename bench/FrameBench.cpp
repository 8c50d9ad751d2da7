// What one frame of the results animation costs in a started window, with
// the slider at its right end so that no pause is waited out: a firing frame
// (the sample's two lines in Memo1, the window's repaint, the diagram drawn
// into Image1) and a flight frame (a dot and a line in Memo2). An iteration
// is one frame, timed from the start of one frame's pause to the start of
// the next, so it holds everything the animation does for a frame, the
// painting that the pause carries out included.
//
// With --worst_throw it plays instead the heaviest throw the Setup page
// allows, every spin field at its maximum and a spring too weak to reach the
// stopper, and reports how long its animation took and the process's peak
// memory; --worst_throw=N stops after N firing frames and extrapolates.

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ListingPane.h"
#include "Prompts.h"
#include "TForm1.h"

namespace {

// No dialog may ever wait for a user here; one that comes spoils the run.
class TNoPrompts final : public IPrompts {
 public:
  bool AskYesNo(const QString&) override { return Note(); }
  TAnswer AskYesNoCancel(const QString&) override {
    Note();
    return TAnswer::Cancel;
  }
  void ShowMessage(const QString&) override { Note(); }
  void ShowError(const QString&) override { Note(); }
  std::optional<QString> ChooseFileToOpen(const TFileDialogSettings&) override {
    Note();
    return std::nullopt;
  }
  std::optional<QString> ChooseFileToSave(const TFileDialogSettings&) override {
    Note();
    return std::nullopt;
  }
  bool ChoosePrinter(QPrinter&) override { return Note(); }
  int Count = 0;

 private:
  bool Note() {
    ++Count;
    return false;
  }
};

// A window as the user has it after start-up, in a folder of its own (no
// settings file, no catapult loaded), the slider at its right end.
struct TStartedWindow {
  TStartedWindow() {
    Form.TrackBar1->setValue(Form.TrackBar1->maximum());
    Form.show();
    QCoreApplication::processEvents();
  }
  QTemporaryDir Folder;
  TNoPrompts Prompts;
  TForm1 Form{Prompts, Folder.path() + QLatin1Char('/')};
};

// The design's catapult with the Setup page's spin fields set; a spring
// constant, when given, in place of the design's 25 N/m.
struct TThrowSetup {
  int Maxsecs, ReturnSPS, CalcSPRet, Maxsecs2, ReturnSPS2, CalcSPRet2;
  std::optional<long double> SpringK;

  void ApplyTo(TForm1& form) const {
    if (SpringK) form.Edit13->SetValue(*SpringK);
    form.Maxsecs->setValue(Maxsecs);
    form.ReturnSPS->setValue(ReturnSPS);
    form.CalcSPRet->setValue(CalcSPRet);
    form.Maxsecs2->setValue(Maxsecs2);
    form.ReturnSPS2->setValue(ReturnSPS2);
    form.CalcSPRet2->setValue(CalcSPRet2);
  }
};

// 10,001 firing frames: the weak spring never brings the beam to the
// stopper, so every sample of the 100 seconds is replayed.
constexpr TThrowSetup kLongFiring{100, 100, 1, 10, 20, 10, 1e-4L};
// The design's throw sampled 1000 times a second in flight: 1,923 flight
// frames after a handful of firing ones.
constexpr TThrowSetup kLongFlight{1, 20, 10, 100, 1000, 1, std::nullopt};
// Every spin field at its maximum and the weak spring: 100,001 firing
// frames (200,004 lines in Memo1) and 601 flight frames.
constexpr TThrowSetup kWorstThrow{100, 1000, 100, 100, 1000, 100, 1e-4L};

enum class TPhase { Firing, Flight };

// The phase of the frame whose pause is beginning: the summary line closes
// the firing listing, and no firing or spring line looks like it.
TPhase PhaseShown(const TForm1& form) {
  const TListingPane& pane = *form.Memo1;
  const bool summarised = pane.LineCount() > 0 &&
                          pane.Line(pane.LineCount() - 1).startsWith(QLatin1String("Projectile fired"));
  return summarised ? TPhase::Flight : TPhase::Firing;
}

// Calls atFrame at the start of every pause of the animation. With the
// slider at its right end a pause is one pass of the event loop, which
// starts by telling its dispatcher's listeners it is awake. The loop wakes
// at other times too: the throw's progress handles the window's events
// while the throw is computed, and again for the readout's second throw. A
// pause of the animation follows a frame, and every frame changes a pane,
// the first by clearing Memo1 as the replay begins.
class TFrameHook {
 public:
  TFrameHook(const TForm1& form, std::function<void()> atFrame) : AtFrame(std::move(atFrame)) {
    for (const TListingPane* pane : {form.Memo1, form.Memo2})
      Connections.push_back(
          QObject::connect(pane, &TListingPane::LinesChanged, [this] { ++PaneChanges; }));
    Connections.push_back(QObject::connect(QAbstractEventDispatcher::instance(),
                                           &QAbstractEventDispatcher::awake, [this] { Awake(); }));
  }
  ~TFrameHook() {
    for (const QMetaObject::Connection& connection : Connections) QObject::disconnect(connection);
  }
  TFrameHook(const TFrameHook&) = delete;
  TFrameHook& operator=(const TFrameHook&) = delete;

 private:
  void Awake() {
    if (PaneChanges == ChangesAtLastFrame) return;
    ChangesAtLastFrame = PaneChanges;
    AtFrame();
  }

  std::function<void()> AtFrame;
  std::vector<QMetaObject::Connection> Connections;
  long PaneChanges = 0;
  long ChangesAtLastFrame = 0;
};

// Plays the throw and times frames of the phase, one per iteration, after
// skipping that phase's first skip frames. The animation is ended as soon as
// the benchmark has its frames.
void PlayFrames(benchmark::State& state, const TThrowSetup& setup, TPhase phase, int skip) {
  TStartedWindow window;
  TForm1& form = window.Form;
  setup.ApplyTo(form);
  int seen = 0;
  bool done = false;
  bool ranOut = false;
  {
    const TFrameHook hook(form, [&] {
      if (done) return;
      const TPhase now = PhaseShown(form);
      if (now != phase) {
        if (now == TPhase::Flight) ranOut = done = true;  // past the firing frames
        if (done) form.Session().EndAnimation();
        return;
      }
      if (seen++ < skip) return;
      if (!state.KeepRunning()) {
        done = true;
        form.Session().EndAnimation();
      }
    });
    form.Button2->click();
  }
  if (window.Prompts.Count > 0)
    state.SkipWithError("the window showed a dialog");
  else if (ranOut || !done)
    state.SkipWithError("the throw has fewer frames than the benchmark plays");
}

void FiringFrame(benchmark::State& state) { PlayFrames(state, kLongFiring, TPhase::Firing, 0); }

// The first flight frame also clears Image1 and draws the catapult and the
// ground: it is not a typical one.
void FlightFrame(benchmark::State& state) { PlayFrames(state, kLongFlight, TPhase::Flight, 2); }

double Smallest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
  // A frame is a whole round of the window's event loop, and Qt's raster
  // fills may run on its thread pool: wall-clock time is the frame's cost.
  benchmark::RegisterBenchmark("Animation/FiringFrame", FiringFrame)
      ->Iterations(1000)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", Smallest);
  benchmark::RegisterBenchmark("Animation/FlightFrame", FlightFrame)
      ->Iterations(1500)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond)
      ->ComputeStatistics("min", Smallest);
}

// --- The worst legal throw ---

// A "VmHWM:" or "VmRSS:" figure of /proc/self/status, in MB.
double StatusMegabytes(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
  const QByteArray wanted(key);
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (!line.startsWith(wanted)) continue;
    const QList<QByteArray> fields = line.mid(wanted.size()).simplified().split(' ');
    return fields.value(0).toDouble() / 1024;
  }
  return 0;
}

struct TWorstThrowClock {
  QElapsedTimer Clock;
  qint64 FirstPauseNs = -1;  // the throw computed, the first frame played
  qint64 LastFiringNs = -1;
  qint64 FirstFlightNs = -1;
  qint64 LastFlightNs = -1;
  int FiringFrames = 0;
  int FlightFrames = 0;
  int StoredFiring = -1;  // FireCount as the animation starts
  double ResidentMbAtEnd = 0;  // as the last flight frame was shown
  double PeakMbAtEnd = 0;
};

// Plays the worst legal throw, whole or its first firingLimit firing frames.
int RunWorstThrow(int firingLimit) {
  TStartedWindow window;
  TForm1& form = window.Form;
  kWorstThrow.ApplyTo(form);
  const double startedMb = StatusMegabytes("VmRSS:");
  TWorstThrowClock t;
  // Memo1 is cleared when the replay begins, before any frame is played.
  const QMetaObject::Connection cleared =
      QObject::connect(form.Memo1, &TListingPane::LinesChanged, [&] {
        if (t.StoredFiring < 0) t.StoredFiring = form.Session().Catapult().FireCount;
      });
  {
    const TFrameHook hook(form, [&] {
      const qint64 now = t.Clock.nsecsElapsed();
      if (t.FirstPauseNs < 0) t.FirstPauseNs = now;
      if (PhaseShown(form) == TPhase::Flight) {
        if (t.FirstFlightNs < 0) t.FirstFlightNs = now;
        t.LastFlightNs = now;
        ++t.FlightFrames;
        if (form.Memo2->LineCount() == form.Session().Catapult().FlightCount) {
          t.ResidentMbAtEnd = StatusMegabytes("VmRSS:");
          t.PeakMbAtEnd = StatusMegabytes("VmHWM:");
        }
        return;
      }
      t.LastFiringNs = now;
      if (++t.FiringFrames % 10000 == 0) {
        std::printf("  %6d firing frames after %7.1f s, resident %6.1f MB\n", t.FiringFrames,
                    (now - t.FirstPauseNs) / 1e9, StatusMegabytes("VmRSS:"));
        std::fflush(stdout);
      }
      if (firingLimit > 0 && t.FiringFrames >= firingLimit) form.Session().EndAnimation();
    });
    t.Clock.start();
    form.Button2->click();
  }
  QObject::disconnect(cleared);
  if (window.Prompts.Count > 0 || t.FiringFrames == 0) {
    std::fprintf(stderr, "the worst throw did not play (a dialog, or no frame)\n");
    return 1;
  }

  // Frame k's time runs from pause k-1 to pause k; the first frame's pause
  // ends the throw's computation and its first frame together.
  const double computed = t.FirstPauseNs / 1e9;
  const double firing = (t.LastFiringNs - t.FirstPauseNs) / 1e9;
  const double perFiring = t.FiringFrames > 1 ? firing / (t.FiringFrames - 1) : 0;
  std::printf("worst legal throw: %d firing samples, %d flight samples\n", t.StoredFiring,
              form.Session().Catapult().FlightCount);
  std::printf("  throw computed and first frame played: %.1f s\n", computed);
  std::printf("  firing frames played: %d, %.1f s, %.3f ms each\n", t.FiringFrames, firing,
              perFiring * 1e3);
  if (t.FlightFrames > 0) {
    const double flight = (t.LastFlightNs - t.FirstFlightNs) / 1e9;
    std::printf("  flight frames played: %d, %.2f s, %.3f ms each\n", t.FlightFrames, flight,
                t.FlightFrames > 1 ? flight / (t.FlightFrames - 1) * 1e3 : 0);
    std::printf("  whole animation: %.1f s (%.2f min) after the throw was computed\n",
                (t.LastFlightNs - t.FirstPauseNs) / 1e9, (t.LastFlightNs - t.FirstPauseNs) / 60e9);
    std::printf("  resident memory: %.1f MB with the window started, %.1f MB as the last frame "
                "showed, peak %.1f MB until then\n",
                startedMb, t.ResidentMbAtEnd, t.PeakMbAtEnd);
    std::printf("  with the readout's throw at the doubled rate after it: resident %.1f MB, "
                "peak %.1f MB\n",
                StatusMegabytes("VmRSS:"), StatusMegabytes("VmHWM:"));
  } else {
    const double allFiring = perFiring * t.StoredFiring;
    std::printf("  all %d firing frames at that rate: %.1f s (%.2f min)\n", t.StoredFiring,
                allFiring, allFiring / 60);
    std::printf("  resident memory: %.1f MB with the window started, %.1f MB at the end, "
                "peak %.1f MB\n",
                startedMb, StatusMegabytes("VmRSS:"), StatusMegabytes("VmHWM:"));
  }
  return 0;
}

// --- Command line ---

// "--worst_throw" or "--worst_throw=N", taken out of the arguments; nothing
// when it is not there.
std::optional<int> TakeWorstThrowFlag(std::vector<char*>& args) {
  const std::string flag = "--worst_throw";
  for (auto a = args.begin() + 1; a != args.end(); ++a) {
    const std::string arg = *a;
    if (arg != flag && arg.rfind(flag + "=", 0) != 0) continue;
    args.erase(a);
    return arg == flag ? 0 : std::atoi(arg.c_str() + flag.size() + 1);
  }
  return std::nullopt;
}

// Unless the command line says otherwise: five repetitions of each, in
// random order, of which the console shows the summary.
void AddDefaultFlags(std::vector<char*>& args) {
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char summary[] = "--benchmark_display_aggregates_only=true";
  const bool ownRepetitions = std::any_of(args.begin() + 1, args.end(), [](const char* a) {
    return std::string(a).rfind("--benchmark_repetitions", 0) == 0;
  });
  if (!ownRepetitions) args.insert(args.begin() + 1, {repetitions, interleaving, summary});
}

// The offscreen platform says at every window it shows that it cannot pass
// size hints on; the report has no use for that.
QtMessageHandler PassOnMessage = nullptr;

void DropSizeHintNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (PassOnMessage != nullptr)
    PassOnMessage(type, context, text);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  PassOnMessage = qInstallMessageHandler(DropSizeHintNotes);
  std::vector<char*> args(argv, argv + argc);
  const std::optional<int> worstThrow = TakeWorstThrowFlag(args);
  // The application keeps its own copy of the command line for its lifetime.
  std::vector<char*> qtArgs = args;
  int qtCount = static_cast<int>(qtArgs.size());
  qtArgs.push_back(nullptr);
  QApplication application(qtCount, qtArgs.data());
  if (worstThrow) return RunWorstThrow(*worstThrow);

  args.assign(qtArgs.begin(), qtArgs.begin() + qtCount);
  AddDefaultFlags(args);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
