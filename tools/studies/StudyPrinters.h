#pragma once
// The printers of velmora-run's studies, a file each, and what each needs
// beyond the shared options: the entries of RunStudyTable().

#include <string>

#include "RunOptions.h"
#include "StudyRun.h"

namespace velmora {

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

}  // namespace velmora
