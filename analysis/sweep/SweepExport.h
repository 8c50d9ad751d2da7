#pragma once
// A sweep's rows as CSV: "value", the summary's keys and "error"; a row per
// throw, absent values and the error of a throw that has no summary empty.
// velmora-run prints them and the sweep's shards keep them, so both give the
// same bytes.

#include <string>

#include "KeySweep.h"

namespace velmora {

std::string SweepCsvHeader();
std::string SweepCsvRow(const TSweepRow& row);

}  // namespace velmora
