#pragma once
// What every printer of velmora-run's studies shares: the run it is handed,
// how it fails or refuses, and the pieces of the options several studies
// read alike.

#include <new>
#include <optional>
#include <string>

#include "ConvergedThrow.h"
#include "MathError.h"
#include "RunOptions.h"
#include "SilentWindow.h"
#include "StudyBase.h"
#include "Spread.h"
#include "StudyShards.h"
#include "ThrowFailures.h"

namespace velmora {

// Exit statuses.
constexpr int kFailed = 1, kRefused = 2;

// One run of a study: the options, and the catapult file's text with the
// --set keys in it, read with the locale's decimal separator (empty for a
// study that reads no catapult).
struct TStudyRun {
  const TRunOptions& Options;
  std::string Path, Text;
  char Separator = '.';
};

// The message said on standard error, and its exit status.
int Failure(const std::string& text);
int Refusal(const std::string& text);

// A floating-point error or memory running out ends the work as a failure
// said in words.
template <class Work>
int Guarded(Work work) {
  try {
    return work();
  } catch (const EMathError& e) {
    return Failure(std::string(e.what()) + ".");
  } catch (const std::bad_alloc&) {
    return Failure("Out of memory.");
  }
}

// The window's silent twin, loaded with the catapult and thrown; entries
// that are not numbers are said as the model build reads them.
struct TLoadedThrow {
  explicit TLoadedThrow(char separator) : Window(separator) {}
  TSilentWindow Window;
  TThrowListing Listing;
};
void Load(TLoadedThrow& run, const std::string& path, const std::string& text);
void LoadAndFire(TLoadedThrow& run, const std::string& path, const std::string& text);

TCatapultKey KeyOf(const std::string& section, const std::string& key);
TThrowKind KindOf(const TRunOptions& options);
TShard ShardOf(const TRunOptions& options);

// The spread of the options' tolerances around the catapult of text.
TSpreadStudy SpreadStudyOf(const TRunOptions& options, const std::string& text, char separator);
// The team's scatter, --scatter.
std::optional<TThrowScatter> ScatterOf(const TRunOptions& options);
std::optional<TLandingZone> ZoneOf(const TRunOptions& options);
std::string SpreadReport(const TRunOptions& options, const TSpreadStatistics& s, uint64_t seed,
                         int32_t units);

// The statistics count a failed throw as one that did not land, a chart
// leaves a cell empty beside one: an answer that rests on throws that
// failed is said to, and fails.
int FailedThrows(const TThrowFailures& failures);

}  // namespace velmora
