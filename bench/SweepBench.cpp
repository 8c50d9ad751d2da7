// Sweeps and searches on every core: a sweep of 2,000 throws of the
// start-up catapult (Sample.cat) over its stopper angle, on one thread and
// on all of them, with the throws per second and the scaling; and the
// search for the stopper angle that throws it furthest, in wall time. Each
// sweep row is a full summary: its throw and the throw at doubled return
// rates for range_change_at_double_rate.

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "KeySweep.h"

namespace {

using namespace velmora;

constexpr int kSweepThrows = 2000;
const TCatapultKey kFinalAngle{"Geometry", "Final Angle"};

TSweepBase StartUpCatapult() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return {text.str(), '.'};
}

int AllCores() { return static_cast<int>(std::thread::hardware_concurrency()); }

// range(0): the threads the sweep may use.
void BM_Sweep2000(benchmark::State& state) {
  const TSweepBase base = StartUpCatapult();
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

// velmora-run --maximise range --vary "Geometry/Final Angle=10:85", less the
// load of the file and the printing.
void BM_MaximiseRange(benchmark::State& state) {
  const TSweepBase base = StartUpCatapult();
  for (auto _ : state) {
    std::optional<TSweepRow> best =
        OptimiseKey(base, kFinalAngle, 10, 85, "range", TGoal::Maximise);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_MaximiseRange)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
