// --film FPS: the model's flight from the release as a video tool's data
// file, to lay over the film, or (--format=csv) a plain CSV.

#include <iostream>

#include "RunTracks.h"
#include "StudyRun.h"

namespace velmora {

std::string WhyFilmIncomplete(const TRunOptions& options) {
  if (options.Format == TRunFormat::Json)
    return "--film writes a video tool's data file, or with --format=csv a CSV";
  return {};
}

int PrintFilm(const TStudyRun& run) {
  return Guarded([&] {
    std::cout << FilmText(run.Options, TStudyBase(run.Text, run.Separator));
    return 0;
  });
}

}  // namespace velmora
