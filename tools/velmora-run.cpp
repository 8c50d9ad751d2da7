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

#include "Catapult.h"
#include "CatapultDiagram.h"
#include "CatapultFile.h"
#include "CommandError.h"
#include "IniFile.h"
#include "MathError.h"
#include "ResultsAnimation.h"
#include "RunOptions.h"
#include "SetupValues.h"
#include "Units.h"
#include "WholeFile.h"

namespace {

using namespace velmora;

constexpr int kImage2Width = 513, kImage2Height = 169;

char LocaleSeparator() {
  std::setlocale(LC_NUMERIC, "");
  const char* point = std::localeconv()->decimal_point;
  return std::strlen(point) == 1 ? point[0] : '.';
}

// The two panes, filled by the throw and by an animation that paints nothing
// and never pauses.
class TPanes final : public TFireListener, public TAnimationView {
 public:
  TPanes(TCatapult& catapult, TAnimationSettings settings)
      : catapult_(catapult), settings_(std::move(settings)) {}

  void AddFiringLine(const std::string& line) override { firing.push_back(line); }
  void AddFlightLine(const std::string& line) override { flight.push_back(line); }
  void AnimateResults() override { velmora::AnimateResults(catapult_, *this, settings_); }

  void ClearPane(TPane pane) override { Pane(pane).clear(); }
  void AppendLine(TPane pane, const std::string& line) override { Pane(pane).push_back(line); }
  void RepaintNow() override {}
  void PaintDrawing(const TDrawing&) override {}
  bool AnimationDelay() override { return true; }

  void Print() const {
    for (const auto& line : firing) std::cout << line << '\n';
    std::cout << "----\n";
    for (const auto& line : flight) std::cout << line << '\n';
    std::cout.flush();
  }

  std::vector<std::string> firing, flight;

 private:
  std::vector<std::string>& Pane(TPane pane) { return pane == TPane::Firing ? firing : flight; }

  TCatapult& catapult_;
  TAnimationSettings settings_;
};

// The Setup page's diagram, which settles the scale the animation starts
// its fit from.
void DrawSetupDiagram(TCatapult& catapult, TSetupValues& values) {
  TDrawing drawing;
  catapult.FireCount = 0;
  catapult.BuildModel(values);
  DrawCatapult(catapult,
               {{0, 0, kImage2Width, kImage2Height}, kImage2Width, kImage2Height, true},
               drawing);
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

// As the window starts and loads: the designed catapult drawn, then the
// file applied, then the loaded catapult drawn once more. A fault in these
// drawings is the window's error box; the throw meets it again.
void LoadAsTheWindowDoes(TCatapult& catapult, TSetupValues& values, const TIniReader& ini) {
  SizeTo100(catapult.FireSamples);
  try {
    DrawSetupDiagram(catapult, values);
  } catch (const EMathError&) {
  }
  ReadCatapult(ini, values, values.Separator);
  try {
    DrawSetupDiagram(catapult, values);
  } catch (const EMathError&) {
  }
}

// The throw, listed; what was listed before a fault is printed first.
int Throw(TCatapult& catapult, TSetupValues& values) {
  TAnimationSettings settings;
  settings.LengthUnit = std::string(UnitNames(values.UnitsIndex()).LengthUnit);
  settings.Separator = values.Separator;
  TPanes panes(catapult, settings);
  try {
    catapult.Fire(values, panes);
  } catch (const std::exception& error) {
    panes.Print();
    std::cerr << "velmora-run: " << CommandErrorText(error) << ".\n";
    return 1;
  }
  panes.Print();
  return 0;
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

  TSetupValues values(LocaleSeparator());
  values.OnNotANumber = [](TEntry, const std::string& text) {
    std::cerr << "velmora-run: '" << text << "' is not a valid floating point value\n";
  };
  TCatapult catapult;
  LoadAsTheWindowDoes(catapult, values, ini);
  return Throw(catapult, values);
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
