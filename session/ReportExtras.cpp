#include "ReportExtras.h"

#include <utility>
#include <vector>

namespace velmora {

void TReportExtras::SetChart(const TSetupData& page, TSettingChartStudy study,
                             TSettingChart chart) {
  ChartMade = TReportChart{page, std::move(study), std::move(chart)};
}

void TReportExtras::SetSpread(const TSetupData& page, std::vector<TTolerance> tolerances,
                              std::span<const TSpreadThrow> throws, TSpreadStatistics statistics,
                              std::optional<TLandingZone> zone, uint64_t seed) {
  std::vector<TThrowOutcomes> outcomes;
  outcomes.reserve(throws.size());
  for (const TSpreadThrow& thrown : throws) outcomes.push_back(OutcomesOf(thrown));
  SpreadMade = TReportSpread{page, std::move(tolerances), std::move(statistics),
                             RangeHistogram(outcomes, kReportHistogramBins), zone, seed};
}

void TReportExtras::SetMeasured(const TSetupData& page, TCalibration calibration,
                                std::vector<TPathFit> tracked, std::vector<TModelScore> models) {
  MeasuredMade =
      TReportMeasured{page, std::move(calibration), std::move(tracked), std::move(models)};
}

void TReportExtras::SetPendulum(const TSetupData& page, const TPendulumTest& test,
                                const TPendulumResult& result) {
  PendulumMade = TReportPendulum{page, test, result};
}

}  // namespace velmora
