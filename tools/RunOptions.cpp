#include "RunOptions.h"

#include "FloatText.h"

namespace velmora {

struct TOptionParse {
  TRunOptions Options;
  bool ModeGiven = false;
  bool FormatGiven = false;
  std::string Error;

  bool Fail(const std::string& why) {
    Error = why;
    return false;
  }

  // One thing to print; --summary may be repeated, the others not.
  bool SetMode(std::string_view name, TRunMode mode) {
    if (ModeGiven && Options.Mode != mode)
      return Fail("choose one of --summary, --csv, --sweep, --maximise, --minimise and --target");
    if (ModeGiven && mode != TRunMode::Summary)
      return Fail("option " + std::string(name) + " given twice");
    ModeGiven = true;
    Options.Mode = mode;
    return true;
  }
};

namespace {

std::optional<TKeyArgument> KeyArgument(std::string_view name, std::string_view text,
                                        std::string& error) {
  const size_t slash = text.find('/');
  const size_t equals = text.find('=', slash == std::string_view::npos ? 0 : slash);
  if (slash == std::string_view::npos || slash == 0 || equals == std::string_view::npos ||
      equals == slash + 1) {
    error = std::string(name) + " takes SECTION/KEY=..., not '" + std::string(text) + "'";
    return std::nullopt;
  }
  return TKeyArgument{std::string(text.substr(0, slash)),
                      std::string(text.substr(slash + 1, equals - slash - 1)),
                      std::string(text.substr(equals + 1))};
}

// count numbers separated by ':' after the key.
std::optional<TKeyRange> Range(std::string_view name, std::string_view text, int count,
                               std::string& error) {
  const std::string form = count == 3 ? "SECTION/KEY=FROM:TO:STEP" : "SECTION/KEY=LO:HI";
  const std::optional<TKeyArgument> key = KeyArgument(name, text, error);
  if (!key) return std::nullopt;
  long double numbers[3] = {};
  std::string_view rest = key->Value;
  for (int i = 0; i < count; ++i) {
    const size_t colon = rest.find(':');
    const bool last = i == count - 1;
    if (last != (colon == std::string_view::npos)) break;
    const std::optional<long double> n = ParseFloat(rest.substr(0, colon), '.');
    if (!n) break;
    numbers[i] = *n;
    if (last) {
      TKeyRange range{key->Section, key->Key, numbers[0], numbers[1], numbers[2]};
      if (count == 2 && !(range.From < range.To)) {
        error = std::string(name) + ": LO must be below HI";
        return std::nullopt;
      }
      if (count == 3 && (range.Step == 0 || (range.To - range.From) / range.Step < 0)) {
        error = std::string(name) + ": STEP must lead from FROM to TO";
        return std::nullopt;
      }
      return range;
    }
    rest = rest.substr(colon + 1);
  }
  error = std::string(name) + " takes " + form + ", not '" + std::string(text) + "'";
  return std::nullopt;
}

// The handlers, one per option.

bool Help(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Help = true;
  return true;
}

bool Version(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Version = true;
  return true;
}

bool Strict(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Strict = true;
  return true;
}

bool Summary(TOptionParse& p, std::string_view name, std::string_view) {
  return p.SetMode(name, TRunMode::Summary);
}

bool Converged(TOptionParse& p, std::string_view, std::string_view) {
  p.Options.Converged = true;
  return true;
}

bool Format(TOptionParse& p, std::string_view, std::string_view value) {
  if (value == "json") p.Options.Format = TRunFormat::Json;
  else if (value == "text") p.Options.Format = TRunFormat::Text;
  else return p.Fail("--format takes text or json, not '" + std::string(value) + "'");
  p.FormatGiven = true;
  return true;
}

bool Csv(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value == "firing") p.Options.Csv = TCsvSamples::Firing;
  else if (value == "flight") p.Options.Csv = TCsvSamples::Flight;
  else return p.Fail("--csv takes firing or flight, not '" + std::string(value) + "'");
  return p.SetMode(name, TRunMode::Csv);
}

bool Set(TOptionParse& p, std::string_view name, std::string_view value) {
  const std::optional<TKeyArgument> set = KeyArgument(name, value, p.Error);
  if (!set) return false;
  if (set->Value.find_first_of("\r\n") != std::string::npos)
    return p.Fail("--set: a value is one line");
  p.Options.Sets.push_back(*set);
  return true;
}

bool Sweep(TOptionParse& p, std::string_view name, std::string_view value) {
  p.Options.Sweep = Range(name, value, 3, p.Error);
  return p.Options.Sweep && p.SetMode(name, TRunMode::Sweep);
}

bool Vary(TOptionParse& p, std::string_view name, std::string_view value) {
  if (p.Options.Vary) return p.Fail("option --vary given twice");
  p.Options.Vary = Range(name, value, 2, p.Error);
  return p.Options.Vary.has_value();
}

template <TRunMode Mode>
bool Extreme(TOptionParse& p, std::string_view name, std::string_view value) {
  if (value.empty()) return p.Fail("option " + std::string(name) + " needs a summary key");
  p.Options.Objective = value;
  return p.SetMode(name, Mode);
}

bool Target(TOptionParse& p, std::string_view name, std::string_view value) {
  const size_t eq = value.find('=');
  const std::optional<long double> number =
      eq == std::string_view::npos ? std::nullopt : ParseFloat(value.substr(eq + 1), '.');
  if (!number || eq == 0)
    return p.Fail("--target takes KEY=NUMBER, not '" + std::string(value) + "'");
  p.Options.Objective = value.substr(0, eq);
  p.Options.Target = *number;
  return p.SetMode(name, TRunMode::Target);
}

// In the order of the usage text.
constexpr TRunOption kOptions[] = {
    {"--strict", false, Strict, "--strict",
     "such a file, or such a value, is an error (exit\n"
     "status 2)"},
    {"--summary", false, Summary, "--summary",
     "the throw answered, one \"key value unit\" line\n"
     "each: release, landing, range, apex, energy and\n"
     "the range change at doubled return rates"},
    {"--converged", false, Converged, "--converged",
     "the summary, sweep or search of the model's own\n"
     "answer, converged to 1e-9 whatever the file's\n"
     "rates, in place of the throw at those rates\n"
     "(the summary has then no range change)"},
    {"--format", true, Format, "--format=FORMAT",
     "text (the default) or json: the summary, or the\n"
     "result of a search, as one JSON object;\n"
     "--format=json alone means --summary"},
    {"--csv", true, Csv, "--csv=COLUMN", "firing or flight: that column's samples as CSV"},
    {"--set", true, Set, "--set SECTION/KEY=VALUE",
     "as if the file held KEY=VALUE in [SECTION];\n"
     "repeatable, VALUE in the file's form"},
    {"--sweep", true, Sweep, "--sweep SECTION/KEY=FROM:TO:STEP",
     "one throw per value, one CSV row each: the value\n"
     "and the summary's numbers"},
    {"--maximise", true, Extreme<TRunMode::Maximise>, "--maximise KEY, --minimise KEY",
     "the value of the --vary key that makes the\n"
     "summary's KEY (e.g. range) largest or smallest"},
    {"--maximize", true, Extreme<TRunMode::Maximise>, "", ""},
    {"--minimise", true, Extreme<TRunMode::Minimise>, "", ""},
    {"--minimize", true, Extreme<TRunMode::Minimise>, "", ""},
    {"--target", true, Target, "--target KEY=NUMBER",
     "the lowest value of the --vary key at which the\n"
     "summary's KEY reaches NUMBER"},
    {"--vary", true, Vary, "--vary SECTION/KEY=LO:HI", "the key and interval a search varies"},
    {"-h", false, Help, "-h, --help", "this text"},
    {"--help", false, Help, "", ""},
    {"--version", false, Version, "--version", "the version"},
};

const TRunOption* OptionNamed(std::string_view name) {
  for (const TRunOption& o : kOptions)
    if (o.Name == name) return &o;
  return nullptr;
}

constexpr const char kUsageHead[] =
    "Usage: velmora-run [OPTION]... FILE.cat\n"
    "Fires the catapult described in FILE.cat once and prints the firing\n"
    "listing, a line \"----\" and the flight listing, as the Fire! page shows\n"
    "them after the animation. Numbers use the decimal separator of the\n"
    "locale (LC_NUMERIC). With FILE \"-\", the catapult is read from standard\n"
    "input.\n"
    "A file that holds no catapult (beyond the size limit, not text, or\n"
    "without a single catapult key) is said on standard error, and the\n"
    "catapult file's defaults (those of a file without any key) are thrown.\n"
    "So is each value that does not read as a number, by key, and its\n"
    "key's default is thrown in its place.\n"
    "\n"
    "Options:\n";

constexpr const char kUsageTail[] =
    "The numbers of --sweep, --vary and --target are written with \".\", as\n"
    "are those velmora-run prints with --summary, --csv, --sweep and the\n"
    "searches: each is the shortest text that reads back to the engine's\n"
    "80-bit value. A swept or searched value is applied as its entry field\n"
    "holds it, with 15 significant digits, so the value shown, typed into the\n"
    "window, gives the same throw. Sweeps and searches use every core.\n"
    "Summary keys: release_time release_speed release_angle_deg landed\n"
    "landing_time landing_x range flight_time impact_speed impact_angle_deg\n"
    "apex_height apex_x apex_time drive_work beam_energy projectile_share\n"
    "energy_error range_change_at_double_rate.\n"
    "\n"
    "Exit status: 0 on success, 1 for a floating-point error or a throw that\n"
    "ran out of memory (the listings made until then are printed), a target\n"
    "no value reaches, or a failed write, 2 for a file that cannot be opened,\n"
    "a wrong command line, or with --strict a file that holds no catapult or\n"
    "a value that does not read.\n";

// "  SYNOPSIS  help", the help's lines in a column of their own; a synopsis
// too wide for the column has a line to itself.
std::string UsageLines(const TRunOption& option) {
  constexpr size_t kHelpColumn = 23;
  std::string out = "  " + std::string(option.Synopsis);
  // At least two blanks between the synopsis and its help.
  if (out.size() + 2 > kHelpColumn)
    out += "\n" + std::string(kHelpColumn, ' ');
  else
    out.append(kHelpColumn - out.size(), ' ');
  std::string_view help = option.Help;
  for (size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
    out += help.substr(0, end);
    out += "\n" + std::string(kHelpColumn, ' ');
  }
  out += help;
  out += "\n";
  return out;
}

}  // namespace

