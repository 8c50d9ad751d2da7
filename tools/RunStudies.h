#pragma once
// velmora-run's studies: what each of its modes (the listing, the summary,
// a sweep, a search, a spread...) is called on the command line, which of
// the shared options it takes, what it needs beyond them, and the printer
// that runs it. The parser, the run and the tests read RunStudyTable(), so
// a new study is one row of it (its printer declared above the table) and a
// printer file under studies/.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "RunOptions.h"

namespace velmora {

struct TStudyRun;

// The options that only some studies take; a row names those it takes, and
// each of them given to another is refused with its own message.
enum TStudyOption : uint32_t {
  kTakesVary = 1u << 0,            // --vary
  kTakesAcross = 1u << 1,          // --across and --targets
  kTakesThrows = 1u << 2,          // --spread N beside the mode
  kTakesTolerances = 1u << 3,      // --tolerance
  kTakesSeed = 1u << 4,            // --seed
  kTakesZone = 1u << 5,            // --target range=CENTRE:HALFWIDTH
  kTakesAsAnimated = 1u << 6,      // --as-animated
  kTakesShard = 1u << 7,           // --shard
  kTakesFit = 1u << 8,             // --fit, --write-fitted, --compare, --plan
  kTakesConverged = 1u << 9,       // --converged
  kTakesJson = 1u << 10,           // --format=json
  kTakesCsvRows = 1u << 11,        // --format=csv
  kTakesTrackFrame = 1u << 12,     // the --track-* options without --track
  kTakesEvent = 1u << 13,          // --from, --height ... the event's targets and score
  kTakesScatter = 1u << 14,        // --scatter
};

struct TRunStudy {
  TRunMode Mode;
  // The option that asks for it ("--spread"); empty for the listing, which
  // no option asks for.
  std::string_view Name;
  uint32_t Takes;
  // What the options still lack for it, or how they disagree with it; empty
  // when nothing. Asked before the shared options are.
  std::string (*Check)(const TRunOptions& options);
  // Whether it throws a catapult file (a merge reads shards only).
  bool ReadsCatapult;
  // Its printer: runs the study and prints its answer; the exit status.
  int (*Run)(const TStudyRun& run);
};

std::span<const TRunStudy> RunStudyTable();
const TRunStudy& RunStudyOf(TRunMode mode);

}  // namespace velmora
