#include "RunOptions.h"

#include "FloatText.h"

namespace velmora {

const char kRunUsage[] =
    "Usage: velmora-run [OPTION]... FILE.cat\n"
    "Fires the catapult described in FILE.cat once and prints the firing\n"
    "listing, a line \"----\" and the flight listing, as the Fire! page shows\n"
    "them after the animation. Numbers use the decimal separator of the\n"
    "locale (LC_NUMERIC). With FILE \"-\", the catapult is read from standard\n"
    "input.\n"
    "A file that holds no catapult (beyond the size limit, not text, or\n"
    "without a single catapult key) is said on standard error, and the\n"
    "window's start-up values are thrown, as the window would load it.\n"
    "\n"
    "Options:\n"
    "  --strict             such a file is an error (exit status 2)\n"
    "  --summary            the throw answered, one \"key value unit\" line\n"
    "                       each: release, landing, range, apex, energy and\n"
    "                       the range change at doubled return rates\n"
    "  --format=FORMAT      text (the default) or json: the summary, or the\n"
    "                       result of a search, as one JSON object;\n"
    "                       --format=json alone means --summary\n"
    "  --csv=COLUMN         firing or flight: that column's samples as CSV\n"
    "  --set SECTION/KEY=VALUE\n"
    "                       as if the file held KEY=VALUE in [SECTION];\n"
    "                       repeatable, VALUE in the file's form\n"
    "  --sweep SECTION/KEY=FROM:TO:STEP\n"
    "                       one throw per value, one CSV row each: the value\n"
    "                       and the summary's numbers\n"
    "  --maximise KEY, --minimise KEY\n"
    "                       the value of the --vary key that makes the\n"
    "                       summary's KEY (e.g. range) largest or smallest\n"
    "  --target KEY=NUMBER  the lowest value of the --vary key at which the\n"
    "                       summary's KEY reaches NUMBER\n"
    "  --vary SECTION/KEY=LO:HI\n"
    "                       the key and interval a search varies\n"
    "  -h, --help           this text\n"
    "  --version            the version\n"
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
    "no value reaches, or a failed write, 2 for a file that cannot be opened\n"
    "or a wrong command line.\n";

namespace {

// The parse is a pure function of its arguments, without getopt_long,
// whose place in the arguments (optind) is global state: the fuzzer calls
// it millions of times in one process, and velmora-run's tests call it in
// theirs.
class TParser {
 public:
  explicit TParser(std::span<const std::string_view> args) : Args(args) {}

