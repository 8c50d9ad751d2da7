// --spread N: N throws under the --tolerance draws, answered by their
// statistics (and the --target zone's share), or as CSV rows, one a throw;
// with --shard, the rows of the shard's throws alone, for --merge.

#include <iostream>
#include <string>
#include <vector>

#include "CatapultSetup.h"
#include "SpreadExport.h"
#include "SpreadShards.h"
#include "StudyRun.h"

namespace velmora {
namespace {

int PrintSpreadOf(const TRunOptions& options, const TSpreadStudy& study) {
  const int32_t units = LoadedSetup(study.Text, study.Separator).Units;
  const uint64_t throws = *options.Throws;
  std::vector<TSpreadThrow> made;
  std::string out;
  if (options.Shard) {
    const TShard shard = ShardOf(options);
    made = SpreadThrows(study, ShardIndices(throws, shard));
    out = SpreadShardHead({throws, study.Seed, units, ZoneOf(options), shard,
                           StudyFingerprint(study.Text, study.Separator), study.Tolerances,
                           options.AsAnimated});
  } else {
    made = SpreadThrows(study, throws);
  }
  if (options.Shard || options.Format == TRunFormat::Csv) {
    out += SpreadCsvHeader(study.Tolerances);
    TShardRowsCheck check;
    for (const TSpreadThrow& t : made) {
      const std::string row = SpreadCsvRow(t, study.Tolerances.size());
      check.Add(row);
      out += row;
    }
    if (options.Shard) out += check.Line();
    std::cout << out;
    return 0;
  }
  std::vector<TThrowOutcomes> outcomes;
  TThrowFailures failures;
  for (const TSpreadThrow& t : made) {
    outcomes.push_back(OutcomesOf(t));
    failures.Count(t.Error, [&] { return "throw " + std::to_string(t.Index); });
  }
  std::cout << SpreadReport(options, SpreadStatisticsOf(outcomes, ZoneOf(options)), study.Seed,
                            units);
  return FailedThrows(failures);
}

}  // namespace

int PrintSpread(const TStudyRun& run) {
  return Guarded([&] {
    return PrintSpreadOf(run.Options, SpreadStudyOf(run.Options, run.Text, run.Separator));
  });
}

}  // namespace velmora
