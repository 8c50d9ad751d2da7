#include "RunOptions.h"

namespace velmora {

const char kRunUsage[] =
    "Usage: velmora-run [--strict] FILE.cat\n"
    "Fires the catapult described in FILE.cat once and prints the firing\n"
    "listing, a line \"----\" and the flight listing, as the Fire! page shows\n"
    "them after the animation. Numbers use the decimal separator of the\n"
    "locale (LC_NUMERIC).\n"
    "A file that holds no catapult (beyond the size limit, not text, or\n"
    "without a single catapult key) is said on standard error, and the\n"
    "window's start-up values are thrown, as the window would load it.\n"
    "  --strict    such a file is an error (exit status 2)\n"
    "  -h, --help  this text\n"
    "Exit status: 0 on success, 1 for a floating-point error or a throw that\n"
    "ran out of memory (the listings made until then are printed), 2 for a\n"
    "file that cannot be opened or a wrong command line.\n";

std::optional<TRunOptions> ParseRunOptions(std::span<const std::string_view> args,
                                           std::string& error) {
  TRunOptions options;
  bool filesOnly = false;  // after "--"
  bool haveFile = false;
  for (const std::string_view arg : args) {
    if (!filesOnly && (arg == "-h" || arg == "--help")) {
      options.Help = true;
    } else if (!filesOnly && arg == "--strict") {
      options.Strict = true;
    } else if (!filesOnly && arg == "--") {
      filesOnly = true;
    } else if (!filesOnly && arg.size() > 1 && arg.front() == '-') {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    } else if (haveFile) {
      error = "one catapult file at a time";
      return std::nullopt;
    } else {
      options.File = arg;
      haveFile = true;
    }
  }
  if (!haveFile && !options.Help) {
    error = "no catapult file given";
    return std::nullopt;
  }
  return options;
}

}  // namespace velmora
