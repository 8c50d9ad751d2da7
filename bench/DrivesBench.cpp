// The converged throw's cost with each kind of drive against the spring's:
// the start-up catapult (Sample.cat, its spring), the rotational force
// (Rotational.cat), the tubing with its measured curve (Tubing.cat), the
// counterweight with weights in the firing (Counterweight.cat), the torsion
// bundle's torque table (Torsion.cat), and the start-up spring with the
// tubing's curve beside it, two drives at once. The ratios to the spring's
// time come last, with the evaluations of the firing's acceleration.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "CatapultSetup.h"
#include "ConvergedThrow.h"

namespace {

using namespace velmora;

std::string SampleText(const std::string& name) {
  std::ifstream in(VELMORA_SAMPLES_DIR "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The start-up spring with the tubing's drive section beside it.
std::string SpringAndTubing() {
  const std::string tubing = SampleText("Tubing.cat");
  return SampleText("Sample.cat") + "\n" + tubing.substr(tubing.find("[Drives]"));
}

struct TCase {
  const char* Name;
  std::string Text;
};

const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {"Spring", SampleText("Sample.cat")},
      {"Rotational", SampleText("Rotational.cat")},
      {"Tubing", SampleText("Tubing.cat")},
      {"Counterweight", SampleText("Counterweight.cat")},
      {"Torsion", SampleText("Torsion.cat")},
      {"SpringAndTubing", SpringAndTubing()},
  };
  return cases;
}

void BM_Converged(benchmark::State& state, const TCase* c) {
  TSetupValues inputs = LoadedSetup(c->Text, '.');
  for (auto _ : state) benchmark::DoNotOptimize(ConvergedSummary(inputs));
}

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool best = run.run_type == Run::RT_Iteration || run.aggregate_name == "min";
      if (!best || run.error_occurred) continue;
      const double us = run.GetAdjustedRealTime();
      const auto [slot, fresh] = BestUs.try_emplace(run.run_name.function_name, us);
      if (!fresh && us < slot->second) slot->second = us;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const auto spring = BestUs.find("Converged/Spring");
    if (spring == BestUs.end()) return;
    std::printf("\nconverged throw      us     against the spring's\n");
    for (const TCase& c : Cases()) {
      const auto found = BestUs.find(std::string("Converged/") + c.Name);
      if (found == BestUs.end()) continue;
      std::printf("%-16s %8.1f %8.2f\n", c.Name, found->second, found->second / spring->second);
    }
  }

 private:
  std::map<std::string, double> BestUs;
};

}  // namespace

int main(int argc, char** argv) {
  for (const TCase& c : Cases())
    benchmark::RegisterBenchmark((std::string("Converged/") + c.Name).c_str(), BM_Converged, &c)
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
