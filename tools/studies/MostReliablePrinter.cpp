// --most-reliable: the value of the --vary key whose spread hits the
// --target zone most often, and the value whose ideal throw lands on its
// centre.

#include <iostream>
#include <string>

#include "MostReliable.h"
#include "NumberText.h"
#include "SpreadExport.h"
#include "StudyRun.h"

namespace velmora {
namespace {

int PrintMostReliableOf(const TRunOptions& options, const TSpreadStudy& study) {
  const TKeyRange& r = *options.Vary;
  const TCatapultKey key = KeyOf(r.Section, r.Key);
  const TMostReliable found = MostReliableSetting(study, key, r.From, r.To, *ZoneOf(options),
                                                  options.Throws.value_or(1000));
  std::cout << (options.Format == TRunFormat::Json ? MostReliableJson(found, key)
                                                   : MostReliableText(found, key));
  if (found.Failures.Any()) return FailedThrows(found.Failures);
  // Where every value misses the zone, the lowest is no more reliable than
  // any other: said, as a target out of reach is.
  if (found.Best && found.Best->Hit.P == 0)
    return Failure("no value of " + key.Name() + " in " + ShortestText(r.From) + ":" +
                   ShortestText(r.To) + " lands in the zone in any of its throws");
  return 0;
}

}  // namespace

std::string WhyMostReliableIncomplete(const TRunOptions& options) {
  if (!options.Vary) return "--most-reliable needs --vary SECTION/KEY=LO:HI";
  if (!options.Zone) return "--most-reliable needs --target range=CENTRE:HALFWIDTH";
  if (options.Tolerances.empty()) return "--most-reliable needs at least one --tolerance";
  return {};
}

int PrintMostReliable(const TStudyRun& run) {
  return Guarded([&] {
    return PrintMostReliableOf(run.Options, SpreadStudyOf(run.Options, run.Text, run.Separator));
  });
}

}  // namespace velmora
