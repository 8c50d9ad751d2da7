// --summary: the throw answered, at the file's rates beside the throw at
// doubled rates, or (--converged) the model's converged answer; led by the
// Advanced page's options it was thrown with.

#include <future>
#include <iostream>

#include "ConvergedThrow.h"
#include "ModelOptions.h"
#include "StudyRun.h"
#include "ThrowExport.h"
#include "ThrowSummary.h"

namespace velmora {
namespace {

int PrintSummaryOf(const TRunOptions& options, const TThrowSummary& summary,
                   const TCatapultModel& model, int32_t units) {
  const std::string thrownWith = ModelOptionsText(model, units);
  std::cout << (options.Format == TRunFormat::Json
                    ? SummaryJson(summary, units, std::nullopt, thrownWith)
                    : SummaryText(summary, units, std::nullopt, thrownWith));
  return 0;
}

// The throw at the file's rates, and beside it, on a thread of its own, the
// throw at doubled rates that the range change takes, each on its own copy
// of the page.
int PrintSpecifiedSummary(const TRunOptions& options, const std::string& path,
                          const std::string& text, char separator) {
  TLoadedThrow run(separator);
  Load(run, path, text);
  TSetupValues doubledPage = run.Window.Values;
  doubledPage.OnNotANumber = nullptr;  // the first throw says it
  std::future<TThrowSummary> doubled = std::async(
      std::launch::async, [&doubledPage] { return DoubledRateSummary(doubledPage); });
  run.Listing = run.Window.Fire();
  run.Window.Values.OnNotANumber = nullptr;
  if (!run.Listing.Error.empty()) return Failure(run.Listing.Error + ".");
  return Guarded([&] {
    TThrowSummary summary = SummariseThrow(run.Window.Session.Catapult());
    SetRangeChange(summary, doubled.get());
    return PrintSummaryOf(options, summary, run.Window.Session.Catapult(),
                          run.Window.Session.UnitsIndex());
  });
}

int PrintConvergedSummary(const TRunOptions& options, const std::string& path,
                          const std::string& text, char separator) {
  TLoadedThrow run(separator);
  Load(run, path, text);
  return Guarded([&] {
    const TThrowSummary summary = ConvergedSummary(run.Window.Values);
    // The load has built the model from the page the throw reads.
    return PrintSummaryOf(options, summary, run.Window.Session.Catapult(),
                          run.Window.Session.UnitsIndex());
  });
}

}  // namespace

int PrintSummary(const TStudyRun& run) {
  const auto print = run.Options.Converged ? PrintConvergedSummary : PrintSpecifiedSummary;
  return print(run.Options, run.Path, run.Text, run.Separator);
}

}  // namespace velmora
