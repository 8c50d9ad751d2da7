// --maximise KEY, --minimise KEY, --target KEY=NUMBER over --vary
// SECTION/KEY=LO:HI: the value of the varied key found, and the summary of
// its throw.

#include <iostream>
#include <optional>
#include <string>

#include "KeySweep.h"
#include "NumberText.h"
#include "StudyRun.h"
#include "ThrowExport.h"

namespace velmora {
namespace {

int PrintFound(const TRunOptions& options, const TSweepRow& row, const TCatapultKey& key,
               int32_t units) {
  if (!row.Summary) return Failure(row.Error + ".");
  const TFoundValue found{row.Value, key.Name()};
  std::cout << (options.Format == TRunFormat::Json ? SummaryJson(*row.Summary, units, found)
                                                   : SummaryText(*row.Summary, units, found));
  return 0;
}

int PrintSearchOf(const TRunOptions& options, const TStudyBase& base) {
  const TKeyRange& r = *options.Vary;
  const TCatapultKey key = KeyOf(r.Section, r.Key);
  const int32_t units = base.Page().Units;
  const std::string interval = ShortestText(r.From) + ":" + ShortestText(r.To);
  if (options.Mode == TRunMode::Target) {
    const TTargetResult result =
        TargetKey(base, key, r.From, r.To, options.Objective, options.Target, kCoarseSweepCount,
                  KindOf(options));
    if (result.Found) return PrintFound(options, *result.Found, key, units);
    std::string why = "no value of " + key.Name() + " in " + interval + " reaches " +
                      options.Objective + "=" + ShortestText(options.Target);
    if (result.Lowest)
      why += " (" + options.Objective + " runs from " + ShortestText(*result.Lowest) + " to " +
             ShortestText(*result.Highest) + " there)";
    return Failure(why);
  }
  const TGoal goal = options.Mode == TRunMode::Maximise ? TGoal::Maximise : TGoal::Minimise;
  const std::optional<TSweepRow> best =
      OptimiseKey(base, key, r.From, r.To, options.Objective, goal, kCoarseSweepCount, KindOf(options));
  if (!best) return Failure("no throw with " + key.Name() + " in " + interval + " has " +
                            options.Objective);
  return PrintFound(options, *best, key, units);
}

}  // namespace

std::string WhySearchIncomplete(const TRunOptions& options) {
  if (!options.Vary) return "a search needs --vary SECTION/KEY=LO:HI";
  return {};
}

int PrintSearch(const TStudyRun& run) {
  return Guarded([&] { return PrintSearchOf(run.Options, TStudyBase(run.Text, run.Separator)); });
}

}  // namespace velmora
