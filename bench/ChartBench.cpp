// A setting chart of the start-up catapult (Sample.cat): five projectile
// masses across, targets from 5 to 20 m down, the stopper angle set over 10
// to 85 degrees, on one thread and on all of them; and the same chart with
// a half-degree tolerance on the stopper, 200 throws per cell; and how soon
// a chart under way ends once asked to stop, of converged throws and of
// throws as animated at the Simulator's highest rates.

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "CatapultSetup.h"
#include "KeySweep.h"
#include "SettingChart.h"
#include "StudyStop.h"

namespace {

using namespace velmora;

TSettingChartStudy MassChart() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  TSettingChartStudy study;
  study.Text = text.str();
  study.Across = {"Geometry", "Projectile Mass"};
  study.AcrossValues = SweepValues(0.5L, 1.5L, 0.25L);
  study.Targets = SweepValues(5, 20, 1);
  study.Vary = {"Geometry", "Final Angle"};
  study.Lo = 10;
  study.Hi = 85;
  return study;
}

void Chart(benchmark::State& state, const TSettingChartStudy& study) {
  tbb::task_arena arena(static_cast<int>(state.range(0)));
  for (auto _ : state)
    arena.execute([&] { benchmark::DoNotOptimize(MakeSettingChart(study)); });
  state.counters["cells/s"] = benchmark::Counter(
      static_cast<double>(study.AcrossValues.size() * study.Targets.size()),
      benchmark::Counter::kIsIterationInvariantRate);
}

// range(0): the threads the chart may use.
void BM_Chart5x16(benchmark::State& state) { Chart(state, MassChart()); }

void BM_Chart5x16WithTolerance(benchmark::State& state) {
  TSettingChartStudy study = MassChart();
  study.Tolerances = {{{"Geometry", "Final Angle"}, TToleranceKind::Normal, 0.5L}};
  Chart(state, study);
}

const int kAllCores = static_cast<int>(std::thread::hardware_concurrency());
BENCHMARK(BM_Chart5x16)->Arg(1)->Arg(kAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Chart5x16WithTolerance)
    ->Arg(1)
    ->Arg(kAllCores)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// How long a chart, on every core with its progress told as the window
// tells it, takes to end once a stop is asked 20 ms into it: the window's
// Cancel.
void StopChart(benchmark::State& state, TSettingChartStudy study) {
  for (auto _ : state) {
    std::stop_source stop;
    std::chrono::steady_clock::time_point asked;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      asked = std::chrono::steady_clock::now();
      stop.request_stop();
    });
    try {
      MakeSettingChart(study, {stop.get_token(), [](uint64_t, uint64_t) {}});
    } catch (const TStudyStopped&) {
    }
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    state.SetIterationTime(std::chrono::duration<double>(ended - asked).count());
  }
}

// 75,005 cells of converged throws.
void BM_ChartStop(benchmark::State& state) {
  TSettingChartStudy study = MassChart();
  study.Targets = SweepValues(5, 20, 0.001L);
  StopChart(state, study);
}
BENCHMARK(BM_ChartStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Throws as animated, every rate at its edit's highest and a gravity that
// keeps the projectile up for the whole flight: each throw takes seconds.
void BM_ChartStopAsAnimated(benchmark::State& state) {
  TSettingChartStudy study = MassChart();
  for (const auto& [key, value] :
       {std::pair<TCatapultKey, const char*>{{"General", "Gravity"}, "0.05"},
        {{"Simulator", "Fire Max Secs"}, "100"}, {{"Simulator", "Flight Max Secs"}, "100"},
        {{"Simulator", "Fire Return rate"}, "1000"}, {{"Simulator", "Flight Return rate"}, "1000"},
        {{"Simulator", "Fire Calc per return"}, "100"},
        {{"Simulator", "Flight Calc per return"}, "100"}})
    study.Text = WithKey(study.Text, key, value);
  study.Kind = TThrowKind::Specified;
  StopChart(state, study);
}
BENCHMARK(BM_ChartStopAsAnimated)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
