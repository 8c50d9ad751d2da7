// What a throw costs the results window: adding a long throw (its samples
// copied for the exports, its curves thinned, every plot redrawn with the
// eight throws kept) on the offscreen platform, and the memory a kept throw
// holds once it is no longer the latest, against the samples it came from.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <optional>

#include "DesignedSetup.h"
#include "Prompts.h"
#include "ResultsWindow.h"
#include "ThrowSummary.h"

namespace {

// No dialog is ever asked for here.
class TNoPrompts final : public IPrompts {
 public:
  bool AskYesNo(const QString&) override { return false; }
  TAnswer AskYesNoCancel(const QString&) override { return TAnswer::Cancel; }
  void ShowMessage(const QString&) override {}
  void ShowError(const QString&) override {}
  std::optional<QString> ChooseFileToOpen(const TFileDialogSettings&) override { return {}; }
  std::optional<QString> ChooseFileToSave(const TFileDialogSettings&) override { return {}; }
  bool ChoosePrinter(QPrinter&) override { return false; }
};

// The design's catapult sampled at rate returned states a second in both
// columns, one integration step each.
struct TLongThrow {
  explicit TLongThrow(int32_t rate) : Inputs(velmora::DesignedSetup()) {
    for (const velmora::TSpin spin : {velmora::TSpin::ReturnSPS, velmora::TSpin::ReturnSPS2})
      Inputs.Data.Spins[static_cast<int>(spin)] = rate;
    for (const velmora::TSpin spin : {velmora::TSpin::CalcSPRet, velmora::TSpin::CalcSPRet2})
      Inputs.Data.Spins[static_cast<int>(spin)] = 1;
    velmora::FireSilently(Inputs, Thrown);
    Summary = velmora::SummariseThrow(Thrown);
  }
  velmora::TSetupDataInputs Inputs;
  velmora::TCatapult Thrown;
  velmora::TThrowSummary Summary;
};

size_t CurveBytes(const velmora::TThrowCurves& c) {
  return sizeof(velmora::TCurvePoint) *
         (c.Path.size() + c.Angle.size() + c.AngVel.size() + c.Speed.size() + c.Height.size());
}

void BM_AddALongThrow(benchmark::State& state) {
  const TLongThrow thrown(static_cast<int32_t>(state.range(0)));
  TNoPrompts prompts;
  TResultsWindow window(prompts, {});
  window.show();
  for (int i = 0; i < TResultsWindow::kKeptThrows; ++i)
    window.AddThrow(thrown.Thrown, thrown.Summary, thrown.Inputs.Data, '.');
  for (auto _ : state) {
    window.AddThrow(thrown.Thrown, thrown.Summary, thrown.Inputs.Data, '.');
    QCoreApplication::processEvents();
  }
  const TResultsThrow& earlier = window.Throws().front();
  const size_t samples = sizeof(velmora::TFireSample) * (thrown.Thrown.FireCount + 1) +
                         sizeof(velmora::TFlightSample) * (thrown.Thrown.FlightCount + 1);
  state.counters["samples"] = thrown.Thrown.FireCount + thrown.Thrown.FlightCount + 1;
  state.counters["sample_MB"] = samples / 1e6;
  state.counters["kept_curve_MB"] = CurveBytes(earlier.Curves) / 1e6;
}
BENCHMARK(BM_AddALongThrow)->Arg(20)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
