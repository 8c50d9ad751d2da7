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

TSetupValues StartUpCatapult() {
  std::ifstream in(VELMORA_SAMPLES_DIR "/Sample.cat", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return LoadedSetup(text.str(), '.');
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

}  // namespace

BENCHMARK_MAIN();