namespace {

// The parse is a pure function of its arguments, without getopt_long,
// whose place in the arguments (optind) is global state: the fuzzer calls
// it millions of times in one process, and velmora-run's tests call it in
// theirs.
class TParser {
 public:
  explicit TParser(std::span<const std::string_view> args) : Args(args) {}

  std::optional<TRunOptions> Parse(std::string& error) {
    if (!ParseArguments()) {
      error = State.Error;
      return std::nullopt;
    }
    if (const std::string why = WhyIncomplete(); !why.empty()) {
      error = why;
      return std::nullopt;
    }
    return State.Options;
  }

 private:
  bool ParseArguments() {
    while (Next < Args.size()) {
      const std::string_view arg = Args[Next++];
      if (FilesOnly || arg == "-" || arg.empty() || arg.front() != '-') {
        if (HaveFile) return State.Fail("one catapult file at a time");
        State.Options.File = arg;
        HaveFile = true;
      } else if (arg == "--") {
        FilesOnly = true;
      } else if (!Option(arg)) {
        return false;
      }
    }
    return true;
  }

  // "--name", "--name=value" or "--name value"; a short option only as it
  // stands.
  bool Option(std::string_view arg) {
    const bool isLong = arg.starts_with("--");
    const size_t equals = isLong ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const TRunOption* option = OptionNamed(name);
    if (!option) return State.Fail("unknown option " + std::string(name));
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = arg.substr(equals + 1);
    if (!option->TakesValue) {
      if (value) return State.Fail("option " + std::string(name) + " takes no value");
      return option->Handler(State, name, {});
    }
    if (!value) {
      if (Next >= Args.size())
        return State.Fail("option " + std::string(name) + " needs an argument");
      value = Args[Next++];
    }
    return option->Handler(State, name, *value);
  }

