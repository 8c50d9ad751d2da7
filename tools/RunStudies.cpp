#include "RunStudies.h"

#include <stdexcept>

#include "StudyPrinters.h"

namespace velmora {
namespace {

// What the summary, a search and every study but the film answer in.
constexpr uint32_t kAnswer = kTakesConverged | kTakesJson;
// What the studies that draw their throws share.
constexpr uint32_t kDrawn = kTakesThrows | kTakesTolerances | kTakesSeed | kTakesAsAnimated;

constexpr TRunStudy kStudies[] = {
    {TRunMode::Listing, "", 0, nullptr, true, PrintListing},
    {TRunMode::Summary, "--summary", kAnswer, nullptr, true, PrintSummary},
    {TRunMode::Csv, "--csv", 0, nullptr, true, PrintSamples},
    {TRunMode::Sweep, "--sweep", kTakesConverged | kTakesShard, nullptr, true, PrintSweep},
    {TRunMode::Maximise, "--maximise", kAnswer | kTakesVary, WhySearchIncomplete, true,
     PrintSearch},
    {TRunMode::Minimise, "--minimise", kAnswer | kTakesVary, WhySearchIncomplete, true,
     PrintSearch},
    {TRunMode::Target, "--target", kAnswer | kTakesVary, WhySearchIncomplete, true, PrintSearch},
    {TRunMode::Spread, "--spread", kAnswer | kDrawn | kTakesZone | kTakesShard | kTakesCsvRows,
     nullptr, true, PrintSpread},
    {TRunMode::Sensitivity, "--sensitivity", kAnswer | kTakesTolerances | kTakesAsAnimated, nullptr,
     true, PrintSensitivity},
    {TRunMode::MostReliable, "--most-reliable", kAnswer | kDrawn | kTakesVary | kTakesZone,
     WhyMostReliableIncomplete, true, PrintMostReliable},
    {TRunMode::Merge, "--merge", kAnswer | kTakesCsvRows, nullptr, false, PrintMerge},
    {TRunMode::Calibrate, "--calibrate", kAnswer | kTakesAsAnimated | kTakesFit,
     WhyCalibrationIncomplete, true, PrintCalibration},
    {TRunMode::Chart, "--chart",
     kAnswer | kDrawn | kTakesVary | kTakesAcross | kTakesShard | kTakesCsvRows, WhyChartIncomplete,
     true, PrintChart},
    {TRunMode::Tracks, "--track", kAnswer, nullptr, true, PrintTracks},
    {TRunMode::Film, "--film", kTakesConverged | kTakesCsvRows | kTakesTrackFrame,
     WhyFilmIncomplete, true, PrintFilm},
    {TRunMode::Pendulum, "--pendulum", kAnswer, nullptr, true, PrintPendulum},
};

}  // namespace

std::span<const TRunStudy> RunStudyTable() { return kStudies; }

const TRunStudy& RunStudyOf(TRunMode mode) {
  for (const TRunStudy& study : kStudies)
    if (study.Mode == mode) return study;
  throw std::logic_error("velmora-run has no study of this mode");
}

}  // namespace velmora
