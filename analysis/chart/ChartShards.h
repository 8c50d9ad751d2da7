#pragma once
// A setting chart split over many runs (see StudyShards.h). Its cells are
// numbered column by column (cell a * targets + t: target t at across value
// a) and dealt out in N runs of consecutive cells, so a shard sweeps only
// the few columns its cells lie in. A shard prints its cells' rows, each led
// by its index, after a first line that holds the whole study but the
// catapult, of which it holds the fingerprint. The merge rebuilds the chart
// and the study that the chart's CSV and JSON are written from.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "SettingChart.h"
#include "StudyShards.h"

namespace velmora {

// The shard's first line, its CSV header and the rows of its cells, made on
// every core.
std::string SettingChartShard(const TSettingChartStudy& study, const TShard& shard,
                              int32_t unitsIndex);

struct TMergedChart {
  TSettingChartStudy Study;  // all but the catapult's Text
  // Every cell, and the throws that failed as the whole chart counts them
  // (none from shards of earlier versions, which did not count them);
  // Shortest and Longest, which no output shows, stay empty.
  TSettingChart Chart;
  int32_t UnitsIndex = 0;
};

// The shards' texts (names for the messages), in any order. Empty, with
// error set, as MergeShardRows, or when a row does not read.
std::optional<TMergedChart> MergeChartShards(std::span<const std::string> texts,
                                             std::span<const std::string> names,
                                             std::string& error);

}  // namespace velmora
