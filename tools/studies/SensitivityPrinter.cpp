// --sensitivity: d range / d quantity and the elasticity of every entry
// quantity the drive uses, ranked by the range change its --tolerance makes.

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CatapultSetup.h"
#include "Sensitivity.h"
#include "SpreadExport.h"
#include "StudyRun.h"

namespace velmora {
namespace {

int PrintSensitivityOf(const TRunOptions& options, const TSpreadStudy& study) {
  const int32_t units = LoadedSetup(study.Text, study.Separator).Units;
  std::vector<TSensitivity> rows;
  try {
    rows = RangeSensitivities(study);
  } catch (const std::invalid_argument& e) {
    return Failure(std::string(e.what()) + ": no range to differentiate.");
  }
  std::cout << (options.Format == TRunFormat::Json ? SensitivityJson(rows, units)
                                                   : SensitivityText(rows, units));
  return 0;
}

}  // namespace

int PrintSensitivity(const TStudyRun& run) {
  return Guarded([&] {
    return PrintSensitivityOf(run.Options, SpreadStudyOf(run.Options, run.Text, run.Separator));
  });
}

}  // namespace velmora
