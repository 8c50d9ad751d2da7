#include "StudyRun.h"

#include <iostream>

#include "IniFile.h"
#include "SpreadExport.h"

namespace velmora {

int Failure(const std::string& text) {
  std::cerr << "velmora-run: " << text << '\n';
  return kFailed;
}

int Refusal(const std::string& text) {
  std::cerr << "velmora-run: " << text << '\n';
  return kRefused;
}

void Load(TLoadedThrow& run, const std::string& path, const std::string& text) {
  run.Window.Values.OnNotANumber = [](TEntry, const std::string& value) {
    std::cerr << "velmora-run: '" << value << "' is not a valid floating point value\n";
  };
  run.Window.Load(path, TIniReader(text));
}

void LoadAndFire(TLoadedThrow& run, const std::string& path, const std::string& text) {
  Load(run, path, text);
  run.Listing = run.Window.Fire();
  run.Window.Values.OnNotANumber = nullptr;
}

TCatapultKey KeyOf(const std::string& section, const std::string& key) { return {section, key}; }

TThrowKind KindOf(const TRunOptions& options) {
  return options.Converged ? TThrowKind::Converged : TThrowKind::Specified;
}

TShard ShardOf(const TRunOptions& options) {
  return {options.Shard->Number, options.Shard->Count};
}

TSpreadStudy SpreadStudyOf(const TRunOptions& options, const std::string& text, char separator) {
  TSpreadStudy study;
  study.Text = text;
  study.Separator = separator;
  study.Seed = options.Seed;
  if (options.AsAnimated) study.Thrower = SpecifiedSummary;
  for (const TToleranceArgument& t : options.Tolerances)
    study.Tolerances.push_back({KeyOf(t.Section, t.Key),
                                t.Uniform ? TToleranceKind::Uniform : TToleranceKind::Normal,
                                t.Width});
  study.Scatter = ScatterOf(options);
  return study;
}

std::optional<TThrowScatter> ScatterOf(const TRunOptions& options) {
  if (!options.Scatter) return std::nullopt;
  return TThrowScatter{options.Scatter->Share ? TScatterKind::Proportional : TScatterKind::Absolute,
                       options.Scatter->Value};
}

std::optional<TLandingZone> ZoneOf(const TRunOptions& options) {
  if (!options.Zone) return std::nullopt;
  return TLandingZone{options.Zone->Centre, options.Zone->HalfWidth};
}

std::string SpreadReport(const TRunOptions& options, const TSpreadStatistics& s, uint64_t seed,
                         int32_t units) {
  return options.Format == TRunFormat::Json ? SpreadJson(s, seed, units)
                                            : SpreadText(s, seed, units);
}

int FailedThrows(const TThrowFailures& failures) {
  return failures.Any() ? Failure(FailuresText(failures)) : 0;
}

}  // namespace velmora
