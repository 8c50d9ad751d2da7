#include "PyThrow.h"

#include <future>

#include "ConvergedThrow.h"
#include "IniFile.h"
#include "ModelOptions.h"
#include "PyErrors.h"
#include "PyNumbers.h"
#include "PyStudyRun.h"
#include "SampleRecords.h"
#include "SilentWindow.h"
#include "ThrowSummary.h"

namespace velmora::python {
namespace {

// The window's silent twin with the catapult loaded, as velmora-run loads it.
struct TLoaded {
  explicit TLoaded(const TPyCatapult& catapult) : Window(catapult.Separator) {
    Window.Load(catapult.Path, TIniReader(catapult.Text));
  }
  TSilentWindow Window;
};

// What the animated throw leaves, made without the GIL.
struct TAnimated {
  explicit TAnimated(const TPyCatapult& catapult) : Run(catapult) {}
  TLoaded Run;
  TThrowListing Listing;
  TThrowSummary Summary;
};

py::list Lines(const std::vector<std::string>& lines) {
  py::list list;
  for (const std::string& line : lines) list.append(line);
  return list;
}

}  // namespace

void AddSampleTypes() {
  PYBIND11_NUMPY_DTYPE_EX(TFireSample, Time, "time", Angle, "angle", AngVel, "ang_vel", ProjX,
                          "proj_x", ProjXRate, "proj_x_rate", ProjY, "proj_y", ProjYRate,
                          "proj_y_rate", AngVelChange, "ang_vel_change", ForcePtX, "force_pt_x",
                          ForcePtY, "force_pt_y", SpringLength, "spring_length", SpringAngle,
                          "spring_angle", ForceAngle, "force_angle");
  PYBIND11_NUMPY_DTYPE_EX(TFlightSample, Time, "time", X, "x", VX, "vx", Y, "y", VY, "vy");
}

// The throw at the file's rates and, on a thread of its own, the one at
// doubled rates the range change takes, each on its own copy of the page,
// as velmora-run --summary makes them.
TPyThrow AnimatedThrow(const TPyCatapult& catapult) {
  std::unique_ptr<TAnimated> thrown = RunStudy([&catapult](std::stop_token) {
    auto made = std::make_unique<TAnimated>(catapult);
    TSetupValues doubledPage = made->Run.Window.Values;
    std::future<TThrowSummary> doubled = std::async(
        std::launch::async, [&doubledPage] { return DoubledRateSummary(doubledPage); });
    made->Listing = made->Run.Window.Fire();
    if (!made->Listing.Error.empty()) throw EThrowFault(made->Listing.Error + ".");
    made->Summary = SummariseThrow(made->Run.Window.Session.Catapult());
    SetRangeChange(made->Summary, doubled.get());
    return made;
  });
  const TCatapult& c = thrown->Run.Window.Session.Catapult();
  const int32_t units = thrown->Run.Window.Session.UnitsIndex();
  TPyThrow result;
  result.Firing = py::array_t<TFireSample>(c.FireCount, c.FireSamples.data() + 1);
  result.Flight = py::array_t<TFlightSample>(c.FlightCount, c.FlightSamples.data() + 1);
  result.FiringListing = Lines(thrown->Listing.Firing);
  result.FlightListing = Lines(thrown->Listing.Flight);
  result.Summary = SummaryDict(thrown->Summary, units, ModelOptionsText(c, units));
  return result;
}

py::dict ConvergedThrow(const TPyCatapult& catapult) {
  auto run = std::make_unique<TLoaded>(catapult);
  const TThrowSummary summary = RunStudy([&run](std::stop_token stop) {
    return ConvergedSummary(run->Window.Values, stop);
  });
  const int32_t units = run->Window.Session.UnitsIndex();
  return SummaryDict(summary, units, ModelOptionsText(run->Window.Session.Catapult(), units));
}

}  // namespace velmora::python
