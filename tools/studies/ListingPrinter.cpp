// velmora-run FILE.cat: the firing pane, a line "----" and the flight pane
// as they stand after the animation has run to its end, then the error that
// ended the throw, if any.

#include <iostream>

#include "StudyRun.h"

namespace velmora {

int PrintListing(const TStudyRun& run) {
  TLoadedThrow thrown(run.Separator);
  LoadAndFire(thrown, run.Path, run.Text);
  const TThrowListing& listing = thrown.Listing;
  for (const auto& line : listing.Firing) std::cout << line << '\n';
  std::cout << "----\n";
  for (const auto& line : listing.Flight) std::cout << line << '\n';
  std::cout.flush();
  if (listing.Error.empty()) return 0;
  return Failure(listing.Error + ".");
}

}  // namespace velmora
