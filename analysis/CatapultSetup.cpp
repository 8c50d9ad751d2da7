#include "CatapultSetup.h"

#include <cfloat>
#include <cmath>

#include "CatapultFile.h"
#include "FloatText.h"
#include "IniFile.h"
#include "MathError.h"

namespace velmora {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool IsCatapultKey(const TCatapultKey& key) {
  // The file's own list of keys decides, so no second copy of it can drift.
  if (key.Section.find_first_of("[]\r\n") != std::string::npos ||
      key.Key.find_first_of("=\r\n") != std::string::npos)
    return false;
  return CatapultKeyCount(TIniReader("[" + key.Section + "]\n" + key.Key + "=0\n")) == 1;
}

bool IsWholeNumberKey(const TCatapultKey& key) {
  return SameName(key.Section, "Simulator") || SameName(key.Key, "Unitstype") ||
         SameName(key.Key, "Fixed Spring End");
}

std::string WithKey(std::string_view text, const TCatapultKey& key, std::string_view value) {
  TIniWriter writer;
  writer.WriteString(key.Section, key.Key, value);
  return writer.Apply(text);
}

TSetupValues LoadedSetup(const std::string& text, char separator) {
  TSetupValues values(separator);
  ReadCatapult(TIniReader(text), values, separator);
  return values;
}

TKeyValue KeyValueOf(const TCatapultKey& key, long double value, char separator) {
  if (IsWholeNumberKey(key)) {
    const int32_t whole = Trunc(value);
    return {std::to_string(whole), static_cast<long double>(whole)};
  }
  // As the entry field's Value write stores it: through a double, then 15
  // significant digits.
  if (!(std::fabs(value) <= DBL_MAX)) throw EMathError(EMathError::Kind::Overflow);
  const std::string text =
      FormatFloat(static_cast<long double>(static_cast<double>(value)), separator);
  return {text, *ReadFieldText(text, separator)};
}

}  // namespace velmora
