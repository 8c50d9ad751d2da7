#include "SetupValues.h"

#include "DesignedSetup.h"
#include "FloatText.h"

namespace velmora {

TSetupValues::TSetupValues(char separator)
    : Separator(separator),
      Spins(DesignedSetup().Spins),
      Spring(DesignedSetup().SpringDrive),
      Drag(DesignedSetup().DragLaw),
      Units(DesignedSetup().UnitsIndex),
      Shape(DesignedSetup().BeamShape) {
  for (int i = 0; i < kEntryCount; ++i)
    Texts[i] = FormatFloat(DesignedSetup().Entries[i], separator);
}

long double TSetupValues::EntryValue(TEntry entry) {
  const std::string& text = Text(entry);
  TNumberRead& last = NumberReads[static_cast<int>(entry)];
  // The separator is compared as well, since it decides how a text reads. A fresh slot holds
  // separator 0, so the first read parses.
  if (last.Separator == Separator && last.Text == text) return last.Value;
  if (const auto value = ReadFieldText(text, Separator)) {
    last.Text = text;
    last.Separator = Separator;
    last.Value = *value;
    return *value;
  }
  if (OnNotANumber) OnNotANumber(entry, text);
  return 0;
}

void TSetupValues::SetEntryValue(TEntry entry, long double value) {
  Text(entry) = FormatFloat(value, Separator);
}

}  // namespace velmora
