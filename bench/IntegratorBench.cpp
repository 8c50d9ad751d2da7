// Nanoseconds per integration step of the two runs of a throw, three ways
// side by side: RungeKutta4 as a throw runs it (the firing through the
// catapult's own call-backs, the flight with its equations bound at compile
// time); the scheme hand-inlined, with no call-back at all (the floor);
// and Boost.Odeint's classical Runge-Kutta stepper on a long double state,
// through the same call-backs as RungeKutta4, so that the two integrators
// are compared on equal work. The ratios come last.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <boost/numeric/odeint/stepper/runge_kutta4.hpp>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BenchThrow.h"
#include "Catapult.h"
#include "InlinedRK4.h"
#include "MathError.h"
#include "SampleRecords.h"
#include "URungeKutta4.h"

namespace velmora::bench {
namespace {

// Keeps every handed-over firing state and never ends the run: the
// catapult's own RecordFireSample would end it at the release, after a few
// dozen steps.
class TFiringSink {
 public:
  explicit TFiringSink(const TRunSetup& run) : samples_(StepCount(run) + 1) {}

  void Reset() { count_ = 0; }

  bool Keep(const TRKState& s) {
    TFireSample& out = samples_[count_++];
    out.Time = s.Time;
    out.Angle = s.Pairs[0].Value;
    out.AngVel = s.Pairs[0].Rate;
    return true;
  }

  const std::vector<TFireSample>& Samples() const { return samples_; }

