#include "CatapultSetup.h"

#include "CatapultFile.h"
#include "IniFile.h"

namespace velmora {

bool IsCatapultKey(const TCatapultKey& key) {
  return CatapultField(key.Section, key.Key).has_value();
}

bool IsWholeNumberKey(const TCatapultKey& key) {
  const std::optional<TCatapultField> field = CatapultField(key.Section, key.Key);
  return field && field->Kind != TCatapultField::TKind::Entry;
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

}  // namespace velmora
