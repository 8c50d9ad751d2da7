// --calibrate MEASURED.csv --fit SECTION/KEY...: the --fit keys fitted to
// the measured throws (and the tracked paths of --track), each with its
// standard error; with --compare every set of them ranked, with --plan the
// next throws to make, with --write-fitted the fitted catapult saved.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Calibration.h"
#include "CalibrationExport.h"
#include "CatapultFile.h"
#include "CommandError.h"
#include "NumberText.h"
#include "RunTracks.h"
#include "StudyRun.h"
#include "ThrowPlan.h"
#include "WholeFile.h"

namespace velmora {
namespace {

// The throws of the measured-throws file, or why they cannot be read.
std::optional<std::vector<TMeasuredThrow>> MeasuredThrows(const std::string& path, char separator,
                                                          std::string& why) {
  const TFileText file = ReadFileText(path);
  if (file.Status == TFileText::TStatus::TooBig) {
    why = path + " is beyond the size limit of " + std::to_string(kMaxFileSize) + " bytes";
    return std::nullopt;
  }
  if (file.Status != TFileText::TStatus::Read) {
    why = "cannot open " + path + ": " + WhyNotOpened(path, file);
    return std::nullopt;
  }
  try {
    return ReadMeasuredThrows(file.Text, separator);
  } catch (const std::invalid_argument& e) {
    why = path + ": " + e.what();
    return std::nullopt;
  }
}

// "plan 1  Geometry/Final Angle 80  error after  none" a line per throw,
// from the fitted catapult, the measured throws counted in.
std::string PlanText(const TRunOptions& options, const TStudyBase& base,
                     const std::vector<TMeasuredThrow>& throws, const TCalibration& calibration,
                     const TThrower& thrower) {
  TPlanStudy study;
  for (const TFittedValue& v : calibration.Fit) study.Fit.push_back(v.Key);
  const TKeyRange& over = *options.PlanOver;
  study.Setting = KeyOf(over.Section, over.Key);
  study.Lo = over.From;
  study.Hi = over.To;
  study.Outcome = throws.front().Outcomes.front().Key;
  study.Count = static_cast<int>(*options.PlanCount);
  study.Made = throws;
  std::string text;
  int i = 0;
  for (const TPlannedThrow& t :
       PlanThrows(TStudyBase(base.With(FittedOverrides(calibration))), study, thrower))
    text += "plan " + std::to_string(++i) + "  " + study.Setting.Name() + " " +
            ShortestText(t.Setting) + "  error after " +
            (t.Error ? ShortestText(std::round(*t.Error * 1000) / 1000) : std::string("none")) +
            "\n";
  return text;
}

int PrintCalibrationOf(const TRunOptions& options, const TStudyBase& base) {
  std::string why;
  std::vector<TMeasuredThrow> measured;
  if (!options.MeasuredFile.empty()) {
    auto read = MeasuredThrows(options.MeasuredFile, base.Separator(), why);
    if (!read) return Refusal(why);
    measured = std::move(*read);
  }
  // Tracked throws are numbered on after the measured rows.
  int nextRow = 2;
  for (const TMeasuredThrow& t : measured) nextRow = std::max(nextRow, t.Row + 1);
  const std::optional<TTrackedThrows> tracked = FitTracks(options, base, nextRow, why);
  if (!tracked) return Refusal(why);
  measured.insert(measured.end(), tracked->Throws.begin(), tracked->Throws.end());
  const std::optional<std::vector<TMeasuredThrow>> throws = std::move(measured);
  std::vector<TFitQuantity> fit;
  for (const TKeyArgument& f : options.Fits) {
    TFitQuantity& q = fit.emplace_back(TFitQuantity{KeyOf(f.Section, f.Key)});
    for (const TKeyRange& b : options.Bounds)
      if (b.Section == f.Section && b.Key == f.Key) q.Lo = b.From, q.Hi = b.To;
    for (const TKeyRange& p : options.Priors)
      if (p.Section == f.Section && p.Key == f.Key) q.Prior = p.From, q.PriorSd = p.To;
  }
  TCalibration calibration;
  std::optional<std::vector<TModelScore>> models;
  std::string plan;
  try {
    const TThrower thrower = options.AsAnimated ? TThrower(SpecifiedSummary)
                                                : [](TSetupValues& page) {
                                                    return ConvergedSummary(page);
                                                  };
    calibration = CalibrateQuantities(base, *throws, fit, thrower);
    if (options.Compare) models = CompareModels(base, *throws, fit, thrower);
    if (options.PlanCount) plan = PlanText(options, base, *throws, calibration, thrower);
  } catch (const std::invalid_argument& e) {
    return Refusal(std::string("--calibrate: ") + e.what());
  } catch (const std::runtime_error& e) {
    return Failure(std::string("--calibrate: ") + e.what());
  }
  const int32_t units = base.Page().Units;
  if (options.Format == TRunFormat::Json) {
    std::string json = CalibrationJson(calibration, units, models ? &*models : nullptr);
    // Each tracked path's fitted release beside the fit it went into.
    if (!tracked->Tracks.empty())
      json.insert(json.rfind('}'), ",\"tracks\":" + TrackFitsJson(*tracked, units));
    std::cout << json;
  } else {
    std::cout << CalibrationText(calibration, units) << (models ? ModelsText(*models) : "") << plan;
    if (!tracked->Tracks.empty()) std::cout << '\n' << TrackFitsText(*tracked, units);
  }
  if (!calibration.Converged)
    return Failure("the fit did not converge in " + std::to_string(calibration.Iterations) +
                   " steps");
  if (!options.WriteFitted.empty()) {
    TSetupValues fitted = base.With(FittedOverrides(calibration));
    try {
      WriteCatapult(options.WriteFitted, fitted, base.Separator());
    } catch (const EFileWriteError& e) {
      return Failure(e.Explained() + ".");
    }
  }
  return 0;
}

}  // namespace

std::string WhyCalibrationIncomplete(const TRunOptions& options) {
  if (options.Fits.empty()) return "--calibrate needs at least one --fit SECTION/KEY";
  return {};
}

int PrintCalibration(const TStudyRun& run) {
  return Guarded(
      [&] { return PrintCalibrationOf(run.Options, TStudyBase(run.Text, run.Separator)); });
}

}  // namespace velmora
