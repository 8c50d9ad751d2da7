#pragma once
// What the window's studies add to its report: the latest setting chart,
// the latest spread of throws and the latest fit to measured throws, each
// replaced by the next of its kind. Each keeps the Setup page it was made
// from, so a report can say which were made before the catapult last
// changed, and in its units.

#include <optional>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "Calibration.h"
#include "ModelComparison.h"
#include "PendulumTest.h"
#include "DesignedSetup.h"
#include "PathFit.h"
#include "SettingChart.h"
#include "Spread.h"

namespace velmora {

struct TReportChart {
  TSetupData Page{};
  TSettingChartStudy Study;
  TSettingChart Chart;
};

struct TReportSpread {
  TSetupData Page{};
  std::vector<TTolerance> Tolerances;
  TSpreadStatistics Statistics;
  TRangeHistogram Histogram;
  std::optional<TLandingZone> Zone;
  uint64_t Seed = 0;  // the throws' deviations were drawn from
};

struct TReportMeasured {
  TSetupData Page{};
  TCalibration Calibration;
  // The filmed throws among them, each path's points and fitted flight.
  std::vector<TPathFit> Tracked;
  // The sets of quantities compared before the fit, best first; empty when
  // the user chose the set without comparing.
  std::vector<TModelScore> Models = {};
};

// The pendulum test whose result was made the measured beam's.
struct TReportPendulum {
  TSetupData Page{};
  TPendulumTest Test;
  TPendulumResult Result;
};

// The spread's landing distances fall into this many bars, as in its window.
inline constexpr int kReportHistogramBins = 30;

class TReportExtras {
 public:
  void SetChart(const TSetupData& page, TSettingChartStudy study, TSettingChart chart);
  // The throws are summed up into the histogram; the statistics are theirs.
  void SetSpread(const TSetupData& page, std::vector<TTolerance> tolerances,
                 std::span<const TSpreadThrow> throws, TSpreadStatistics statistics,
                 std::optional<TLandingZone> zone, uint64_t seed = 0);
  void SetMeasured(const TSetupData& page, TCalibration calibration,
                   std::vector<TPathFit> tracked = {}, std::vector<TModelScore> models = {});
  void SetPendulum(const TSetupData& page, const TPendulumTest& test,
                   const TPendulumResult& result);

  // Each part whole, as a project kept it.
  void SetChart(TReportChart chart) { ChartMade = std::move(chart); }
  void SetSpread(TReportSpread spread) { SpreadMade = std::move(spread); }
  void SetMeasured(TReportMeasured measured) { MeasuredMade = std::move(measured); }

  const std::optional<TReportChart>& Chart() const { return ChartMade; }
  const std::optional<TReportSpread>& Spread() const { return SpreadMade; }
  const std::optional<TReportMeasured>& Measured() const { return MeasuredMade; }
  const std::optional<TReportPendulum>& Pendulum() const { return PendulumMade; }

 private:
  std::optional<TReportChart> ChartMade;
  std::optional<TReportSpread> SpreadMade;
  std::optional<TReportMeasured> MeasuredMade;
  std::optional<TReportPendulum> PendulumMade;
};

}  // namespace velmora
