// Sweeps and searches on every core: a sweep of 2,000 throws of the
// start-up catapult (Sample.cat) over its stopper angle, on one thread and
// on all of them, with the throws per second and the scaling; and the
// search for the stopper angle that throws it furthest, in wall time. Each
// sweep row is a full summary: its throw and the throw at doubled return
// rates for range_change_at_double_rate.
//
// And the cost of a row's page: the same 2,000 rows on one thread without
// the summary's second throw, each page made from the base loaded once, and
// each made as it once was, by writing the key into the file's text and
// loading all of it again. And the same 2,000-row sweep of converged throws.

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "FloatText.h"
#include "KeySweep.h"

namespace {

using namespace velmora;

constexpr int kSweepThrows = 2000;
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

std::string StartUpText() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TStudyBase StartUpCatapult() { return TStudyBase(StartUpText(), '.'); }

int AllCores() { return static_cast<int>(std::thread::hardware_concurrency()); }

// range(0): the threads the sweep may use.
void BM_Sweep2000(benchmark::State& state) {
  const TStudyBase base = StartUpCatapult();
  const std::vector<long double> values = SweepValues(10, 85, 75.0L / (kSweepThrows - 1));
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<TSweepRow> rows;
    arena.execute([&] { rows = SweepKey(base, kFinalAngle, values); });
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["throws/s"] =
      benchmark::Counter(kSweepThrows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Sweep2000)->Arg(1)->Arg(AllCores())->Unit(benchmark::kMillisecond)->UseRealTime();

// velmora-run --converged --sweep: the same 2,000 rows, each the converged
// throw's summary; range(0) as above.
void BM_ConvergedSweep2000(benchmark::State& state) {
  const TStudyBase base = StartUpCatapult();
  const std::vector<long double> values = SweepValues(10, 85, 75.0L / (kSweepThrows - 1));
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<TSweepRow> rows;
    arena.execute([&] { rows = SweepKey(base, kFinalAngle, values, TThrowKind::Converged); });
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["throws/s"] =
      benchmark::Counter(kSweepThrows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConvergedSweep2000)
    ->Arg(1)
    ->Arg(AllCores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// velmora-run --maximise range --vary "Geometry/Final Angle=10:85", less the
// load of the file and the printing.
void BM_MaximiseRange(benchmark::State& state) {
  const TStudyBase base = StartUpCatapult();
  for (auto _ : state) {
    std::optional<TSweepRow> best =
        OptimiseKey(base, kFinalAngle, 10, 85, "range", TGoal::Maximise);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_MaximiseRange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows of the sweep without the second throw, each from the page made
// by page; range(0) 0 makes the pages alone, without throwing them.
template <class Page>
void SweepRows(benchmark::State& state, const Page& page) {
  const std::vector<long double> values = SweepValues(10, 85, 75.0L / (kSweepThrows - 1));
  const bool thrown = state.range(0) != 0;
  for (auto _ : state) {
    for (const long double value : values) {
      TSetupValues setup = page(value);
      if (!thrown) {
        benchmark::DoNotOptimize(setup);
        continue;
      }
      TCatapult catapult;
      FireSilently(setup, catapult);
      benchmark::DoNotOptimize(SummariseThrow(catapult));
    }
  }
  // The time per row in microseconds.
  state.counters["us/row"] = benchmark::Counter(
      kSweepThrows * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                               benchmark::Counter::kInvert);
}

void BM_SweepRowFromBase(benchmark::State& state) {
  const TStudyBase base = StartUpCatapult();
  SweepRows(state, [&](long double v) { return base.With(kFinalAngle, v); });
}
BENCHMARK(BM_SweepRowFromBase)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SweepRowFromText(benchmark::State& state) {
  const std::string text = StartUpText();
  SweepRows(state, [&](long double v) {
    const std::string value = FormatFloat(static_cast<double>(v), '.');
    return LoadedSetup(WithKey(text, kFinalAngle, value), '.');
  });
}
BENCHMARK(BM_SweepRowFromText)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