  std::optional<TRunOptions> Parse(std::string& error) {
    bool haveFile = false;
    bool modeGiven = false;
    bool formatGiven = false;
    while (Next < Args.size()) {
      const std::string_view arg = Args[Next++];
      if (FilesOnly || arg == "-" || arg.empty() || arg.front() != '-') {
        if (haveFile) return Fail(error, "one catapult file at a time");
        Options.File = arg;
        haveFile = true;
        continue;
      }
      if (arg == "--") {
        FilesOnly = true;
        continue;
      }
      if (arg == "-h") {
        Options.Help = true;
        continue;
      }
      if (!arg.starts_with("--")) return Fail(error, "unknown option " + std::string(arg));
      const size_t equals = arg.find('=');
      const std::string_view name = arg.substr(0, equals);
      std::optional<std::string_view> inlineValue;
      if (equals != std::string_view::npos) inlineValue = arg.substr(equals + 1);

      auto flag = [&](bool& target) {
        if (inlineValue) {
          error = "option " + std::string(name) + " takes no value";
          return false;
        }
        target = true;
        return true;
      };
      // One thing to print; --summary may be repeated, the others not.
      auto mode = [&](TRunMode m) {
        if (modeGiven && Options.Mode != m) {
          error = "choose one of --summary, --csv, --sweep, --maximise, --minimise and --target";
          return false;
        }
        if (modeGiven && m != TRunMode::Summary) {
          error = "option " + std::string(name) + " given twice";
          return false;
        }
        modeGiven = true;
        Options.Mode = m;
        return true;
      };

      if (name == "--help") {
        if (!flag(Options.Help)) return std::nullopt;
      } else if (name == "--version") {
        if (!flag(Options.Version)) return std::nullopt;
      } else if (name == "--strict") {
        if (!flag(Options.Strict)) return std::nullopt;
      } else if (name == "--summary") {
        bool summary = false;
        if (!flag(summary) || !mode(TRunMode::Summary)) return std::nullopt;
      } else if (IsValueOption(name)) {
        const std::optional<std::string_view> value = ValueOf(name, inlineValue, error);
        if (!value) return std::nullopt;
        if (name == "--format") {
          if (*value == "json") Options.Format = TRunFormat::Json;
          else if (*value == "text") Options.Format = TRunFormat::Text;
          else return Fail(error, "--format takes text or json, not '" + std::string(*value) + "'");
          formatGiven = true;
        } else if (name == "--csv") {
          if (*value == "firing") Options.Csv = TCsvSamples::Firing;
          else if (*value == "flight") Options.Csv = TCsvSamples::Flight;
          else return Fail(error, "--csv takes firing or flight, not '" + std::string(*value) + "'");
          if (!mode(TRunMode::Csv)) return std::nullopt;
        } else if (name == "--set") {
          const std::optional<TKeyArgument> set = KeyArgument(name, *value, error);
          if (!set) return std::nullopt;
          if (set->Value.find_first_of("\r\n") != std::string::npos)
            return Fail(error, "--set: a value is one line");
          Options.Sets.push_back(*set);
        } else if (name == "--sweep") {
          Options.Sweep = Range(name, *value, 3, error);
          if (!Options.Sweep || !mode(TRunMode::Sweep)) return std::nullopt;
        } else if (name == "--vary") {
          if (Options.Vary) return Fail(error, "option --vary given twice");
          Options.Vary = Range(name, *value, 2, error);
          if (!Options.Vary) return std::nullopt;
        } else if (name == "--maximise" || name == "--maximize" || name == "--minimise" ||
                   name == "--minimize") {
          if (value->empty()) return Fail(error, "option " + std::string(name) + " needs a summary key");
          Options.Objective = *value;
          if (!mode(name.starts_with("--max") ? TRunMode::Maximise : TRunMode::Minimise))
            return std::nullopt;
        } else if (name == "--target") {
          const size_t eq = value->find('=');
          const std::optional<long double> number =
              eq == std::string_view::npos ? std::nullopt : ParseFloat(value->substr(eq + 1), '.');
          if (!number || eq == 0)
            return Fail(error, "--target takes KEY=NUMBER, not '" + std::string(*value) + "'");
          Options.Objective = value->substr(0, eq);
          Options.Target = *number;
          if (!mode(TRunMode::Target)) return std::nullopt;
        }
      } else {
        return Fail(error, "unknown option " + std::string(name));
      }
    }

    if (Options.Help || Options.Version) return Options;
    if (!haveFile) return Fail(error, "no catapult file given");
    const bool search = Options.Mode == TRunMode::Maximise || Options.Mode == TRunMode::Minimise ||
                        Options.Mode == TRunMode::Target;
    if (search && !Options.Vary) return Fail(error, "a search needs --vary SECTION/KEY=LO:HI");
    if (!search && Options.Vary)
      return Fail(error, "--vary needs --maximise, --minimise or --target");
    if (formatGiven && Options.Format == TRunFormat::Json) {
      if (!modeGiven) Options.Mode = TRunMode::Summary;
      else if (Options.Mode == TRunMode::Csv || Options.Mode == TRunMode::Sweep)
        return Fail(error, "--format=json applies to --summary and the searches, not to CSV");
    }
    return Options;
  }

 private:
  static bool IsValueOption(std::string_view name) {
    for (const char* known : {"--format", "--csv", "--set", "--sweep", "--vary", "--maximise",
                              "--maximize", "--minimise", "--minimize", "--target"})
      if (name == known) return true;
    return false;
  }

  std::optional<TRunOptions> Fail(std::string& error, const std::string& why) {
    error = why;
    return std::nullopt;
  }

  // "--opt=value", or "--opt value" from the next argument.
  std::optional<std::string_view> ValueOf(std::string_view name,
                                          std::optional<std::string_view> inlineValue,
                                          std::string& error) {
    if (inlineValue) return inlineValue;
    if (Next >= Args.size()) {
      error = "option " + std::string(name) + " needs an argument";
      return std::nullopt;
    }
    return Args[Next++];
  }

  static std::optional<TKeyArgument> KeyArgument(std::string_view name, std::string_view text,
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
  static std::optional<TKeyRange> Range(std::string_view name, std::string_view text, int count,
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

  std::span<const std::string_view> Args;
  size_t Next = 0;
  bool FilesOnly = false;
  TRunOptions Options;
};

}  // namespace

std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           std::string& error) {
  return TParser(args).Parse(error);
}

}  // namespace velmora
