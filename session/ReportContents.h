#pragma once
// What a printed report of one catapult says, as plain text and numbers:
// its values as the Setup page labels them, the diagram's shapes, the
// converged throw's readout, the path, the firing and the energy of the
// throw the listings show, a drag-free range worked out by hand beside the
// simulated one, and what the window adds: the compared throws, the
// measured throws against the predictions, a setting chart and a spread.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Drawing.h"
#include "ReportExtras.h"
#include "ReportSections.h"
#include "SilentWindow.h"

namespace velmora {

struct TReportContents {
  std::string Title;                  // "Velmora report: Sample.cat"
  char Separator = '.';               // of every number in it
  std::vector<std::string> Setup;     // "Mass of projectile (kg): 1.0"
  TDrawing Diagram;                   // the Setup page's picture
  int32_t DiagramWidth = 0, DiagramHeight = 0;
  std::vector<std::string> Readout;   // the readout's lines
  // The flight: height above ground against the distance from the release
  // point.
  TReportPlot Path;
  // The beam during the firing: its angle, and its angular velocity.
  TReportPlot FiringAngle, FiringSpeed;
  // Where the drive's work went at the release.
  TReportBars Energy;
  std::vector<std::string> Worked;    // the worked example, line by line
  std::vector<TReportSection> Sections;
};

inline constexpr const char* kPathPlotTitle = "Path: height against distance";
inline constexpr const char* kFiringAngleTitle = "Firing: the beam's angle against time";
inline constexpr const char* kFiringSpeedTitle = "Firing: the beam's angular velocity against time";
inline constexpr const char* kEnergyTitle = "Energy: where the drive's work went at release";
inline constexpr const char* kDragFreeFormula = "(v/g)\u00b7\u221a(v\u00b2 + 2gh)";

// The report of the catapult window holds, loaded and not yet fired; fires
// it. name is the file's name, empty for the start-up catapult; extras and
// compared are what the window's studies and throws add. Raises EMathError
// as the throw does, std::runtime_error when the throw fails.
TReportContents ReportOf(TSilentWindow& window, const std::string& name,
                         const TReportExtras& extras = {},
                         const std::vector<TComparedThrow>& compared = {},
                         const TThrowJournal& journal = TThrowJournal());

// The same for the catapult of a Setup page, thrown without disturbing the
// window that holds it; separator as the window writes numbers.
TReportContents ReportOfPage(const TSetupData& page, const std::string& name, char separator,
                             const TReportExtras& extras,
                             const std::vector<TComparedThrow>& compared,
                             const TThrowJournal& journal = TThrowJournal());

}  // namespace velmora
