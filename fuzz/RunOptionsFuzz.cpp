// velmora-run's command line: the input is its arguments, separated by NUL
// bytes as in the process's argument block (an empty input is no argument
// at all, so n NULs make n + 1 arguments). Whatever they are, the parse
// gives options that ask for help or the version or name one catapult file
// from the arguments, or an error text to show. What it gives follows from
// the arguments: no flag that was not given, no option the usage text does
// not name, no second file, no mode without what it needs, and the same
// answer every time.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "RunOptions.h"
#include "RunStudies.h"

namespace {

using velmora::TRunMode;
using velmora::TRunOptions;
using velmora::fuzz::Require;

std::vector<std::string_view> Arguments(std::string_view input) {
  std::vector<std::string_view> args;
  if (input.empty()) return args;
  size_t start = 0;
  for (;;) {
    const size_t end = input.find('\0', start);
    args.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return args;
    start = end + 1;
  }
}

bool Given(const std::vector<std::string_view>& args, std::string_view word) {
  return std::find(args.begin(), args.end(), word) != args.end();
}

// The option of the table the usage text is made from: a flag, or one that
// takes a value after "=" or as the next argument.
const velmora::TRunOption* OptionNamed(std::string_view name) {
  for (const velmora::TRunOption& o : velmora::RunOptionTable())
    if (o.Name == name) return &o;
  return nullptr;
}

// What the arguments plainly are, read as the usage text describes them:
// options until "--", every other argument (and "-") a file.
struct TSeen {
  std::vector<std::string_view> Files;
  bool MustBeRefused = false;  // an option the usage does not name, or a flag given a value
};

TSeen Classify(const std::vector<std::string_view>& args) {
  TSeen seen;
  bool filesOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (filesOnly || arg.empty() || arg == "-" || arg.front() != '-') {
      seen.Files.push_back(arg);
    } else if (arg == "--") {
      filesOnly = true;
    } else {
      const size_t equals = arg.find('=');
      const std::string_view name = arg.substr(0, equals);
      const velmora::TRunOption* option = OptionNamed(name);
      if (!option) {
        seen.MustBeRefused = true;
      } else if (!option->TakesValue) {
        if (equals != std::string_view::npos) seen.MustBeRefused = true;
      } else if (equals == std::string_view::npos) {
        ++i;  // its value is the next argument
      }
    }
  }
  return seen;
}

bool Same(const TRunOptions& a, const TRunOptions& b) {
  auto sameRange = [](const auto& x, const auto& y) {
    if (x.has_value() != y.has_value()) return false;
    return !x || (x->Section == y->Section && x->Key == y->Key && x->From == y->From &&
                  x->To == y->To && x->Step == y->Step);
  };
  if (a.Sets.size() != b.Sets.size()) return false;
  for (size_t i = 0; i < a.Sets.size(); ++i) {
    if (a.Sets[i].Section != b.Sets[i].Section || a.Sets[i].Key != b.Sets[i].Key ||
        a.Sets[i].Value != b.Sets[i].Value)
      return false;
  }
  if (a.Tolerances.size() != b.Tolerances.size()) return false;
  for (size_t i = 0; i < a.Tolerances.size(); ++i) {
    const velmora::TToleranceArgument &x = a.Tolerances[i], &y = b.Tolerances[i];
    if (x.Section != y.Section || x.Key != y.Key || x.Uniform != y.Uniform || x.Width != y.Width)
      return false;
  }
  auto sameZone = [](const auto& x, const auto& y) {
    return x.has_value() == y.has_value() &&
           (!x || (x->Centre == y->Centre && x->HalfWidth == y->HalfWidth));
  };
  auto sameShard = [](const auto& x, const auto& y) {
    return x.has_value() == y.has_value() &&
           (!x || (x->Number == y->Number && x->Count == y->Count));
  };
  if (a.Throws != b.Throws || a.Seed != b.Seed || !sameZone(a.Zone, b.Zone) ||
      !sameShard(a.Shard, b.Shard) || a.Threads != b.Threads || a.MergeFiles != b.MergeFiles ||
      a.AsAnimated != b.AsAnimated)
    return false;
  return a.Help == b.Help && a.Version == b.Version && a.Strict == b.Strict && a.File == b.File &&
         a.Mode == b.Mode && a.Format == b.Format && a.Csv == b.Csv && sameRange(a.Sweep, b.Sweep) &&
         sameRange(a.Vary, b.Vary) && a.Objective == b.Objective &&
         (a.Target == b.Target || (std::isnan(a.Target) && std::isnan(b.Target)));
}

bool IsSearch(TRunMode mode) {
  return mode == TRunMode::Maximise || mode == TRunMode::Minimise || mode == TRunMode::Target;
}

bool IsStudy(TRunMode mode) {
  return mode == TRunMode::Spread || mode == TRunMode::Sensitivity ||
         mode == TRunMode::MostReliable || mode == TRunMode::Merge || mode == TRunMode::Chart ||
         mode == TRunMode::Calibrate;
}

