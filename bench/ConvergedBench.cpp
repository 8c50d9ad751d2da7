// The converged throw against the throw the listings make, both of the
// start-up catapult (Sample.cat) and both summarised: the sampled one as the
// throw and its summary, the converged one as its adaptive integration with
// the release and the landing located. Beside it its peer, the same
// equations typed out in double and stepped by Odeint's dopri5
// (DoublePeer.h), for the spring drive, the rotational one and the spring
// with the Advanced page's options on; and Odeint's other adaptive steppers
// on the same swing, by evaluations and time. The ratios and the accuracy
// against the continuous answer come last, each beside its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/numeric/odeint/integrate/integrate_adaptive.hpp>
#include <boost/numeric/odeint/stepper/bulirsch_stoer.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_cash_karp54.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_fehlberg78.hpp>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "CatapultSetup.h"
#include "ConvergedThrow.h"
#include "DoublePeer.h"
#include "ThrowSummary.h"

namespace {

using namespace velmora;

std::string StartUpText() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// After the [Geometry] header.
std::string WithGeometry(std::string text, const std::string& lines) {
  text.insert(text.find('\n', text.find("[Geometry]")) + 1, lines);
  return text;
}

// The three catapults: the start-up one; the same beam turned by a fixed
// angle force instead of the spring; and the spring with the Advanced
// page's options on, the bearing's friction, whose work the firing
// integrates beside the swing, and the quadratic drag in a head wind,
// whose work the flight integrates beside the path.
enum class TCase { Spring, Rotational, Options };
TSetupValues CatapultOf(TCase which) {
  const std::string text = StartUpText();
  if (which == TCase::Rotational)
    return LoadedSetup(WithGeometry(text, "Fixed Spring End=0\nFixed Angle Force=40\n"), '.');
  if (which == TCase::Options)
    return LoadedSetup(
        WithGeometry(text, "Bearing Friction=0.3\n") + "\n[Air]\nDrag Law=1\nWind Speed=-3\n",
        '.');
  return LoadedSetup(text, '.');
}
const char* NameOf(TCase which) {
  switch (which) {
    case TCase::Spring: return "Spring";
    case TCase::Rotational: return "Rotational";
    case TCase::Options: return "Options";
  }
  return "";
}

TCatapult BuiltCatapult(TSetupValues& inputs) {
  TCatapult c;
  SizeTo100(c.FireSamples);
  c.BuildModel(inputs);
  return c;
}

double FireSecs(TSetupValues& in) { return in.SpinValue(TSpin::Maxsecs); }
double FlightSecs(TSetupValues& in) { return in.SpinValue(TSpin::Maxsecs2); }

void BM_SampledThrow(benchmark::State& state, TCase which) {
  TSetupValues inputs = CatapultOf(which);
  for (auto _ : state) {
    TCatapult c;
    FireSilently(inputs, c);
    benchmark::DoNotOptimize(SummariseThrow(c));
  }
}

void BM_ConvergedThrow(benchmark::State& state, TCase which) {
  TSetupValues inputs = CatapultOf(which);
  for (auto _ : state) benchmark::DoNotOptimize(ConvergedSummary(inputs));
}

// The peer's throw, from the same model build the converged throw makes.
void BM_DoublePeer(benchmark::State& state, TCase which) {
  TSetupValues inputs = CatapultOf(which);
  for (auto _ : state) {
    const TCatapult c = BuiltCatapult(inputs);
    benchmark::DoNotOptimize(bench::TDoublePeer(c).Throw(FireSecs(inputs), FlightSecs(inputs)));
  }
  const bench::TPeerThrow t =
      bench::TDoublePeer(BuiltCatapult(inputs)).Throw(FireSecs(inputs), FlightSecs(inputs));
  state.counters["firing_evals"] = t.FiringEvaluations;
  state.counters["flight_evals"] = t.FlightEvaluations;
}

// The start-up catapult's swing up to its release time, by one of Odeint's
// adaptive steppers at the firing's tolerance, with the evaluations it took:
// what a higher order would save the firing.
template <class MakeStepper>
void BM_SwingStepper(benchmark::State& state, MakeStepper makeStepper) {
  namespace odeint = boost::numeric::odeint;
  TSetupValues inputs = CatapultOf(TCase::Spring);
  const TCatapult c = BuiltCatapult(inputs);
  const double release = static_cast<double>(ConvergedSummary(inputs).ReleaseTime);
  const TBeamDrive<double> drive = c.BeamDrive<double>(0);
  using TSwing = std::array<double, 2>;
  int evaluations = 0;
  auto system = [&](const TSwing& x, TSwing& dx, double) {
    ++evaluations;
    dx = {x[1], drive.AccelOf(drive.PullAt(x[0]), x[1]).Accel};
  };
  for (auto _ : state) {
    evaluations = 0;
    TSwing x{static_cast<double>(c.InitialAngle), 0};
    odeint::integrate_adaptive(makeStepper(), system, x, 0.0, release, 1e-3);
    benchmark::DoNotOptimize(x);
  }
  state.counters["evals"] = evaluations;
}

namespace odeint = boost::numeric::odeint;
using TSwing2 = std::array<double, 2>;
auto Dopri5() {
  return odeint::make_controlled(1e-12, 1e-12, odeint::runge_kutta_dopri5<TSwing2>());
}
auto CashKarp54() {
  return odeint::make_controlled(1e-12, 1e-12, odeint::runge_kutta_cash_karp54<TSwing2>());
}
auto Fehlberg78() {
  return odeint::make_controlled(1e-12, 1e-12, odeint::runge_kutta_fehlberg78<TSwing2>());
}
auto BulirschStoer() { return odeint::bulirsch_stoer<TSwing2>(1e-12, 1e-12); }

void RegisterAll() {
  for (TCase which : {TCase::Spring, TCase::Rotational, TCase::Options}) {
    const std::string name = NameOf(which);
    benchmark::RegisterBenchmark(("Sampled/" + name).c_str(), BM_SampledThrow, which)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Converged/" + name).c_str(), BM_ConvergedThrow, which)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("DoublePeer/" + name).c_str(), BM_DoublePeer, which)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("Swing/dopri5", BM_SwingStepper<decltype(&Dopri5)>, &Dopri5)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Swing/cash_karp54", BM_SwingStepper<decltype(&CashKarp54)>,
                               &CashKarp54)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Swing/fehlberg78", BM_SwingStepper<decltype(&Fehlberg78)>,
                               &Fehlberg78)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Swing/bulirsch_stoer", BM_SwingStepper<decltype(&BulirschStoer)>,
                               &BulirschStoer)
      ->Unit(benchmark::kMicrosecond);
}

