// Nanoseconds per integration step of the two runs of a throw, three ways
// side by side: RungeKutta4 through the catapult's own call-backs, the same
// scheme with the equations compiled in (the floor), and Boost.Odeint's
// classical Runge-Kutta stepper on a long double state. The ratios come last.

#include <benchmark/benchmark.h>

#include <array>
#include <boost/numeric/odeint/stepper/runge_kutta4.hpp>
#include <cstdio>
#include <map>
#include <string>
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

  bool Keep(const TRKState& s) { return Store(s.Time, s.Pairs[0].Value, s.Pairs[0].Rate); }

  bool Store(long double time, long double angle, long double angVel) {
    TFireSample& out = samples_[count_++];
    out.Time = time;
    out.Angle = angle;
    out.AngVel = angVel;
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

// Runs Odeint's stepper with RungeKutta4's step count, step and hand-over
// test, so that only the stepping differs.
template <size_t M, class System, class Keep>
void OdeintRK4(const TRunSetup& run, std::array<long double, M> x, System system, Keep keep) {
  using State = std::array<long double, M>;
  boost::numeric::odeint::runge_kutta4<State, long double, State, long double> stepper;
  const int32_t n = StepCount(run);
  const long double h = (run.Stop - run.Start) / n;
  const long double r = run.Return / run.Calc;
  long double c = 0;
  long double t = run.Start;
  for (int64_t i = 1; i <= static_cast<int64_t>(n) + 1; ++i) {
    if (!(c >= static_cast<long double>(i))) {
      if (!keep(t, x)) return;
      c = c + r;
    }
    stepper.do_step(system, x, t, h);
    t = t + h;
  }
}

// --- The three flight runs ---

void FlightRungeKutta4(TCatapult& cat, const TRunSetup& run) {
  TDerivTable derivs{};
  derivs[0] = BindDeriv<&TCatapult::FlightAccelX>(&cat);
  derivs[1] = BindDeriv<&TCatapult::FlightAccelY>(&cat);
  cat.FlightCount = 0;
  RungeKutta4(run.Initial, cat.RKResult, run.Equations, run.Start, run.Stop, run.Return,
              run.Calc, derivs, BindSample<&TCatapult::StoreFlightSample>(&cat));
}

void FlightInlined(TCatapult& cat, const TRunSetup& run) {
  const TFlightEquations eq = FlightEquationsOf(cat);
  cat.FlightCount = 0;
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
  const TFlightEquations eq = FlightEquationsOf(cat);
  using State = std::array<long double, 4>;  // x, vx, y, vy
  const State start{run.Initial.Pairs[0].Value, run.Initial.Pairs[0].Rate,
                    run.Initial.Pairs[1].Value, run.Initial.Pairs[1].Rate};
  cat.FlightCount = 0;
  OdeintRK4(
      run, start,
      [&eq](const State& s, State& d, long double) {
        d = {s[1], eq.AccelX(s[1]), s[3], eq.AccelY(s[3])};
      },
      [&cat](long double t, const State& s) {
        return StoreInline(cat, cat.FlightSamples, cat.FlightCount, t, s[0], s[1], s[2], s[3]);
      });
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
      run, [&eq](int32_t, const TRKState& s) { return eq.Accel(s.Pairs[0].Value); },
      [&sink](const TRKState& s) { return sink.Keep(s); });
}

void FiringOdeint(TCatapult& cat, TFiringSink& sink, const TRunSetup& run) {
  const TFiringEquations eq = FiringEquationsOf(cat);
  using State = std::array<long double, 2>;  // angle, angular velocity
  sink.Reset();
  OdeintRK4(
      run, State{run.Initial.Pairs[0].Value, run.Initial.Pairs[0].Rate},
      [&eq](const State& s, State& d, long double) { d = {s[1], eq.Accel(s[0])}; },
      [&sink](long double t, const State& s) { return sink.Store(t, s[0], s[1]); });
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

void RegisterAll() {
  const auto unit = benchmark::kMicrosecond;
  benchmark::RegisterBenchmark("Flight/RungeKutta4", TimeFlight<FlightRungeKutta4>)->Unit(unit);
  benchmark::RegisterBenchmark("Flight/Inlined", TimeFlight<FlightInlined>)->Unit(unit);
  benchmark::RegisterBenchmark("Flight/Odeint", TimeFlight<FlightOdeint>)->Unit(unit);
  benchmark::RegisterBenchmark("Firing/RungeKutta4", TimeFiring<FiringRungeKutta4>)->Unit(unit);
  benchmark::RegisterBenchmark("Firing/Inlined", TimeFiring<FiringInlined>)->Unit(unit);
  benchmark::RegisterBenchmark("Firing/Odeint", TimeFiring<FiringOdeint>)->Unit(unit);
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

// The console report, remembering each benchmark's best time per step for
// the ratios at the end.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto perStep = run.counters.find("per_step");
      if (run.run_type != Run::RT_Iteration || run.error_occurred ||
          perStep == run.counters.end())
        continue;
      const double ns = perStep->second.value * 1e9;
      const auto [slot, fresh] = bestNs_.try_emplace(run.benchmark_name(), ns);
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

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
  using namespace velmora::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RegisterAll();
  std::printf("hand-inlined loops give RungeKutta4's states bit for bit: firing %s, flight %s\n",
              SameFiring() ? "yes" : "NO", SameFlight() ? "yes" : "NO");
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
