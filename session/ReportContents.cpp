#include "ReportContents.h"

#include <cmath>
#include <stdexcept>

#include "CatapultDiagram.h"
#include "ConvergedThrow.h"
#include "SetupChanges.h"
#include "ThrowReadout.h"
#include "Units.h"

namespace velmora {

namespace {

// The Setup page's own label where it names a unit; otherwise the entry's
// short name with its unit.
std::string CaptionOf(TEntry entry, int32_t units) {
  for (const TUnitCaption& caption : UnitCaptions(units))
    if (caption.Entry == entry) return caption.Text;
  return std::string(EntryShortName(entry)) + " (" + EntryUnitText(entry, units) + ")";
}

std::vector<std::string> SetupLines(const TSetupValues& values, int32_t units) {
  std::vector<std::string> lines;
  for (int i = 0; i < kEntryCount; ++i)
    lines.push_back(CaptionOf(static_cast<TEntry>(i), units) + ": " + values.Texts[i]);
  return lines;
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

}  // namespace

TReportContents ReportOf(TSilentWindow& window, const std::string& name) {
  TReportContents report;
  const int32_t units = window.Session.UnitsIndex();
  const char separator = window.Values.Separator;
  report.Title = "Velmora report: " + (name.empty() ? std::string("start-up catapult") : name);
  report.Setup = SetupLines(window.Values, units);
  report.LengthUnit = UnitNames(units).LengthUnit;
  DrawDiagram(window, report);

  TSetupValues page = window.Values;
  const TThrowSummary converged = ConvergedSummary(page);
  report.Readout = ReadoutOf(converged, units, separator).Lines;
  report.Worked =
      WorkedExample(converged, window.Values.EntryValue(TEntry::Gravity), units, separator);

  const TThrowListing listing = window.Fire();
  if (!listing.Error.empty()) throw std::runtime_error(listing.Error);
  const TCatapult& c = window.Session.Catapult();
  for (int32_t i = 1; i <= c.FlightCount; ++i)
    report.Path.emplace_back(c.FlightSamples[i].X - c.FlightSamples[1].X,
                             c.FlightSamples[i].Y + c.PivotHeight);
  return report;
}

}  // namespace velmora