  // What the options together still lack, or how they disagree.
  std::string WhyIncomplete() {
    TRunOptions& options = State.Options;
    if (options.Help || options.Version) return {};
    if (!HaveFile) return "no catapult file given";
    const bool search = options.Mode == TRunMode::Maximise || options.Mode == TRunMode::Minimise ||
                        options.Mode == TRunMode::Target;
    if (search && !options.Vary) return "a search needs --vary SECTION/KEY=LO:HI";
    if (!search && options.Vary) return "--vary needs --maximise, --minimise or --target";
    if (State.FormatGiven && options.Format == TRunFormat::Json) {
      if (!State.ModeGiven) options.Mode = TRunMode::Summary;
      else if (options.Mode == TRunMode::Csv || options.Mode == TRunMode::Sweep)
        return "--format=json applies to --summary and the searches, not to CSV";
    }
    if (options.Converged && (options.Mode == TRunMode::Listing || options.Mode == TRunMode::Csv))
      return "--converged applies to --summary, --sweep and the searches: the listings and "
             "--csv are the throw at the file's rates";
    return {};
  }

  std::span<const std::string_view> Args;
  size_t Next = 0;
  bool FilesOnly = false;
  bool HaveFile = false;
  TOptionParse State;
};

}  // namespace

std::span<const TRunOption> RunOptionTable() { return kOptions; }

const std::string& RunUsage() {
  static const std::string usage = [] {
    std::string text = kUsageHead;
    for (const TRunOption& option : kOptions)
      if (!option.Synopsis.empty()) text += UsageLines(option);
    return text + kUsageTail;
  }();
  return usage;
}

std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           std::string& error) {
  return TParser(args).Parse(error);
}

}  // namespace velmora
