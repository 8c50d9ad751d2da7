#pragma once
// A catapult file loaded and thrown without a window, as the window would
// load and throw it, and the two panes as they stand after the animation has
// run to its end. velmora-run prints them; the fuzzers run them.

#include <string>
#include <vector>

#include "Catapult.h"
#include "IniFile.h"
#include "SetupValues.h"

namespace velmora {

// As the window starts and loads: the designed catapult drawn on the Setup
// page, then the file applied, then the loaded catapult drawn once more. A
// fault in these drawings is the window's error box; the throw meets it
// again. catapult is new, values as the window starts.
void LoadAsTheWindowDoes(TCatapult& catapult, TSetupValues& values, const TIniReader& ini);

struct TThrowListing {
  std::vector<std::string> Firing, Flight;  // Memo1, Memo2
  // The text of the error that ended the throw (a floating-point fault, out
  // of memory), empty when it ran to its end.
  std::string Error;
};

// One "Fire!" of what was loaded, listed as the panes hold it.
TThrowListing ListThrow(TCatapult& catapult, TSetupValues& values);

}  // namespace velmora
