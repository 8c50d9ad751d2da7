#include "CatapultFile.h"

#include <span>

#include "Units.h"

namespace velmora {
namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kGeometry = "Geometry";
constexpr std::string_view kSimulator = "Simulator";
constexpr std::string_view kUnitsKey = "Unitstype";
constexpr std::string_view kSpringKey = "Fixed Spring End";

struct TFloatKey {
  std::string_view Section, Key;
  TEntry Entry;
  double Default;
};

constexpr TFloatKey kLeadingFloats[] = {
    {kGeneral, "Gravity", TEntry::Gravity, 9.8},
    {kGeneral, "Air Drag Coef", TEntry::DragCoef, 0},
    {kGeometry, "Initial Angle", TEntry::InitialAngle, 0},
    {kGeometry, "Final Angle", TEntry::FinalAngle, 45},
    {kGeometry, "Pivot Height", TEntry::PivotHeight, 1},
};
constexpr TFloatKey kSpringFloats[] = {
    {kGeometry, "Spring Fixed X", TEntry::SpringFixedX, 1},
    {kGeometry, "Spring Fixed Y", TEntry::SpringFixedY, 1},
};
constexpr TFloatKey kRotationalFloats[] = {
    {kGeometry, "Fixed Angle Force", TEntry::Force, 2},
};
constexpr TFloatKey kTrailingFloats[] = {
    {kGeometry, "Spring Constant", TEntry::SpringK, 25},
    {kGeometry, "Beam Force Dist.", TEntry::ForceDist, 1},
    {kGeometry, "Beam Length", TEntry::BeamLength, 3},
    {kGeometry, "Beam Projectile Dist.", TEntry::ProjectileDist, 2},
    {kGeometry, "Beam Mass", TEntry::BeamMass, 0},
    {kGeometry, "Projectile Mass", TEntry::ProjectileMass, 2},
};

struct TSpinKey {
  std::string_view Key;
  TSpin Spin;
  int32_t Default;
};

constexpr TSpinKey kSpinKeys[] = {
    {"Fire Max Secs", TSpin::Maxsecs, 1},
    {"Flight Max Secs", TSpin::Maxsecs2, 10},
    {"Fire Return rate", TSpin::ReturnSPS, 20},
    {kFlightReturnRateKey, TSpin::ReturnSPS2, 20},
    {"Fire Calc per return", TSpin::CalcSPRet, 10},
    {"Flight Calc per return", TSpin::CalcSPRet2, 10},
};

std::span<const TFloatKey> DriveFloats(bool spring) {
  if (spring) return kSpringFloats;
  return kRotationalFloats;
}

void ReadFloats(const TIniReader& ini, std::span<const TFloatKey> keys, TSetupSink& sink,
                char separator) {
  for (const TFloatKey& k : keys) {
    sink.SetEntryValue(k.Entry, ini.ReadFloat(k.Section, k.Key, k.Default, separator));
  }
}

void WriteFloats(TIniWriter& ini, std::span<const TFloatKey> keys, TSetupSource& source,
                 char separator) {
  for (const TFloatKey& k : keys) {
    ini.WriteFloat(k.Section, k.Key, source.EntryValue(k.Entry), separator);
  }
}

int32_t ReadUnitsIndex(const TIniReader& ini) {
  return LoadedWholeNumber({TCatapultField::TKind::Units, {}, {}},
                           ini.ReadInteger(kGeneral, kUnitsKey, 0));
}

}  // namespace

void ReadCatapult(const std::string& path, TSetupSink& sink, char separator) {
  ReadCatapult(TIniReader::FromFile(path), sink, separator);
}

void ReadCatapult(const TIniReader& ini, TSetupSink& sink, char separator) {
  ReadCatapult(ini, ini.ReadBool(kGeometry, kSpringKey, true), sink, separator);
}