// The studies' options: each only with a study that takes it, and sound.
void CheckStudy(const TRunOptions& options) {
  const TRunMode m = options.Mode;
  Require(m == TRunMode::Spread || m == TRunMode::MostReliable || m == TRunMode::Chart ||
              !options.Throws,
          "--spread only with a spread, --most-reliable or --chart");
  Require(!options.Throws || (*options.Throws > 0), "a spread has throws");
  Require(options.Tolerances.empty() || m == TRunMode::Spread || m == TRunMode::MostReliable ||
              m == TRunMode::Sensitivity || m == TRunMode::Chart,
          "tolerances only for the studies");
  for (const velmora::TToleranceArgument& t : options.Tolerances)
    Require(t.Width > 0 && std::isfinite(t.Width), "a tolerance is a finite width above 0");
  Require(!options.Zone || m == TRunMode::Spread || m == TRunMode::MostReliable,
          "a landing zone only for a spread or --most-reliable");
  if (options.Zone) Require(options.Zone->HalfWidth >= 0, "a zone's half-width is not negative");
  if (m == TRunMode::MostReliable)
    Require(options.Zone && !options.Tolerances.empty(), "--most-reliable has a zone and tolerances");
  Require(!options.Shard || m == TRunMode::Spread || m == TRunMode::Sweep || m == TRunMode::Chart,
          "--shard only with a spread, a sweep or a chart");
  if (options.Shard)
    Require(options.Shard->Number >= 1 && options.Shard->Number <= options.Shard->Count,
            "a shard is one of its study's");
  if (options.Threads) Require(*options.Threads >= 1, "at least one thread");
  Require(!options.AsAnimated || (IsStudy(m) && m != TRunMode::Merge),
          "--as-animated only for the studies that throw");
}

// A command that runs something: its files, and a mode with what it needs.
void CheckRunnable(const TRunOptions& options, const std::vector<std::string_view>& args,
                   const TSeen& seen) {
  if (options.Mode == TRunMode::Merge) {
    Require(!seen.Files.empty() && options.MergeFiles.size() == seen.Files.size(),
            "a merge reads the files given");
  } else {
    Require(seen.Files.size() == 1, "a command names one file");
    Require(options.File == seen.Files.front(), "the file is the one given", options.File);
  }
  CheckStudy(options);
  for (const velmora::TKeyArgument& set : options.Sets) {
    Require(!set.Section.empty() && !set.Key.empty(), "--set names a section and a key");
    Require(set.Value.find_first_of("\r\n") == std::string::npos, "--set's value is one line", set.Value);
  }
  Require(options.Mode != TRunMode::Csv || Given(args, "--csv") ||
              std::any_of(args.begin(), args.end(), [](std::string_view a) { return a.starts_with("--csv="); }),
          "CSV only when asked for");
  Require((options.Mode == TRunMode::Sweep) == options.Sweep.has_value(), "a sweep has its range");
  if (options.Sweep) {
    const velmora::TKeyRange& r = *options.Sweep;
    Require(!r.Section.empty() && !r.Key.empty(), "a sweep names its key");
    Require(std::isfinite(r.From) && std::isfinite(r.To) && std::isfinite(r.Step) && r.Step != 0,
            "a sweep's numbers are finite, with a step");
    Require((r.To - r.From) / r.Step >= 0, "a sweep's step leads from FROM to TO");
  }
  Require((IsSearch(options.Mode) || options.Mode == TRunMode::MostReliable ||
           options.Mode == TRunMode::Chart) == options.Vary.has_value(),
          "a search, the most reliable setting or a chart and --vary go together");
  if (options.Vary) {
    Require(!options.Vary->Section.empty() && !options.Vary->Key.empty(), "--vary names its key");
    Require(options.Vary->From < options.Vary->To, "--vary's LO is below HI");
    if (IsSearch(options.Mode)) Require(!options.Objective.empty(), "a search names its summary key");
  }
  const uint32_t takes = velmora::RunStudyOf(options.Mode).Takes;
  if (options.Format == velmora::TRunFormat::Json)
    Require(takes & velmora::kTakesJson, "JSON only for the studies that print it");
  if (options.Format == velmora::TRunFormat::Csv)
    Require(takes & velmora::kTakesCsvRows, "CSV rows only for the studies that print them");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> args =
      Arguments(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::span<const std::string_view> argSpan(args);
  std::string error;
  const std::optional<TRunOptions> options = velmora::ParseRunOptions(argSpan, error);
  const TSeen seen = Classify(args);

  std::string again;
  const std::optional<TRunOptions> repeated = velmora::ParseRunOptions(argSpan, again);
  Require(options.has_value() == repeated.has_value() && error == again &&
              (!options || Same(*options, *repeated)),
          "the same arguments give the same answer");

  if (!options) {
    Require(!error.empty(), "a refused command line says why");
    return 0;
  }
  Require(!seen.MustBeRefused, "an option the usage does not name is refused");
  Require(seen.Files.size() <= 1 || options->Mode == TRunMode::Merge,
          "more than one file is refused, but by a merge");
  Require(!options->Help || Given(args, "-h") || Given(args, "--help"), "help only when asked for");
  Require(!options->Version || Given(args, "--version"), "the version only when asked for");
  Require(!options->Strict || Given(args, "--strict"), "strict only when asked for");
  if (!options->Help && !options->Version) CheckRunnable(*options, args, seen);
  return 0;
}
