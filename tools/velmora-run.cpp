// velmora-run FILE.cat: loads the catapult on top of the window's start-up
// values, as "Load Catapult" does, fires it once, as "Fire!" does, and prints
// the firing pane, a line "----" and the flight pane as they stand after the
// animation has run to its end.

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Catapult.h"
#include "CatapultDiagram.h"
#include "CatapultFile.h"
#include "MathError.h"
#include "ResultsAnimation.h"
#include "SetupValues.h"
#include "Units.h"

namespace {

using namespace velmora;

constexpr int kImage2Width = 513, kImage2Height = 169;

const char kUsage[] =
    "Usage: velmora-run FILE.cat\n"
    "Fires the catapult described in FILE.cat once and prints the firing\n"
    "listing, a line \"----\" and the flight listing, as the Fire! page shows\n"
    "them after the animation. Numbers use the decimal separator of the\n"
    "locale (LC_NUMERIC).\n"
    "Exit status: 0 on success, 1 for a floating-point error (the listings\n"
    "made until then are printed), 2 for a file that cannot be opened or a\n"
    "wrong command line.\n";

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

bool CanOpen(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  return std::ifstream(path, std::ios::binary).is_open();
}

int Run(const std::string& path) {
  const char separator = LocaleSeparator();
  TSetupValues values(separator);
  values.OnNotANumber = [](TEntry, const std::string& text) {
    std::cerr << "velmora-run: '" << text << "' is not a valid floating point value\n";
  };
  TCatapult catapult;
  SizeTo100(catapult.FireSamples);

  // As the window starts: the designed catapult drawn, then the file
  // applied, then the loaded catapult drawn once more. A fault in these
  // drawings is the window's error box; the throw meets it again.
  try {
    DrawSetupDiagram(catapult, values);
  } catch (const EMathError&) {
  }
  ReadCatapult(path, values, separator);
  try {
    DrawSetupDiagram(catapult, values);
  } catch (const EMathError&) {
  }

  TAnimationSettings settings;
  settings.LengthUnit = std::string(UnitNames(values.UnitsIndex()).LengthUnit);
  settings.Separator = separator;
  TPanes panes(catapult, settings);
  try {
    catapult.Fire(values, panes);
  } catch (const EMathError& error) {
    panes.Print();
    std::cerr << "velmora-run: " << error.what() << ".\n";
    return 1;
  }
  panes.Print();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  if (argc != 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string path = argv[1];
  if (!CanOpen(path)) {
    std::cerr << "velmora-run: cannot open " << path << ": " << std::strerror(errno) << '\n';
    return 2;
  }
  return Run(path);
}