 private:
  std::vector<TFireSample> samples_;
  size_t count_ = 0;
};

// The catapult's StoreFlightSample, for loops that keep their samples
// without a call-back.
bool StoreInline(const TCatapult& cat, std::vector<TFlightSample>& samples, int32_t& count,
                 long double time, long double x, long double vx, long double y,
                 long double vy) {
  CheckFpFlags();
  TFlightSample& out = AppendSample(samples, count);
  out = {time, x, vx, y, vy};
  return !(y < -cat.PivotHeight);
}

// Runs Odeint's stepper on M equations with RungeKutta4's step count, step
// and hand-over test, so that only the stepping differs. Odeint's state holds
// each equation's value and rate in turn; the call-backs see it as a TRKState,
// as they do under RungeKutta4. accel(j, state) is equation j's acceleration
// (0-based), keep(state) takes a handed-over state.
template <size_t M, class Accel, class Keep>
void OdeintRK4(const TRunSetup& run, Accel accel, Keep keep) {
  using State = std::array<long double, 2 * M>;
  TRKState view = run.Initial;
  auto viewOf = [&view](const State& x, long double t) -> const TRKState& {
    view.Time = t;
    for (size_t j = 0; j < M; ++j) view.Pairs[j] = {x[2 * j], x[2 * j + 1]};
    return view;
  };
  auto system = [&](const State& x, State& dxdt, long double t) {
    const TRKState& s = viewOf(x, t);
    for (size_t j = 0; j < M; ++j) {
      dxdt[2 * j] = x[2 * j + 1];
      dxdt[2 * j + 1] = accel(static_cast<int32_t>(j), s);
    }
  };

  State x;
  for (size_t j = 0; j < M; ++j) {
    x[2 * j] = run.Initial.Pairs[j].Value;
    x[2 * j + 1] = run.Initial.Pairs[j].Rate;
  }
  boost::numeric::odeint::runge_kutta4<State, long double, State, long double> stepper;
  const int32_t n = StepCount(run);
  const long double h = (run.Stop - run.Start) / n;
  const long double r = run.Return / run.Calc;
  long double c = 0;
  long double t = run.Start;
  for (int64_t i = 1; i <= static_cast<int64_t>(n) + 1; ++i) {
    if (!(c >= static_cast<long double>(i))) {
      if (!keep(viewOf(x, t))) return;
      c = c + r;
    }
    stepper.do_step(system, x, t, h);
    t = t + h;
  }
}

// --- The three flight runs ---

// As a throw starts its flight: no samples yet, and no fault left over from
// earlier work for StoreFlightSample's check to find.
void StartFlight(TCatapult& cat) {
  cat.FlightCount = 0;
  ClearFpFlags();
}

// The flight as a throw runs it: RungeKutta4 with the flight's equations
// bound at compile time.
void FlightRungeKutta4(TCatapult& cat, const TRunSetup& run) {
  StartFlight(cat);
  cat.Fly(run.Initial, run.Start, run.Stop, run.Return, run.Calc);
}

void FlightInlined(TCatapult& cat, const TRunSetup& run) {
  const TFlightEquations eq = FlightEquationsOf(cat);
  StartFlight(cat);
  InlinedRK4<2>(
      run,
      [&eq](int32_t j, const TRKState& s) {
        return j == 0 ? eq.AccelX(s.Pairs[0].Rate) : eq.AccelY(s.Pairs[1].Rate);
      },
      [&cat](const TRKState& s) {
        return StoreInline(cat, cat.FlightSamples, cat.FlightCount, s.Time, s.Pairs[0].Value,
                           s.Pairs[0].Rate, s.Pairs[1].Value, s.Pairs[1].Rate);
      });
}

void FlightOdeint(TCatapult& cat, const TRunSetup& run) {
  StartFlight(cat);
  OdeintRK4<2>(
      run,
      [&cat](int32_t j, const TRKState& s) {
        return j == 0 ? cat.FlightAccelX(s) : cat.FlightAccelY(s);
      },
      [&cat](const TRKState& s) { return cat.StoreFlightSample(s); });
}

// --- The three firing runs ---

void FiringRungeKutta4(TCatapult& cat, TFiringSink& sink, const TRunSetup& run) {
  TDerivTable derivs{};
  derivs[0] = BindDeriv<&TCatapult::FireAccel>(&cat);
  sink.Reset();
  RungeKutta4(run.Initial, cat.RKResult, run.Equations, run.Start, run.Stop, run.Return,
              run.Calc, derivs, BindSample<&TFiringSink::Keep>(&sink));
}

void FiringInlined(TCatapult& cat, TFiringSink& sink, const TRunSetup& run) {
  const TFiringEquations eq = FiringEquationsOf(cat);
  sink.Reset();
  InlinedRK4<1>(
      run, [&](int32_t, const TRKState& s) { return eq.Accel(s.Pairs[0].Value, cat); },
      [&sink](const TRKState& s) { return sink.Keep(s); });
}

void FiringOdeint(TCatapult& cat, TFiringSink& sink, const TRunSetup& run) {
  sink.Reset();
  OdeintRK4<1>(
      run, [&cat](int32_t, const TRKState& s) { return cat.FireAccel(s); },
      [&sink](const TRKState& s) { return sink.Keep(s); });
}

// --- Benchmarks ---

void CountSteps(benchmark::State& state, const TRunSetup& run) {
  // RungeKutta4 makes one step past the stop time; the other loops too.
  state.counters["per_step"] =
      benchmark::Counter(StepCount(run) + 1, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

template <void (*Flight)(TCatapult&, const TRunSetup&)>
void TimeFlight(benchmark::State& state) {
  TCatapult cat;
  SetDefaultCatapult(cat);
  SizeTo100(cat.FlightSamples);
  const TRunSetup run = FlightRun();
  for (auto _ : state) {
    Flight(cat, run);
    benchmark::DoNotOptimize(cat.FlightSamples.data());
  }
  CountSteps(state, run);
}

template <void (*Firing)(TCatapult&, TFiringSink&, const TRunSetup&)>
void TimeFiring(benchmark::State& state) {
  TCatapult cat;
  SetDefaultCatapult(cat);
  const TRunSetup run = FiringRun(cat);
  TFiringSink sink(run);
  for (auto _ : state) {
    Firing(cat, sink, run);
    benchmark::DoNotOptimize(sink.Samples().data());
  }
  CountSteps(state, run);
}

double Smallest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

void RegisterAll() {
  const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
      {"Flight/RungeKutta4", TimeFlight<FlightRungeKutta4>},
      {"Flight/Inlined", TimeFlight<FlightInlined>},
      {"Flight/Odeint", TimeFlight<FlightOdeint>},
      {"Firing/RungeKutta4", TimeFiring<FiringRungeKutta4>},
      {"Firing/Inlined", TimeFiring<FiringInlined>},
      {"Firing/Odeint", TimeFiring<FiringOdeint>},
  };
  for (const auto& [name, fn] : all)
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", Smallest);
}

// --- The floor computes what RungeKutta4 computes ---

bool SameBits(long double a, long double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

bool SameFlight() {
  TCatapult viaCallBacks, inlined;
  SetDefaultCatapult(viaCallBacks);
  SetDefaultCatapult(inlined);
  SizeTo100(viaCallBacks.FlightSamples);
  SizeTo100(inlined.FlightSamples);
  FlightRungeKutta4(viaCallBacks, FlightRun());
  FlightInlined(inlined, FlightRun());
  if (viaCallBacks.FlightCount != inlined.FlightCount) return false;
  for (int32_t i = 1; i <= inlined.FlightCount; ++i) {
    const TFlightSample& a = viaCallBacks.FlightSamples[i];
    const TFlightSample& b = inlined.FlightSamples[i];
    if (!SameBits(a.Time, b.Time) || !SameBits(a.X, b.X) || !SameBits(a.VX, b.VX) ||
        !SameBits(a.Y, b.Y) || !SameBits(a.VY, b.VY))
      return false;
  }
  return true;
}

bool SameFiring() {
  TCatapult cat;
  SetDefaultCatapult(cat);
  const TRunSetup run = FiringRun(cat);
  TFiringSink viaCallBacks(run), inlined(run);
  FiringRungeKutta4(cat, viaCallBacks, run);
  FiringInlined(cat, inlined, run);
  for (size_t i = 0; i < inlined.Samples().size(); ++i) {
    const TFireSample& a = viaCallBacks.Samples()[i];
    const TFireSample& b = inlined.Samples()[i];
    if (!SameBits(a.Time, b.Time) || !SameBits(a.Angle, b.Angle) ||
        !SameBits(a.AngVel, b.AngVel))
      return false;
  }
  return true;
}

// --- Report ---

// The console report, remembering each benchmark's best time per step, over
// its repetitions, for the ratios at the end. Other programs and other
// machines only ever slow a run down, so the best time is the truest.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto perStep = run.counters.find("per_step");
      const bool best = run.run_type == Run::RT_Iteration || run.aggregate_name == "min";
      if (!best || run.error_occurred || perStep == run.counters.end()) continue;
      const double ns = perStep->second.value * 1e9;
      const auto [slot, fresh] = bestNs_.try_emplace(run.run_name.function_name, ns);
      if (!fresh && ns < slot->second) slot->second = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nns per step  RungeKutta4   Inlined    Odeint   RK4/Inlined   RK4/Odeint\n");
    for (const char* set : {"Firing", "Flight"}) {
      const double rk = Best(set, "RungeKutta4");
      const double floor = Best(set, "Inlined");
      const double odeint = Best(set, "Odeint");
      if (rk <= 0 || floor <= 0 || odeint <= 0) continue;
      std::printf("%-11s %12.1f %9.1f %9.1f %13.2f %12.2f\n", set, rk, floor, odeint,
                  rk / floor, rk / odeint);
    }
    std::printf("(targets: RK4/Inlined at most 1.25, RK4/Odeint below 1)\n");
  }

 private:
  double Best(const std::string& set, const std::string& way) const {
    const auto found = bestNs_.find(set + "/" + way);
    return found == bestNs_.end() ? 0 : found->second;
  }

  std::map<std::string, double> bestNs_;
};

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
}  // namespace velmora::bench

int main(int argc, char** argv) {
  using namespace velmora::bench;
  std::vector<char*> args = WithDefaultFlags(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RegisterAll();
  std::printf("hand-inlined loops give RungeKutta4's states bit for bit: firing %s, flight %s\n",
              SameFiring() ? "yes" : "NO", SameFlight() ? "yes" : "NO");
  std::fflush(stdout);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
