// The window's report made in its worker: the contents of the start-up
// catapult's report and of a heavy one (every rate at its edit's highest,
// both runs as long as they may be, a beam hardly moved by a weak spring
// and a weak gravity), and how soon the heavy one ends once asked to stop:
// the window's Cancel.

#include <benchmark/benchmark.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "DesignedSetup.h"
#include "ReportContents.h"
#include "StudyStop.h"

namespace {

using namespace velmora;

TSetupData HeavyPage() {
  TSetupData page = DesignedSetup();
  page.Spins = {100, 1000, 100, 100, 1000, 100};  // by TSpin: each edit's highest
  page.Entries[static_cast<int>(TEntry::Gravity)] = 0.01L;
  page.Entries[static_cast<int>(TEntry::SpringK)] = 0.001L;
  return page;
}

void Report(benchmark::State& state, const TSetupData& page) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ReportOfPage(page, "Sample.cat", '.', {}, {}));
}

void BM_ReportStartUp(benchmark::State& state) { Report(state, DesignedSetup()); }
BENCHMARK(BM_ReportStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportHeavy(benchmark::State& state) { Report(state, HeavyPage()); }
BENCHMARK(BM_ReportHeavy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From the stop, asked 20 ms into the heavy report, to its end.
void BM_ReportStop(benchmark::State& state) {
  const TSetupData page = HeavyPage();
  for (auto _ : state) {
    std::stop_source stop;
    std::chrono::steady_clock::time_point asked;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      asked = std::chrono::steady_clock::now();
      stop.request_stop();
    });
    try {
      ReportOfPage(page, "Sample.cat", '.', {}, {}, {}, {stop.get_token(), [](long double) {}});
    } catch (const TStudyStopped&) {
    }
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    state.SetIterationTime(std::chrono::duration<double>(ended - asked).count());
  }
}
BENCHMARK(BM_ReportStop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
