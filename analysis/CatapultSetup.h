#pragma once
// A catapult as its file's text, with keys set as if the file held them,
// loaded onto the window's start-up values as "Load Catapult" loads it:
// velmora-run's --set, and the base every study starts from.

#include <string>
#include <string_view>

#include "SetupValues.h"

namespace velmora {

// "Section/Key" of a catapult file.
struct TCatapultKey {
  std::string Section, Key;
  std::string Name() const { return Section + "/" + Key; }
};

// One of the keys a catapult file holds (names match as the file's reader
// matches them).
bool IsCatapultKey(const TCatapultKey& key);
// The unit system, the drive, the drag law and the spin values: whole numbers.
bool IsWholeNumberKey(const TCatapultKey& key);

// Why value would not load as key's type, a number or a whole number:
// "Section/Key: 'shown' does not read as a number", shown being value as
// the message shows it. Empty when it reads.
std::string WhyValueUnread(const TCatapultKey& key, std::string_view value, std::string_view shown);

// text with key set to value (its text as a file holds it).
std::string WithKey(std::string_view text, const TCatapultKey& key, std::string_view value);

// The Setup page after the load of text onto the start-up values.
TSetupValues LoadedSetup(const std::string& text, char separator);

// A number for key as its entry field holds it once its text is written: 15
// significant digits (a whole number for a whole-number key, whose value is
// truncated), with the file's separator. A value a double cannot hold is an
// overflow (EMathError).
struct TKeyValue {
  std::string FileText;  // as the file holds it
  long double Value;     // as the entry reads it back
};
TKeyValue KeyValueOf(const TCatapultKey& key, long double value, char separator);

}  // namespace velmora
