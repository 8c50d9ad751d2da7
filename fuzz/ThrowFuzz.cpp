// Any text as a catapult file, loaded as the window loads it and thrown as
// "Fire!" throws it, all in memory. The load keeps every value within its
// field's rules, and the throw either runs to its end, with the launch
// summary closing the firing pane, or stops with one of the command errors;
// no listing ever shows a NaN or an infinity.
//
// The separator is ',' when the text holds a comma anywhere, '.' otherwise:
// files written under a comma locale carry commas, and a comment line with a
// comma makes the fuzzer read a point file as a comma locale would.
//
// The spin values are cut down after the load so that a throw takes a few
// dozen steps: the fuzzer explores the geometry, not the length of a run.
//
// One window per separator serves every input, started over before each, so
// that each input meets the start-up state without the first drawing's cost.

#include <algorithm>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FloatText.h"
#include "FuzzCheck.h"
#include "IniFile.h"
#include "SetupPage.h"
#include "SetupValues.h"
#include "SilentWindow.h"

namespace {

using velmora::fuzz::Require;

// Largest values kept for each spin, by TSpin: one firing second at 4
// samples of 3 steps, one flight second at 3 samples of 2 steps.
constexpr int32_t kSpinCap[velmora::kSpinCount] = {1, 4, 3, 1, 3, 2};

bool IsCommandError(const std::string& text) {
  return text == "Floating point division by zero" || text == "Invalid floating point operation" ||
         text == "Floating point overflow" || text == "Out of memory";
}

// "nan" or "inf" in any case. The C library looks: this file is built with
// comparison tracing, which would hand every character of every line to
// the fuzzer, at a cost, as something to steer by.
bool ShowsNonNumber(const std::string& line) {
  return strcasestr(line.c_str(), "nan") != nullptr || strcasestr(line.c_str(), "inf") != nullptr;
}

void CheckPane(const std::vector<std::string>& pane) {
  for (const std::string& line : pane) Require(!ShowsNonNumber(line), "no NaN or infinity in a listing", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const char separator = text.find(',') != std::string_view::npos ? ',' : '.';
  // Flags left by whatever ran before must not decide this input's fate.
  std::feclearexcept(FE_ALL_EXCEPT);

  static velmora::TSilentWindow pointWindow('.'), commaWindow(',');
  velmora::TSilentWindow& window = separator == ',' ? commaWindow : pointWindow;
  window.Restart();
  std::feclearexcept(FE_ALL_EXCEPT);
  velmora::TSetupValues& values = window.Values;
  int notANumber = 0;
  std::string firstNotANumber;
  values.OnNotANumber = [&](velmora::TEntry, const std::string& entryText) {
    if (notANumber++ == 0) firstNotANumber = entryText;
  };
  window.Load("fuzz.cat", velmora::TIniReader(std::string(text)));

  Require(values.Units >= 0 && values.Units <= 3, "units index in range");
  for (int i = 0; i < velmora::kSpinCount; ++i) {
    const int32_t spin = values.Spins[i];
    Require(spin >= velmora::kSpinMin && spin <= velmora::kSpinMax[i], "a spin value within its range");
  }
  // Every entry holds a number: what the load put there, or the start-up text.
  for (const std::string& entryText : values.Texts)
    Require(velmora::ReadFieldText(entryText, separator).has_value(), "an entry reads as a number", entryText);

  for (int i = 0; i < velmora::kSpinCount; ++i) values.Spins[i] = std::min(values.Spins[i], kSpinCap[i]);
  const velmora::TThrowListing listing = window.Fire();

  Require(notANumber == 0, "no entry failed to read as a number", firstNotANumber);
  CheckPane(listing.Firing);
  CheckPane(listing.Flight);
  if (!listing.Error.empty()) {
    Require(IsCommandError(listing.Error), "a throw ends with a command error or none", listing.Error);
    return 0;
  }
  const std::vector<std::string>& firing = listing.Firing;
  Require(firing.size() >= 2, "a finished throw lists the firing");
  Require(firing[firing.size() - 2].empty(), "an empty line before the summary");
  Require(firing.back().starts_with("Projectile fired at "), "the firing pane ends with the summary",
          firing.back());
  Require(!listing.Flight.empty(), "a finished throw lists the flight");
  return 0;
}
