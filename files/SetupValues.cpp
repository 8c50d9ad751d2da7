#include "SetupValues.h"

#include "FloatText.h"

namespace velmora {
namespace {

// The designed texts as the entry fields show them after creation, by
// TEntry.
constexpr std::array<long double, kEntryCount> kStartValues = {
    0,       // Edit1
    100,     // Edit2
    9.806L,  // Edit3
    1,       // Edit4
    50,      // Edit6
    -1,      // Edit7
    2,       // Edit8
    2.5L,    // Edit9
    1,       // Edit10
    1,       // Edit11
    0,       // Edit12
    25,      // Edit13
    0.05L,   // Edit14
    1,       // Edit16
};

// By TSpin: Maxsecs, ReturnSPS, CalcSPRet, Maxsecs2, ReturnSPS2, CalcSPRet2.
constexpr std::array<int32_t, kSpinCount> kStartSpins = {1, 20, 10, 10, 20, 10};

}  // namespace

TSetupValues::TSetupValues(char separator) : Separator(separator), Spins(kStartSpins) {
  for (int i = 0; i < kEntryCount; ++i) Texts[i] = FormatFloat(kStartValues[i], separator);
}

long double TSetupValues::EntryValue(TEntry entry) {
  const std::string& text = Text(entry);
  if (const auto value = ReadFieldText(text, Separator)) return *value;
  if (OnNotANumber) OnNotANumber(entry, text);
  return 0;
}

void TSetupValues::SetEntryValue(TEntry entry, long double value) {
  Text(entry) = FormatFloat(value, Separator);
}

}  // namespace velmora
