#include "ReportContents.h"

#include <cmath>
#include <stdexcept>

#include "CatapultDiagram.h"
#include "CatapultFile.h"
#include "ConvergedThrow.h"
#include "IniFile.h"
#include "PageCaptions.h"
#include "SetupChanges.h"
#include "StudyStop.h"
#include "ThrowCurves.h"
#include "ThrowReadout.h"
#include "Units.h"

namespace velmora {

namespace {

std::vector<std::string> ValueRow(TEntry entry, TSetupValues& values, int32_t units) {
  return {std::string(EntryPageName(entry)), values.Text(entry), EntryUnitText(entry, units)};
}

// The page's groups as tables. The drive heads the values it reads, and
// the drag law the drag's: a reader sees which the throw met.
std::vector<TReportValues> SetupTables(TSetupValues& values, const TSetupData& page,
                                       int32_t units) {
  const std::vector<std::string> header{"Quantity", "Value", "Unit"};
  std::vector<TReportValues> tables;
  for (const TPageGroup& group : PageGroups(page)) {
    TReportValues& table = tables.emplace_back(
        TReportValues{std::string(group.Title), TReportTable{header, {}, {2}}});
    if (group.Title == std::string_view(kForcingTitle))
      table.Table.Rows.push_back({"Drive", std::string(DrivePageName(page.SpringDrive)), ""});
    for (TEntry entry : group.Entries) {
      if (entry == TEntry::DragCoef || entry == TEntry::DragCd)
        table.Table.Rows.push_back({"Drag law", std::string(DragLawName(page.DragLaw)), ""});
      if (entry == TEntry::BeamMass)
        table.Table.Rows.push_back({"Beam shape", std::string(BeamShapeName(page.BeamShape)), ""});
      table.Table.Rows.push_back(ValueRow(entry, values, units));
    }
  }
  TReportValues& rates = tables.emplace_back(
      TReportValues{kSimulationTitle, TReportTable{header, {}, {2}}});
  for (int i = 0; i < kSpinCount; ++i) {
    const auto spin = static_cast<TSpin>(i);
    const bool seconds = spin == TSpin::Maxsecs || spin == TSpin::Maxsecs2;
    rates.Table.Rows.push_back(
        {SpinPageName(spin), std::to_string(page.Spin(spin)), seconds ? "sec" : ""});
  }
  return tables;
}

// The Setup page's picture of the cocked beam, before the throw moves it.
void DrawDiagram(TSilentWindow& window, TReportContents& report) {
  TCatapult catapult = window.Session.Catapult();
  TPictureState picture = window.Session.Picture();
  report.DiagramWidth = window.ImageWidth(TImage::Image2);
  report.DiagramHeight = window.ImageHeight(TImage::Image2);
  const TIntRect rect{0, 0, report.DiagramWidth, report.DiagramHeight};
  DrawCatapult(catapult, picture, {rect, report.DiagramWidth, report.DiagramHeight, true},
               report.Diagram);
}

std::vector<std::string> WorkedExample(const TThrowSummary& s, long double g, int32_t units,
                                       char separator) {
  const std::string length(UnitNames(units).LengthUnit), speed = length + "/sec";
  const auto n = [separator](long double value, int decimals) {
    return ReadoutNumber(value, decimals, separator);
  };
  const long double v = s.ReleaseSpeed;
  std::vector<std::string> lines{
      "Release speed v = " + n(v, 2) + " " + speed + " at " + n(s.ReleaseAngleDeg, 1) + " deg"};
  if (!s.DragFreeRange || v == 0) {
    lines.push_back("No drag-free range: no gravity, or a release below the ground");
    return lines;
  }
  // The summary keeps the drag-free range, not the height it was worked
  // from: (v/g)·√(v² + 2gh) solved for h.
  const long double root = *s.DragFreeRange * g / v;
  const long double h = (root * root - v * v) / (2 * g);
  lines.push_back("Release height h = " + n(h, 2) + " " + length + ", g = " + n(g, 2) + " " +
                  length + "/sec^2");
  lines.push_back("Drag-free range = " + std::string(kDragFreeFormula) + " = (" + n(v, 2) + "/" +
                  n(g, 2) + ")\u00b7\u221a(" + n(v, 2) + "\u00b2 + 2\u00b7" + n(g, 2) + "\u00b7" +
                  n(h, 2) + ") = " + n(*s.DragFreeRange, 2) + " " + length);
  lines.push_back(s.Range ? "Simulated range = " + n(*s.Range, 2) + " " + length
                          : std::string("Simulated range: ") + kDidNotLand);
  return lines;
}

// The Setup page the window's values describe, as the model build reads it.
TSetupData PageOf(TSetupValues& values) {
  TSetupData page{};
  for (int i = 0; i < kEntryCount; ++i) page.Entries[i] = values.EntryValue(static_cast<TEntry>(i));
  for (int i = 0; i < kSpinCount; ++i) page.Spins[i] = values.SpinValue(static_cast<TSpin>(i));
  page.SpringDrive = values.SpringDrive();
  page.DragLaw = values.DragLaw();
  page.BeamShape = values.BeamShape();
  page.UnitsIndex = values.UnitsIndex();
  return page;
}

TReportPlot::TPoints PointsOf(const std::vector<TCurvePoint>& curve) {
  TReportPlot::TPoints points;
  for (const TCurvePoint& p : curve) points.emplace_back(p.X, p.Y);
  return points;
}

// A plot in print has no more use for points than a page has for dots.
constexpr int32_t kPlotPoints = 1000;

// The listed throw: its flight from the release point, and its beam.
void PlotThrow(const TCatapult& c, const std::string& length, TReportContents& report) {
  TThrowCurves curves;
  if (c.FlightCount >= 1) curves = CurvesOf(c, SummariseThrow(c), kPlotPoints);
  report.Path = {kPathPlotTitle, "Distance (" + length + ")", "Height (" + length + ")", {{}},
                 false, {}, {}};
  // Ending where it lands, not at the first sample below the ground.
  for (const TCurvePoint& p : curves.Path)
    report.Path.Curves.front().emplace_back(p.X - c.FlightSamples[1].X, p.Y);
  report.FiringAngle = {kFiringAngleTitle, "Time (s)", "Beam angle (deg)",
                        {PointsOf(curves.Angle)}, false, {}, {}};
  report.FiringSpeed = {kFiringSpeedTitle, "Time (s)", "Angular velocity (deg/sec)",
                        {PointsOf(curves.AngVel)}, false, {}, {}};
}

// The drive's work against where it went: the beam, the projectile and,
// with the Advanced page's options, what the bearing took before the
// release and the air in the flight.
TReportBars EnergyBars(const TThrowSummary& s, int32_t units) {
  const long double projectile = s.BeamEnergy * s.ProjectileShare;
  TReportBars bars{s.DragLoss ? kEnergyFlightTitle : kEnergyTitle,
                   "Energy (" + UnitText(TUnitKind::Energy, units) + ")",
                   {"drive's work", "beam", "projectile"},
                   {s.DriveWork, s.BeamEnergy - projectile, projectile}};
  if (s.FrictionLoss) {
    bars.Names.push_back("bearing");
    bars.Values.push_back(*s.FrictionLoss);
  }
  if (s.DragLoss) {
    bars.Names.push_back("air");
    bars.Values.push_back(*s.DragLoss);
  }
  return bars;
}

}  // namespace

std::string ReportTitle(const std::string& name) {
  return "Velmora report: " + (name.empty() ? std::string("start-up catapult") : name);
}

TReportContents ReportOf(TSilentWindow& window, const std::string& name,
                         const TReportExtras& extras,
                         const std::vector<TComparedThrow>& compared,
                         const TThrowJournal& journal, std::stop_token stop) {
  TReportContents report;
  const int32_t units = window.Session.UnitsIndex();
  const char separator = window.Values.Separator;
  report.Title = ReportTitle(name);
  report.Separator = separator;
  report.Setup = SetupTables(window.Values, PageOf(window.Values), units);
  DrawDiagram(window, report);

  TSetupValues page = window.Values;
  const TThrowSummary converged = ConvergedSummary(page, stop);
  report.Readout = ReadoutOf(converged, units, separator).Lines;
  report.Worked =
      WorkedExample(converged, window.Values.EntryValue(TEntry::Gravity), units, separator);
  report.Energy = EnergyBars(converged, units);
  report.Sections = ReportSections(compared, extras, PageOf(window.Values), separator);
  // The whole run, after the latest throws and the studies: the longest part.
  if (!journal.Throws().empty()) report.Sections.push_back(JournalSection(journal, separator));

  const TThrowListing listing = window.Fire();
  // A stopped throw ends quietly, as a cancelled one does in the window.
  StopIfAsked(stop);
  if (!listing.Error.empty()) throw std::runtime_error(listing.Error);
  PlotThrow(window.Session.Catapult(), std::string(UnitNames(units).LengthUnit), report);
  return report;
}

TReportContents ReportOfPage(const TSetupData& page, const std::string& name, char separator,
                             const TReportExtras& extras,
                             const std::vector<TComparedThrow>& compared,
                             const TThrowJournal& journal, const TReportWatch& watch) {
  TSilentWindow window(separator);
  window.Load(name, TIniReader(CatapultText(page)));
  window.Watch(watch.Stop, watch.Progress);
  return ReportOf(window, name, extras, compared, journal, watch.Stop);
}

}  // namespace velmora
