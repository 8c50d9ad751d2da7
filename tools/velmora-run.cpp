// velmora-run FILE.cat: loads the catapult on top of the window's start-up
// values, as "Load Catapult" does, fires it once, as "Fire!" does, and prints
// the firing pane, a line "----" and the flight pane as they stand after the
// animation has run to its end.

#include <sys/stat.h>

#include <clocale>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CatapultFile.h"
#include "IniFile.h"
#include "RunOptions.h"
#include "ThrowListing.h"
#include "WholeFile.h"

namespace {

using namespace velmora;

char LocaleSeparator() {
  std::setlocale(LC_NUMERIC, "");
  const char* point = std::localeconv()->decimal_point;
  return std::strlen(point) == 1 ? point[0] : '.';
}

// Why a file could not be opened at all, for the message.
std::string WhyNotOpened(const std::string& path, const TFileText& file) {
  struct stat info {};
  if (file.Status == TFileText::TStatus::NotAFile && ::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "it is a directory, not a file";
    if (S_ISFIFO(info.st_mode)) return "it is a named pipe, not a file";
    if (S_ISSOCK(info.st_mode)) return "it is a socket, not a file";
    return "it is a device, not a file";
  }
  return std::strerror(file.Error);
}

// Why the text holds no catapult at all; empty when it holds one.
std::string WhyNoCatapult(const TFileText& file, const TIniReader& ini) {
  if (file.Status == TFileText::TStatus::TooBig)
    return "beyond the size limit of " + std::to_string(kMaxFileSize) + " bytes";
  if (CatapultKeyCount(ini) > 0) return {};
  if (file.Text.find('\0') != std::string::npos) return "not text";
  return "no catapult key found";
}

// The panes, then the error that ended the throw, if any.
int Print(const TThrowListing& listing) {
  for (const auto& line : listing.Firing) std::cout << line << '\n';
  std::cout << "----\n";
  for (const auto& line : listing.Flight) std::cout << line << '\n';
  std::cout.flush();
  if (listing.Error.empty()) return 0;
  std::cerr << "velmora-run: " << listing.Error << ".\n";
  return 1;
}

int Run(const TRunOptions& options) {
  const std::string& path = options.File;
  const TFileText file = ReadFileText(path);
  if (file.Status == TFileText::TStatus::Missing || file.Status == TFileText::TStatus::NotAFile ||
      file.Status == TFileText::TStatus::Unreadable) {
    std::cerr << "velmora-run: cannot open " << path << ": " << WhyNotOpened(path, file) << '\n';
    return 2;
  }
  const TIniReader ini(file.Status == TFileText::TStatus::Read ? file.Text : std::string());
  if (const std::string why = WhyNoCatapult(file, ini); !why.empty()) {
    if (options.Strict) {
      std::cerr << "velmora-run: " << path << " holds no catapult: " << why << '\n';
      return 2;
    }
    std::cerr << "velmora-run: " << path << " ignored: " << why
              << "; the start-up values are thrown\n";
  }

  TSilentWindow window(LocaleSeparator());
  window.Values.OnNotANumber = [](TEntry, const std::string& text) {
    std::cerr << "velmora-run: '" << text << "' is not a valid floating point value\n";
  };
  window.Load(path, ini);
  return Print(window.Fire());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::string error;
  const std::optional<TRunOptions> options = ParseRunOptions(args, error);
  if (!options) {
    std::cerr << "velmora-run: " << error << '\n' << kRunUsage;
    return 2;
  }
  if (options->Help) {
    std::cout << kRunUsage;
    return 0;
  }
  return Run(*options);
}
