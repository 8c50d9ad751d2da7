// --spread N: N throws under the --tolerance draws, answered by their
// statistics (and the --target zone's share), or as CSV rows, one a throw;
// with --shard, the rows of the shard's throws alone, for --merge.

#include <iostream>
#include <string>
#include <string_view>

#include "CatapultSetup.h"
#include "SpreadExport.h"
#include "SpreadShards.h"
#include "StudyRun.h"

namespace velmora {
namespace {

int PrintSpreadOf(const TRunOptions& options, const TSpreadStudy& study) {
  const int32_t units = LoadedSetup(study.Text, study.Separator).Units;
  const uint64_t throws = *options.Throws;
  if (!options.Shard && options.Format != TRunFormat::Csv) {
    // Summed up as the throws come: a spread of any size holds none.
    const TSummedSpread summed = SummedSpread(study, {0, 1, throws}, ZoneOf(options));
    std::cout << SpreadReport(options, summed.Statistics, study.Seed, units);
    return FailedThrows(summed.Failures);
  }
  TThrowIndices indices{0, 1, throws};
  if (options.Shard) {
    const TShard shard = ShardOf(options);
    indices = ShardThrows(throws, shard);
    std::cout << SpreadShardHead({throws, study.Seed, units, ZoneOf(options), shard,
                                  StudyFingerprint(study.Text, study.Separator), study.Tolerances,
                                  options.AsAnimated});
  }
  std::cout << SpreadCsvHeader(study.Tolerances);
  TShardRowsCheck check;
  // The rows written as they come, so that none waits in memory; once
  // standard output fails, no further throw is made.
  StreamSpreadCsvRows(study, indices, [&](const std::string& rows) {
    for (size_t at = 0; at < rows.size();) {
      const size_t end = rows.find('\n', at) + 1;
      check.Add(std::string_view(rows).substr(at, end - at));
      at = end;
    }
    std::cout << rows;
    return static_cast<bool>(std::cout);
  });
  if (options.Shard) std::cout << check.Line();
  return 0;
}

}  // namespace

int PrintSpread(const TStudyRun& run) {
  return Guarded([&] {
    return PrintSpreadOf(run.Options, SpreadStudyOf(run.Options, run.Text, run.Separator));
  });
}

}  // namespace velmora
