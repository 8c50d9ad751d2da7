// --csv=firing|flight: the samples of one column of the throw as CSV, then
// the error that ended the throw, if any.

#include <iostream>

#include "StudyRun.h"
#include "ThrowExport.h"

namespace velmora {

int PrintSamples(const TStudyRun& run) {
  const TRunOptions& options = run.Options;
  TLoadedThrow thrown(run.Separator);
  LoadAndFire(thrown, run.Path, run.Text);
  const TCatapult& c = thrown.Window.Session.Catapult();
  const int status = Guarded([&] {
    std::cout << (options.Csv == TCsvSamples::Firing ? FiringCsv(c.FireSamples, c.FireCount)
                                                     : FlightCsv(c.FlightSamples, c.FlightCount));
    return 0;
  });
  if (status != 0) return status;
  if (!thrown.Listing.Error.empty()) return Failure(thrown.Listing.Error + ".");
  return 0;
}

}  // namespace velmora
