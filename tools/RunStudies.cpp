#include "RunStudies.h"

#include <stdexcept>

#include "StudyRun.h"

namespace velmora {

// The printers, a file each under studies/, and what each needs beyond the
// shared options.
int PrintListing(const TStudyRun& run);
int PrintSummary(const TStudyRun& run);
int PrintSamples(const TStudyRun& run);
int PrintSweep(const TStudyRun& run);
std::string WhySearchIncomplete(const TRunOptions& options);
int PrintSearch(const TStudyRun& run);
int PrintSpread(const TStudyRun& run);
int PrintSensitivity(const TStudyRun& run);
std::string WhyMostReliableIncomplete(const TRunOptions& options);
int PrintMostReliable(const TStudyRun& run);
int PrintMerge(const TStudyRun& run);
std::string WhyCalibrationIncomplete(const TRunOptions& options);
int PrintCalibration(const TStudyRun& run);
std::string WhyChartIncomplete(const TRunOptions& options);
int PrintChart(const TStudyRun& run);
int PrintTracks(const TStudyRun& run);
std::string WhyFilmIncomplete(const TRunOptions& options);
int PrintFilm(const TStudyRun& run);
int PrintPendulum(const TStudyRun& run);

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
    {TRunMode::Spread, "--spread",
     kAnswer | kDrawn | kTakesZone | kTakesShard | kTakesCsvRows | kTakesScatter,
     nullptr, true, PrintSpread},
    {TRunMode::Sensitivity, "--sensitivity", kAnswer | kTakesTolerances | kTakesAsAnimated, nullptr,
     true, PrintSensitivity},
    {TRunMode::MostReliable, "--most-reliable",
     kAnswer | kDrawn | kTakesVary | kTakesZone | kTakesScatter,
     WhyMostReliableIncomplete, true, PrintMostReliable},
    {TRunMode::Merge, "--merge", kAnswer | kTakesCsvRows, nullptr, false, PrintMerge},
    {TRunMode::Calibrate, "--calibrate", kAnswer | kTakesAsAnimated | kTakesFit,
     WhyCalibrationIncomplete, true, PrintCalibration},
    {TRunMode::Chart, "--chart",
     kAnswer | kDrawn | kTakesVary | kTakesAcross | kTakesShard | kTakesCsvRows | kTakesEvent |
         kTakesScatter,
     WhyChartIncomplete,
     true, PrintChart},
    {TRunMode::Tracks, "--track", kAnswer, nullptr, true, PrintTracks},
    {TRunMode::Film, "--film", kTakesConverged | kTakesCsvRows | kTakesTrackFrame,
     WhyFilmIncomplete, true, PrintFilm},
    {TRunMode::Pendulum, "--pendulum", 0, nullptr, true, PrintPendulum},
};

}  // namespace

std::span<const TRunStudy> RunStudyTable() { return kStudies; }

const TRunStudy& RunStudyOf(TRunMode mode) {
  for (const TRunStudy& study : kStudies)
    if (study.Mode == mode) return study;
  throw std::logic_error("velmora-run has no study of this mode");
}

}  // namespace velmora