// The console report, remembering each benchmark's best time over its
// repetitions: other programs only ever slow a run down.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool best = run.run_type == Run::RT_Iteration || run.aggregate_name == "min";
      if (!best || run.error_occurred) continue;
      const double us = run.GetAdjustedRealTime();
      const auto [slot, fresh] = bestUs_.try_emplace(run.run_name.function_name, us);
      if (!fresh && us < slot->second) slot->second = us;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nconverged throw    converged us   peer us   converged/peer (goal <= 1.3)\n");
    for (TCase which : {TCase::Spring, TCase::Rotational, TCase::Options}) {
      const std::string name = NameOf(which);
      const double ours = Best("Converged/" + name), peer = Best("DoublePeer/" + name);
      if (ours <= 0 || peer <= 0) continue;
      std::printf("%-18s %12.1f %9.1f %10.2f  %s\n", name.c_str(), ours, peer, ours / peer,
                  ours / peer <= 1.3 ? "met" : "NOT MET");
    }
  }

 private:
  double Best(const std::string& name) const {
    const auto found = bestUs_.find(name);
    return found == bestUs_.end() ? 0 : found->second;
  }
  std::map<std::string, double> bestUs_;
};

// The converged range against the continuous answer, the peer's at
// tolerances far below the throw's own.
void PrintAccuracy() {
  std::printf("\nconverged range    range m            continuous m       relative (goal <= 1e-11)\n");
  for (TCase which : {TCase::Spring, TCase::Rotational, TCase::Options}) {
    TSetupValues inputs = CatapultOf(which);
    const long double range = *ConvergedSummary(inputs).Range;
    const double reference = bench::TDoublePeer(BuiltCatapult(inputs), 1e-15, 1e-15)
                                 .Throw(FireSecs(inputs), FlightSecs(inputs))
                                 .Range;
    const double relative = static_cast<double>(std::fabs(range - reference) / reference);
    std::printf("%-18s %-18.12f %-18.12f %.1e  %s\n", NameOf(which), static_cast<double>(range),
                reference, relative, relative <= 1e-11 ? "met" : "NOT MET");
  }
}

// Unless the command line says otherwise: five repetitions of each, in
// random order, of which the console shows the summary.
std::vector<char*> WithDefaultFlags(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char summary[] = "--benchmark_display_aggregates_only=true";
  std::vector<char*> args(argv, argv + argc);
  const bool ownRepetitions = std::any_of(args.begin() + 1, args.end(), [](const char* a) {
    return std::string(a).rfind("--benchmark_repetitions", 0) == 0;
  });
  if (!ownRepetitions) args.insert(args.begin() + 1, {repetitions, interleaving, summary});
  args.push_back(nullptr);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithDefaultFlags(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RegisterAll();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  PrintAccuracy();
  benchmark::Shutdown();
  return 0;
}
