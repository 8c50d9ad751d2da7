// The converged throw against the throw the listings make, both of the
// start-up catapult (Sample.cat) and both summarised: the sampled one as the
// throw and its summary, the converged one as its adaptive integration with
// the release and the landing located.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "CatapultSetup.h"
#include "ConvergedThrow.h"
#include "ThrowSummary.h"

namespace {

using namespace velmora;

std::string StartUpText() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TSetupValues StartUpCatapult() { return LoadedSetup(StartUpText(), '.'); }

// The same with the Advanced page's options on: the bearing's friction,
// whose work the firing integrates beside the swing, and the quadratic drag
// in a head wind, whose work the flight integrates beside the path.
TSetupValues StartUpCatapultWithOptions() {
  std::string text = StartUpText();
  text.insert(text.find('\n', text.find("[Geometry]")) + 1, "Bearing Friction=0.3\n");
  return LoadedSetup(text + "\n[Air]\nDrag Law=1\nWind Speed=-3\n", '.');
}

void BM_SampledThrow(benchmark::State& state) {
  TSetupValues inputs = StartUpCatapult();
  for (auto _ : state) {
    TCatapult c;
    FireSilently(inputs, c);
    benchmark::DoNotOptimize(SummariseThrow(c));
  }
}
BENCHMARK(BM_SampledThrow)->Unit(benchmark::kMicrosecond);

void BM_ConvergedThrow(benchmark::State& state) {
  TSetupValues inputs = StartUpCatapult();
  for (auto _ : state) benchmark::DoNotOptimize(ConvergedSummary(inputs));
}
BENCHMARK(BM_ConvergedThrow)->Unit(benchmark::kMicrosecond);

void BM_SampledThrowWithOptions(benchmark::State& state) {
  TSetupValues inputs = StartUpCatapultWithOptions();
  for (auto _ : state) {
    TCatapult c;
    FireSilently(inputs, c);
    benchmark::DoNotOptimize(SummariseThrow(c));
  }
}
BENCHMARK(BM_SampledThrowWithOptions)->Unit(benchmark::kMicrosecond);

void BM_ConvergedThrowWithOptions(benchmark::State& state) {
  TSetupValues inputs = StartUpCatapultWithOptions();
  for (auto _ : state) benchmark::DoNotOptimize(ConvergedSummary(inputs));
}
BENCHMARK(BM_ConvergedThrowWithOptions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
