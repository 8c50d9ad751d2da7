// --chart: a setting chart, for each --across value and each --targets
// range the values of the --vary key whose throw lands there, as CSV or
// JSON; with --shard, the shard's cells alone, for --merge.

#include <iostream>
#include <stdexcept>
#include <string>

#include "CatapultSetup.h"
#include "ChartShards.h"
#include "KeySweep.h"
#include "SettingChart.h"
#include "StudyRun.h"

namespace velmora {
namespace {

int PrintChartOf(const TRunOptions& options, const std::string& text, char separator) {
  TSettingChartStudy study;
  study.Text = text;
  study.Separator = separator;
  const TKeyRange &across = *options.Across, &targets = *options.Targets, &vary = *options.Vary;
  study.Across = KeyOf(across.Section, across.Key);
  study.Vary = KeyOf(vary.Section, vary.Key);
  study.Lo = vary.From;
  study.Hi = vary.To;
  constexpr size_t kMaxCells = 100000;
  try {
    study.AcrossValues = SweepValues(across.From, across.To, across.Step, kMaxCells);
  } catch (const std::length_error& e) {
    return Refusal(std::string("--across: ") + e.what());
  }
  try {
    study.Targets = SweepValues(targets.From, targets.To, targets.Step, kMaxCells);
  } catch (const std::length_error& e) {
    return Refusal(std::string("--targets: ") + e.what());
  }
  if (study.AcrossValues.size() * study.Targets.size() > kMaxCells)
    return Refusal("--chart: more than " + std::to_string(kMaxCells) + " cells");
  if (options.AsAnimated) study.Kind = TThrowKind::Specified;
  study.Tolerances = SpreadStudyOf(options, text, separator).Tolerances;
  study.Seed = options.Seed;
  if (options.Throws) study.Throws = *options.Throws;
  const int32_t units = LoadedSetup(text, separator).Units;
  if (options.Shard) {
    std::cout << SettingChartShard(study, ShardOf(options), units);
    return 0;
  }
  const TSettingChart chart = MakeSettingChart(study);
  std::cout << (options.Format == TRunFormat::Json ? SettingChartJson(chart, study, units)
                                                   : SettingChartCsv(chart, study));
  return FailedThrows(chart.Failures);
}

}  // namespace

std::string WhyChartIncomplete(const TRunOptions& options) {
  if (!options.Across || !options.Targets || !options.Vary)
    return "--chart needs --across SECTION/KEY=FROM:TO:STEP, --targets range=FROM:TO:STEP "
           "and --vary SECTION/KEY=LO:HI";
  return {};
}

int PrintChart(const TStudyRun& run) {
  return Guarded([&] { return PrintChartOf(run.Options, run.Text, run.Separator); });
}

}  // namespace velmora
