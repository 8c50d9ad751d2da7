#pragma once
// A catapult as a script holds it: the text of a catapult file with the
// keys the script set, loaded onto the window's start-up values as "Load
// Catapult" loads it whenever it is thrown or studied, exactly as
// velmora-run loads a file and its --set keys.

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "CatapultSetup.h"
#include "SetupValues.h"

namespace velmora::python {

namespace py = pybind11;

// A key by its "Section/Key" name (matched as the file's reader matches it)
// or its alias, spelled as the file spells it; EUnknownKey when there is
// none.
TCatapultKey ResolveKey(const std::string& name);
// Every key of a catapult file, "Section/Key", in the file's order.
std::vector<std::string> KeyNames();
// The key's alias: its name in lower case, each run of other characters
// than letters and digits one "_" ("Beam Force Dist." is beam_force_dist).
std::string AliasOf(const TCatapultKey& key);

class TPyCatapult {
 public:
  // The start-up catapult, as the window starts.
  TPyCatapult() = default;
  // The file at path, as velmora-run reads it: a file that cannot be opened
  // raises EFileError; a file that holds no catapult, or values that do
  // not read, is warned about and its defaults taken, or with strict
  // raises.
  static TPyCatapult Load(const std::string& path, bool strict, char separator);

  // The key's value on the Setup page once loaded: a number (longdouble)
  // for an entry, in the file's units (degrees for an angle), an int for a
  // whole-number key.
  py::object Get(const std::string& name) const;
  // value (a number, or a text as the file would hold it) set as if the
  // file held it; EBadValue when it does not read as the key's type.
  void Set(const std::string& name, py::handle value);

  // Saves the catapult as "Save Catapult" saves the page once loaded,
  // keeping every other key of a file already at path; EFileError when it
  // cannot be written.
  void Save(const std::string& path) const;

  // The Setup page once loaded, for the studies.
  TSetupValues Page() const { return LoadedSetup(Text, Separator); }

  // The file's text with the keys set.
  std::string Text;
  // Where it was loaded from; empty for one made from settings.
  std::string Path;
  char Separator = '.';
};

}  // namespace velmora::python
