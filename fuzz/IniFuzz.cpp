// Any text at all: loading it as a catapult must not crash, and a save over
// it must give a file in which the saved keys read back as written.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CatapultFile.h"
#include "IniFile.h"
#include "SetupValues.h"
#include "WholeFile.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = "/tmp/velmora-fuzz-" + std::to_string(getpid()) + ".cat";
  return path;
}

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  velmora::SaveFileText(ScratchFile(), text);
  velmora::TSetupValues loaded('.');
  velmora::ReadCatapult(ScratchFile(), loaded, '.');
  Require(loaded.Units >= 0 && loaded.Units <= 3, "units index in range");

  velmora::TIniWriter writer;
  writer.WriteInteger("General", "Unitstype", 2);
  writer.WriteString("Geometry", "Beam Length", "3.5");
  writer.WriteString("Simulator", "Flight Return rate", "0x10");
  const velmora::TIniReader back(writer.Apply(text));
  Require(back.ReadInteger("general", "unitstype", -1) == 2, "Unitstype reads back");
  Require(back.ReadString("GEOMETRY", "beam length", "") == "3.5", "Beam Length reads back");
  Require(back.ReadInteger("Simulator", "Flight Return rate", -1) == 16, "hex reads back");
  return 0;
}
