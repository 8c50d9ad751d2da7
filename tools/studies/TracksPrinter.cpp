// --track FILE...: the release fitted to each tracked path of a throw.

#include <iostream>
#include <optional>
#include <string>

#include "RunTracks.h"
#include "StudyRun.h"

namespace velmora {

int PrintTracks(const TStudyRun& run) {
  const TRunOptions& options = run.Options;
  return Guarded([&] {
    const TStudyBase base(run.Text, run.Separator);
    std::string why;
    const std::optional<TTrackedThrows> tracked = FitTracks(options, base, 1, why);
    if (!tracked) return Refusal(why);
    const int32_t units = base.Page().Units;
    std::cout << (options.Format == TRunFormat::Json
                      ? "{\"tracks\":" + TrackFitsJson(*tracked, units) + "}\n"
                      : TrackFitsText(*tracked, units));
    return 0;
  });
}

}  // namespace velmora
