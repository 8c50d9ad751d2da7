#pragma once
// What a printed report of one catapult says, as plain text and numbers:
// its values as the Setup page labels them, the diagram's shapes, the
// converged throw's readout, the path of the throw the listings show, and
// a drag-free range worked out by hand beside the simulated one.

#include <string>
#include <utility>
#include <vector>

#include "Drawing.h"
#include "SilentWindow.h"

namespace velmora {

struct TReportContents {
  std::string Title;                  // "Velmora report: Sample.cat"
  std::vector<std::string> Setup;     // "Mass of projectile (kg): 1.0"
  TDrawing Diagram;                   // the Setup page's picture
  int32_t DiagramWidth = 0, DiagramHeight = 0;
  std::vector<std::string> Readout;   // the readout's lines
  // The flight: distance from the release point and height above ground.
  std::vector<std::pair<long double, long double>> Path;
  std::string LengthUnit;
  std::vector<std::string> Worked;    // the worked example, line by line
};

inline constexpr const char* kPathPlotTitle = "Path: height against distance";
inline constexpr const char* kDragFreeFormula = "(v/g)\u00b7\u221a(v\u00b2 + 2gh)";

// The report of the catapult window holds, loaded and not yet fired; fires
// it. name is the file's name, empty for the start-up catapult. Raises
// EMathError as the throw does, std::runtime_error when the throw fails.
TReportContents ReportOf(TSilentWindow& window, const std::string& name);

}  // namespace velmora
