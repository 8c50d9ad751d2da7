#pragma once
// What a printed report of one catapult says, as plain text and numbers:
// the values its throw read, as the Setup page names and groups them, the diagram's shapes, the
// converged throw's readout, the path, the firing and the energy of the
// throw the listings show, a drag-free range worked out by hand beside the
// simulated one, and what the window adds: the compared throws, the
// measured throws against the predictions, a setting chart and a spread.

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Drawing.h"
#include "ReportExtras.h"
#include "ReportSections.h"
#include "SilentWindow.h"

namespace velmora {

// A group of the Setup page's values, titled as the page titles it: each
// quantity as the page names it, its value as its field holds it, and its
// unit.
struct TReportValues {
  std::string Title;  // "Catapult Specifications"
  TReportTable Table;
  bool operator==(const TReportValues&) const = default;
};

struct TReportContents {
  std::string Title;                  // "Velmora report: Sample.cat"
  char Separator = '.';               // of every number in it
  // What the throw read of the page, group by group, and the simulation's
  // rates last.
  std::vector<TReportValues> Setup;
  TDrawing Diagram;                   // the Setup page's picture
  int32_t DiagramWidth = 0, DiagramHeight = 0;
  std::vector<std::string> Readout;   // the readout's lines
  // The flight: height above ground against the distance from the release
  // point.
  TReportPlot Path;
  // The beam during the firing: its angle, and its angular velocity.
  TReportPlot FiringAngle, FiringSpeed;
  // Where the drive's work went: the beam, the projectile, and what the
  // bearing and the air took, those there.
  TReportBars Energy;
  std::vector<std::string> Worked;    // the worked example, line by line
  std::vector<TReportSection> Sections;
};

inline constexpr const char* kPathPlotTitle = "Path: height against distance";
inline constexpr const char* kFiringAngleTitle = "Firing: the beam's angle against time";
inline constexpr const char* kFiringSpeedTitle = "Firing: the beam's angular velocity against time";
inline constexpr const char* kEnergyTitle = "Energy: where the drive's work went at release";
// With the quadratic drag, whose air takes its part after the release.
inline constexpr const char* kEnergyFlightTitle =
    "Energy: where the drive's work went, to the release and in the flight";
inline constexpr const char* kDragFreeFormula = "(v/g)\u00b7\u221a(v\u00b2 + 2gh)";

// "Velmora report: Sample.cat" for the file's name, empty for the start-up
// catapult.
std::string ReportTitle(const std::string& name);

// The report of the catapult window holds, loaded and not yet fired; fires
// it. name is the file's name, empty for the start-up catapult; extras,
// compared and journal are what the window's studies and throws add. Raises EMathError
// as the throw does, std::runtime_error when the throw fails, and
// TStudyStopped once a stop is requested on stop (which the window's
// throws must watch too: TSilentWindow::Watch).
TReportContents ReportOf(TSilentWindow& window, const std::string& name,
                         const TReportExtras& extras = {},
                         const std::vector<TComparedThrow>& compared = {},
                         const TThrowJournal& journal = TThrowJournal(),
                         std::stop_token stop = {});

// How the throws of a report being made are watched from elsewhere: a stop
// requested on Stop ends them where they are, and each sample of the listed
// throw hands Progress its share done, 0 to 1, on the thread making it.
struct TReportWatch {
  std::stop_token Stop;
  std::function<void(long double)> Progress;
};

// The same for the catapult of a Setup page, thrown without disturbing the
// window that holds it; separator as the window writes numbers. Needs
// nothing of the window, so another thread may make it; raises
// TStudyStopped once a stop is requested on watch.Stop.
TReportContents ReportOfPage(const TSetupData& page, const std::string& name, char separator,
                             const TReportExtras& extras,
                             const std::vector<TComparedThrow>& compared,
                             const TThrowJournal& journal = TThrowJournal(),
                             const TReportWatch& watch = {});

}  // namespace velmora
