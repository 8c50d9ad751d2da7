#include "CatapultSetup.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "CatapultFile.h"
#include "FloatText.h"
#include "IniFile.h"
#include "MathError.h"

namespace velmora {

bool IsCatapultKey(const TCatapultKey& key) {
  return CatapultField(key.Section, key.Key).has_value();
}

bool IsWholeNumberKey(const TCatapultKey& key) {
  const std::optional<TCatapultField> field = CatapultField(key.Section, key.Key);
  return field && field->Kind != TCatapultField::TKind::Entry &&
         field->Kind != TCatapultField::TKind::DriveValue;
}

std::string WhyValueUnread(const TCatapultKey& key, std::string_view value,
                           std::string_view shown) {
  const bool whole = IsWholeNumberKey(key);
  const bool reads = whole ? ReadIniInteger(value).has_value() : ReadIniFloat(value, '.').has_value();
  if (reads) return {};
  return key.Name() + ": '" + std::string(shown) + "' does not read as " +
         (whole ? "a whole number" : "a number");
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

// The range check is a negation, so a NaN raises the overflow too.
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
  // Read back from the text just written, so that Value carries its rounding; both steps must use
  // the same separator.
  return {text, *ReadFieldText(text, separator)};
}

}  // namespace velmora
