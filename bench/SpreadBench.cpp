// A spread of 10,000 converged throws of the start-up catapult (Sample.cat)
// with three tolerances (stopper angle, projectile mass, gravity), on one
// thread and on all of them: the wall time, the throws per second and, from
// the two, the scaling.

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Spread.h"

namespace {

using namespace velmora;

constexpr uint64_t kThrows = 10000;

TSpreadStudy StartUpSpread() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  TSpreadStudy study;
  study.Text = text.str();
  study.Tolerances = {{{"Geometry", "Final Angle"}, TToleranceKind::Normal, 0.5L},
                      {{"Geometry", "Projectile Mass"}, TToleranceKind::Uniform, 0.02L},
                      {{"General", "Gravity"}, TToleranceKind::Normal, 0.01L}};
  study.Seed = 1;
  return study;
}

// range(0): the threads the spread may use.
void BM_Spread10000(benchmark::State& state) {
  const TSpreadStudy study = StartUpSpread();
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<TThrowOutcomes> outcomes;
    arena.execute([&] {
      for (const TSpreadThrow& t : SpreadThrows(study, kThrows)) outcomes.push_back(OutcomesOf(t));
    });
    benchmark::DoNotOptimize(SpreadStatisticsOf(outcomes, TLandingZone{16, 0.2L}));
  }
  state.counters["throws/s"] =
      benchmark::Counter(kThrows, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Spread10000)
    ->Arg(1)
    ->Arg(static_cast<int>(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
