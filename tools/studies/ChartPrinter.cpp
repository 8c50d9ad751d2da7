// --chart: a setting chart, for each --across value and each --targets
// range the values of the --vary key whose throw lands there, as CSV or
// JSON; with --shard, the shard's cells alone, for --merge.

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "CatapultSetup.h"
#include "ChartShards.h"
#include "KeySweep.h"
#include "SettingChart.h"
#include "StudyRun.h"
#include "WholeFile.h"

namespace velmora {
namespace {

// A fit's determined values and their covariance, from their errors and
// correlations, as --calibrate --format=json writes them (the values in
// the order fitted, which an ordered reading keeps); none for a text that
// is no such fit.
std::optional<TFitCovariance> FitOfJson(const std::string& text) {
  try {
    const nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    const nlohmann::ordered_json &fit = j.at("fit"), &correlation = j.at("correlation");
    std::vector<size_t> known;
    std::vector<long double> sigmas;
    TFitCovariance found;
    size_t i = 0;
    for (const auto& [name, value] : fit.items()) {
      const size_t slash = name.find('/');
      if (slash == std::string::npos) return std::nullopt;
      if (value.at("determined").get<bool>() && !value.at("sigma").is_null()) {
        found.Keys.push_back({name.substr(0, slash), name.substr(slash + 1)});
        sigmas.push_back(value.at("sigma").get<double>());
        known.push_back(i);
      }
      ++i;
    }
    for (size_t a = 0; a < known.size(); ++a)
      for (size_t b = 0; b < known.size(); ++b) {
        const nlohmann::ordered_json& r = correlation.at(known[a]).at(known[b]);
        if (r.is_null()) return std::nullopt;
        found.Covariance.push_back(r.get<double>() * sigmas[a] * sigmas[b]);
      }
    for (const TCatapultKey& key : found.Keys)
      if (!IsCatapultKey(key)) return std::nullopt;
    return found;
  } catch (const nlohmann::ordered_json::exception&) {
    return std::nullopt;
  }
}

// The --chart-fit file's fit, or why there is none.
std::optional<TFitCovariance> ChartFitOf(const std::string& path, std::string& why) {
  const TFileText file = ReadFileText(path);
  if (file.Status == TFileText::TStatus::TooBig) {
    why = path + " is beyond the size limit of " + std::to_string(kMaxFileSize) + " bytes";
    return std::nullopt;
  }
  if (file.Status != TFileText::TStatus::Read) {
    why = "cannot open " + path + ": " + WhyNotOpened(path, file);
    return std::nullopt;
  }
  std::optional<TFitCovariance> fit = FitOfJson(file.Text);
  if (!fit) why = path + " is no fit as velmora-run --calibrate --format=json writes one";
  return fit;
}

TTargetForm TargetFormOf(const TEventArgument& e) {
  TTargetForm form;
  form.From = e.From == TEventArgument::TMark::Release ? TTargetMark::ReleasePoint
              : e.From == TEventArgument::TMark::Pivot ? TTargetMark::Pivot
                                                        : TTargetMark::Line;
  form.MarkDistance = e.MarkDistance;
  form.Height = e.Height;
  form.Rising = e.Rising;
  form.Side = e.Side.value_or(0);
  form.BoxWidth = e.Box;
  form.Ceiling = e.Ceiling;
  return form;
}

std::optional<TScoreRule> ScoreRuleOf(const TEventArgument& e) {
  if (!e.Score) return std::nullopt;
  const TScoreArgument& s = *e.Score;
  TScoreRule rule;
  rule.Kind = s.Kind == TScoreArgument::TKind::Falling    ? TScoreRule::TKind::Falling
              : s.Kind == TScoreArgument::TKind::Distance ? TScoreRule::TKind::Distance
                                                          : TScoreRule::TKind::Table;
  rule.Base = s.Base;
  rule.PerUnit = s.PerUnit;
  rule.Bonus = s.Bonus;
  for (const auto& [shortBy, longBy, points] : s.Bands) rule.Bands.push_back({shortBy, longBy, points});
  if (e.BestOf) {
    rule.BestK = static_cast<int>(e.BestOf->first);
    rule.OfN = static_cast<int>(e.BestOf->second);
  }
  return rule;
}

// The event's options on the chart; what in them cannot be, in words.
std::string SetEvent(const TRunOptions& options, TSettingChartStudy& study) {
  const TEventArgument& e = options.Event;
  study.Target = TargetFormOf(e);
  if (const std::string why = TargetFormError(study.Target); !why.empty()) return why;
  study.HalfWidth = e.Zone;
  study.Score = ScoreRuleOf(e);
  if (study.Score)
    if (const std::string why = ScoreRuleError(*study.Score); !why.empty()) return "--score: " + why;
  study.Scatter = ScatterOf(options);
  study.Slopes = e.Correction;
  return {};
}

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
  if (!options.ChartFit.empty()) {
    // A shard's rows carry no fit ±, so its merge could not give one.
    if (options.Shard) return Refusal("--chart-fit does not go with --shard");
    std::string why;
    study.Fit = ChartFitOf(options.ChartFit, why);
    if (!study.Fit) return Refusal("--chart-fit: " + why);
  }
  if (const std::string why = SetEvent(options, study); !why.empty()) return Refusal(why);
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
  const TEventArgument& e = options.Event;
  if (e.FormGiven() && options.Targets->Key == "range")
    return "--from, --height, --rising, --side, --box and --ceiling set targets of --targets "
           "distance=FROM:TO:STEP; range= is the range from the release point on the ground";
  if (e.Rising && !e.Height) return "--rising needs the --height the path meets on its way up";
  if (e.BestOf && !e.Score) return "--best-of needs the --score of each throw";
  const bool scattered = options.Scatter || !options.Tolerances.empty();
  if ((e.Zone || e.Score) && !scattered)
    return "--zone and --score judge the throws' scatter: give --scatter or --tolerance";
  if (e.Height && options.AsAnimated)
    return "--height is met on the converged throw: leave out --as-animated";
  return {};
}

int PrintChart(const TStudyRun& run) {
  return Guarded([&] { return PrintChartOf(run.Options, run.Text, run.Separator); });
}

}  // namespace velmora
