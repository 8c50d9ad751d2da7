#pragma once
// A calibration as velmora-run prints it: aligned lines with the fitted
// values, their standard errors and units, and every measured throw beside
// its prediction; or one JSON object with the same.

#include <cstdint>
#include <string>

#include "Calibration.h"
#include "ModelComparison.h"

namespace velmora {

// One line per fitted value, correlation, the fit's figures, then one line
// per measured outcome: "row 2 range  12.5 measured  12.4871 predicted  m",
// and a "warning: …" line for each of the fit's warnings.
std::string CalibrationText(const TCalibration& calibration, int32_t unitsIndex);

// {"fit":{"Section/Key":{"value":v,"sigma":s,"start":x,"determined":true}},
// with "lo" and "hi" when bounds were given, "prior" and "prior_sd" when a
// prior was;
// "correlation":[[...]], "rms", "dof", "converged", "iterations",
// "throws":[{"row":2,"range":m,"range_predicted":p}], "warnings":["…"],
// and the unit names}.
// Every number is the shortest text that reads back to its value; a sigma or
// correlation that does not exist is null.
// With models, a "models" member as ModelsJson writes it.
std::string CalibrationJson(const TCalibration& calibration, int32_t unitsIndex,
                            const std::vector<TModelScore>* models = nullptr);

// The sets of quantities compared, best first, a line each:
// "model 1  Spring K + Drag  leave-one-out 0.52  AICc -3.1  rms 0.44 (best)".
std::string ModelsText(const std::vector<TModelScore>& models);
// [{"keys":["Section/Key",…],"leave_one_out":x,"aicc":y,"rms":z,"refused":"…"}],
// null for what a set lacks, "refused" only for a set that cannot be fitted.
std::string ModelsJson(const std::vector<TModelScore>& models);

}  // namespace velmora
