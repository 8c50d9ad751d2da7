#pragma once
// A project: the work on one catapult kept in one file (NAME.velmora), so
// it can be taken up again the next day. It holds the catapult as its
// catapult file's text, the throws measured on the real machine, the last
// fit to them, the last setting chart and spread with what they were asked
// and what they answered, and the journal of throws. The file is JSON with
// a version; every number is written as the shortest text that reads back
// to the same 80-bit value.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ReportExtras.h"
#include "ThrowJournal.h"
#include "WholeFile.h"

namespace velmora {

// The version this program writes, and the oldest it opens.
inline constexpr int kProjectVersion = 1;
inline constexpr int kOldestProjectVersion = 1;
// A project with a long journal is larger than a catapult file may be.
inline constexpr size_t kMaxProjectSize = size_t{64} << 20;
inline constexpr const char* kProjectExtension = ".velmora";

struct TProject {
  // The catapult file the catapult was loaded from or saved to, empty for
  // none: "Save Catapult" goes on writing there.
  std::string CatFile;
  // The catapult as its file's text, with ".".
  std::string Catapult;
  // The measured throws' table as CSV, with ".".
  std::string Measured;
  std::optional<TReportMeasured> Fit;
  std::optional<TReportChart> Chart;
  std::optional<TReportSpread> Spread;
  TThrowJournal Journal;
};

// Why a text is no project this program opens ("it was saved by a newer
// Velmora (project version 3; this one opens up to 1)"): what() is the
// reason whole, without a full stop.
class EProjectRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The project as its file's text.
std::string ProjectText(const TProject& project);

// Whether text is meant as a project (a JSON object that says so), right
// or wrong: a catapult file never is.
bool LooksLikeProject(std::string_view text);

// What a project's text opens as: the parts read, and for each part that
// could not be read the reason it was left out ("the setting chart was left
// out: ..."). Raises EProjectRefused for a text that is no project, or one
// of a version this program does not open, or whose catapult cannot be read.
struct TOpenedProject {
  TProject Project;
  std::vector<std::string> LeftOut;
};
TOpenedProject ReadProject(std::string_view text);

// The project in the file at path; EProjectRefused with the reason, the
// file's name in it, when it cannot be read or opened.
TOpenedProject OpenProject(const std::string& path);

// What the project adds to its catapult's report: the fit, the chart and
// the spread.
TReportExtras ProjectExtras(const TProject& project);

// A file read (within kMaxProjectSize) where a catapult file is expected:
// a project's catapult text in its place, for it is thrown as the catapult
// it holds; any other text as the catapult reader takes it (TooBig beyond
// kMaxFileSize). EProjectRefused, with the reason, for a project this
// program does not open.
TFileText CatapultOfFile(TFileText file);

// Writes the project to path in one step: a failed or interrupted save
// leaves the old file whole (EFileWriteError with the reason).
void SaveProject(const std::string& path, const TProject& project,
                 const TSaveCalls& calls = TSaveCalls());

}  // namespace velmora