void ReadCatapult(const TIniReader& ini, bool spring, TSetupSink& sink, char separator) {
  sink.SetUnitsIndex(ReadUnitsIndex(ini));
  ReadFloats(ini, kLeadingFloats, sink, separator);
  sink.SetSpringDrive(spring);
  ReadFloats(ini, DriveFloats(spring), sink, separator);
  ReadFloats(ini, kTrailingFloats, sink, separator);
  for (const TSpinKey& k : kSpinKeys) {
    sink.SetSpinValue(k.Spin, ClampSpin(k.Spin, ini.ReadInteger(kSimulator, k.Key, k.Default)));
  }
}

TFileKey EntryFileKey(TEntry entry) {
  using TKeys = std::span<const TFloatKey>;
  for (const TKeys keys : {TKeys(kLeadingFloats), TKeys(kSpringFloats), TKeys(kRotationalFloats),
                           TKeys(kTrailingFloats)}) {
    for (const TFloatKey& k : keys)
      if (k.Entry == entry) return {k.Section, k.Key};
  }
  return {};
}

TFileKey SpinFileKey(TSpin spin) {
  for (const TSpinKey& k : kSpinKeys)
    if (k.Spin == spin) return {kSimulator, k.Key};
  return {};
}

std::optional<TCatapultField> CatapultField(std::string_view section, std::string_view key) {
  using TKind = TCatapultField::TKind;
  auto is = [&](std::string_view s, std::string_view k) {
    return SameIniName(section, s) && SameIniName(key, k);
  };
  if (is(kGeneral, kUnitsKey)) return TCatapultField{TKind::Units, {}, {}};
  if (is(kGeometry, kSpringKey)) return TCatapultField{TKind::Drive, {}, {}};
  using TKeys = std::span<const TFloatKey>;
  for (const TKeys keys : {TKeys(kLeadingFloats), TKeys(kSpringFloats), TKeys(kRotationalFloats),
                           TKeys(kTrailingFloats)}) {
    for (const TFloatKey& k : keys)
      if (is(k.Section, k.Key)) return TCatapultField{TKind::Entry, k.Entry, {}};
  }
  for (const TSpinKey& k : kSpinKeys)
    if (is(kSimulator, k.Key)) return TCatapultField{TKind::Spin, {}, k.Spin};
  return std::nullopt;
}

int32_t LoadedWholeNumber(const TCatapultField& field, int32_t value) {
  switch (field.Kind) {
    case TCatapultField::TKind::Units:
      return value >= 0 && value < kUnitSystemCount ? value : 0;
    case TCatapultField::TKind::Drive:
      return value != 0;
    case TCatapultField::TKind::Spin:
      return ClampSpin(field.Spin, value);
    case TCatapultField::TKind::Entry:
      break;
  }
  return value;
}

int CatapultKeyCount(const TIniReader& ini) {
  int count = 0;
  auto count1 = [&](std::string_view section, std::string_view key) {
    count += ini.Value(section, key).has_value();
  };
  count1(kGeneral, kUnitsKey);
  count1(kGeometry, kSpringKey);
  using TKeys = std::span<const TFloatKey>;
  for (const TKeys keys : {TKeys(kLeadingFloats), TKeys(kSpringFloats), TKeys(kRotationalFloats),
                           TKeys(kTrailingFloats)}) {
    for (const TFloatKey& k : keys) count1(k.Section, k.Key);
  }
  for (const TSpinKey& k : kSpinKeys) count1(kSimulator, k.Key);
  return count;
}

void WriteCatapult(const std::string& path, TSetupSource& source, char separator) {
  TIniWriter ini;
  ini.WriteInteger(kGeneral, kUnitsKey, source.UnitsIndex());
  WriteFloats(ini, kLeadingFloats, source, separator);
  const bool spring = source.SpringDrive();
  ini.WriteBool(kGeometry, kSpringKey, spring);
  WriteFloats(ini, DriveFloats(spring), source, separator);
  WriteFloats(ini, kTrailingFloats, source, separator);
  for (const TSpinKey& k : kSpinKeys) {
    ini.WriteInteger(kSimulator, k.Key, source.SpinValue(k.Spin));
  }
  ini.Save(path);
}

}  // namespace velmora
