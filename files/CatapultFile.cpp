#include "CatapultFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <span>

#include "DriveKeys.h"
#include "Drives.h"
#include "FloatText.h"
#include "OptionLimits.h"
#include "Units.h"

namespace velmora {
namespace {

constexpr std::string_view kGeneral = "General";
constexpr std::string_view kGeometry = "Geometry";
constexpr std::string_view kSimulator = "Simulator";
constexpr std::string_view kAir = "Air";
constexpr std::string_view kBeam = "Beam";
constexpr std::string_view kUnitsKey = "Unitstype";
constexpr std::string_view kSpringKey = "Fixed Spring End";

// Default serves for a key that is absent and for one whose text does not read as a number.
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
// The drives' own keys, which a file holds only with their drive.
constexpr TFloatKey kDriveFloats[] = {
    {kGeometry, "Spring Fixed X", TEntry::SpringFixedX, 1},
    {kGeometry, "Spring Fixed Y", TEntry::SpringFixedY, 1},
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

// The Advanced page's options, with the start-up values as defaults: off,
// no friction and the drag as specified. They come after every designed key,
// and a file holds them only where they differ from these.
constexpr TFloatKey kBearingFloats[] = {
    {kGeometry, "Pivot Diameter", TEntry::PivotDiameter, 0.1},
    {kGeometry, "Bearing Friction", TEntry::BearingFriction, 0},
};
constexpr TFloatKey kAirFloats[] = {
    {kAir, "Drag Cd", TEntry::DragCd, 0.47},
    {kAir, "Projectile Diameter", TEntry::ProjectileDiameter, 0.1},
    {kAir, "Air Density", TEntry::AirDensity, 1.225},
    {kAir, "Wind Speed", TEntry::WindSpeed, 0},
};

// The designed keys' defaults are numbers, the same in every unit system.
// The Advanced page's options are this program's own: their defaults are
// the same bearing, ball and air in every system (0.1 m is 0.32808 ft,
// 1.225 kg/m^3 0.078 lb/ft^3), given above in the first.
double DefaultIn(const TFloatKey& k, int32_t units) {
  if (static_cast<int>(k.Entry) < kDesignedEntryCount) return k.Default;
  for (const TConversion& c : kConversions) {
    if (c.Entry == k.Entry)
      return static_cast<double>(k.Default * FactorOf(c.Factor, UnitFactors(0, units)));
  }
  return k.Default;
}

// The beam's shape's values and the hardware on it, in section "Beam": a
// taper that is none, a measured inertia of 1 and no hardware.
constexpr TFloatKey kBeamFloats[] = {
    {kBeam, "Taper Ratio", TEntry::TaperRatio, 1},
    {kBeam, "Measured Inertia", TEntry::MeasuredInertia, 1},
    {kBeam, "Measured Centre", TEntry::MeasuredCentre, 0},
    {kBeam, "Hardware 1 Mass", TEntry::HardwareMass1, 0},
    {kBeam, "Hardware 1 Dist.", TEntry::HardwareDist1, 0},
    {kBeam, "Hardware 2 Mass", TEntry::HardwareMass2, 0},
    {kBeam, "Hardware 2 Dist.", TEntry::HardwareDist2, 0},
    {kBeam, "Hardware 3 Mass", TEntry::HardwareMass3, 0},
    {kBeam, "Hardware 3 Dist.", TEntry::HardwareDist3, 0},
};

using TKeys = std::span<const TFloatKey>;
constexpr TKeys kAllFloats[] = {kLeadingFloats, kDriveFloats, kTrailingFloats,
                                kBearingFloats, kAirFloats,     kBeamFloats};

// The keys of the entries a file holds only with the drive, in the drive's
// order.
std::vector<TFloatKey> DriveFloats(TDriveKind drive) {
  std::vector<TFloatKey> keys;
  for (const TEntry entry : DriveRow(drive).FileOnlyEntries)
    keys.push_back(*std::ranges::find(kDriveFloats, entry, &TFloatKey::Entry));
  return keys;
}

TBeamShape BeamShapeOf(int32_t number) {
  switch (number) {
    case static_cast<int32_t>(TBeamShape::Tapered): return TBeamShape::Tapered;
    case static_cast<int32_t>(TBeamShape::Measured): return TBeamShape::Measured;
    default: return TBeamShape::Uniform;
  }
}

// A number other than Quadratic's falls back to AsSpecified, so an unknown law in a file does not
// stop the load.
TDragLaw DragLawOf(int32_t number) {
  return number == static_cast<int32_t>(TDragLaw::Quadratic) ? TDragLaw::Quadratic
                                                             : TDragLaw::AsSpecified;
}

// The file's values as a load reads them, keeping each value that is there
// but unreadable.
class TLoadReader {
 public:
  TLoadReader(const TIniReader& ini, char separator) : Ini(ini), Separator(separator) {}

  // Each key's default in the file's unit system, units.
  void Floats(std::span<const TFloatKey> keys, int32_t units, TSetupSink& sink) {
    for (const TFloatKey& k : keys) {
      const double deflt = DefaultIn(k, units);
      const auto text = Ini.Value(k.Section, k.Key);
      std::optional<double> value;
      if (text) value = ReadIniFloat(*text, Separator);
      std::string why;
      if (value) why = WhyImpossible(k.Entry, *value);
      if (text && (!value || !why.empty())) {
        Unread.push_back({k.Section, k.Key, std::string(*text), FormatFloat(deflt, Separator),
                          false, why});
        value.reset();
      }
      sink.SetEntryValue(k.Entry, value.value_or(deflt));
    }
  }

  // Checks form, not range: callers bring the number into range themselves, and a number out of
  // range is not recorded as unread.
  int32_t Integer(std::string_view section, std::string_view key, int32_t deflt) {
    const auto text = Ini.Value(section, key);
    std::optional<int32_t> value;
    if (text) value = ReadIniInteger(*text);
    if (text && !value)
      Unread.push_back({section, key, std::string(*text), std::to_string(deflt), true});
    return value.value_or(deflt);
  }

  // The drag law, this program's own key: a number it does not know is
  // refused, not read as the drag as specified without a word.
  TDragLaw DragLaw() {
    int32_t number = Integer(kAir, kDragLawKey, 0);
    if (const std::string why = WhyImpossibleDragLaw(number); !why.empty()) {
      Unread.push_back({kAir, kDragLawKey, std::string(*Ini.Value(kAir, kDragLawKey)), "0", true,
                        why});
      number = 0;
    }
    return DragLawOf(number);
  }

  std::vector<TUnreadValue> Unread;

 private:
  const TIniReader& Ini;
  char Separator;
};

// A sink that takes nothing: a load read only for what it leaves unread.
class TNoSink final : public TSetupSink {
 public:
  void SetUnitsIndex(int32_t) override {}
  void SetEntryValue(TEntry, long double) override {}
  void SetSpringDrive(bool) override {}
  void SetSpinValue(TSpin, int32_t) override {}
  void SetDragLaw(TDragLaw) override {}
  void SetBeamShape(TBeamShape) override {}
  void SetAddedDrives(const std::vector<TAddedDrive>&) override {}
  void SetFiringWeights(bool) override {}
};

// A value too long for a line of a message shows its start and its length.
std::string Shortened(const std::string& text) {
  constexpr size_t kShown = 40;
  if (text.size() <= kShown) return text;
  return text.substr(0, kShown) + "... (" + std::to_string(text.size()) + " characters)";
}

void WriteFloats(TIniWriter& ini, std::span<const TFloatKey> keys, TSetupSource& source,
                 char separator) {
  for (const TFloatKey& k : keys) {
    ini.WriteFloat(k.Section, k.Key, source.EntryValue(k.Entry), separator);
  }
}

// An option is written when the file would hold another text than its
// default's, and also when the file there holds the key already, so a value
// set back to its default leaves no old one behind. A catapult without
// options keeps its file as it was.
void WriteOptions(TIniWriter& ini, const TIniReader& old, std::span<const TFloatKey> keys,
                  int32_t units, TSetupSource& source, char separator) {
  for (const TFloatKey& k : keys) {
    const long double value = source.EntryValue(k.Entry);
    const bool isDefault = std::fabs(value) <= DBL_MAX &&
                           FormatFloat(static_cast<double>(value), separator) ==
                               FormatFloat(DefaultIn(k, units), separator);
    if (!isDefault || old.Value(k.Section, k.Key)) ini.WriteFloat(k.Section, k.Key, value, separator);
  }
}

// Goes through LoadedWholeNumber so that a load and a check of a single field settle on the same
// index.
int32_t UnitsIndexOf(int32_t index) {
  return LoadedWholeNumber({TCatapultField::TKind::Units, {}, {}}, index);
}

// The load, with the file's own drive or the one given.
std::vector<TUnreadValue> Load(const TIniReader& ini, std::optional<bool> drive, TSetupSink& sink,
                               char separator) {
  TLoadReader read(ini, separator);
  const int32_t units = UnitsIndexOf(read.Integer(kGeneral, kUnitsKey, 0));
  sink.SetUnitsIndex(units);
  read.Floats(kLeadingFloats, units, sink);
  const bool spring = drive ? *drive : read.Integer(kGeometry, kSpringKey, 1) != 0;
  sink.SetSpringDrive(spring);
  read.Floats(DriveFloats(PageDrive(spring)), units, sink);
  read.Floats(kTrailingFloats, units, sink);
  for (const TSpinKey& k : kSpinKeys) {
    sink.SetSpinValue(k.Spin, ClampSpin(k.Spin, read.Integer(kSimulator, k.Key, k.Default)));
  }
  read.Floats(kBearingFloats, units, sink);
  sink.SetDragLaw(read.DragLaw());
  read.Floats(kAirFloats, units, sink);
  sink.SetBeamShape(BeamShapeOf(read.Integer(kBeam, kBeamShapeKey, 0)));
  read.Floats(kBeamFloats, units, sink);
  TLoadedDrives drives = ReadDrives(ini, separator);
  sink.SetFiringWeights(drives.Weights);
  sink.SetAddedDrives(drives.Drives);
  read.Unread.insert(read.Unread.end(), drives.Unread.begin(), drives.Unread.end());
  return std::move(read.Unread);
}

}  // namespace

std::vector<TUnreadValue> ReadCatapult(const std::string& path, TSetupSink& sink,
                                       char separator) {
  return ReadCatapult(TIniReader::FromFile(path), sink, separator);
}

std::vector<TUnreadValue> ReadCatapult(const TIniReader& ini, TSetupSink& sink, char separator) {
  return Load(ini, std::nullopt, sink, separator);
}

std::vector<TUnreadValue> ReadCatapult(const TIniReader& ini, bool drive, TSetupSink& sink,
                                       char separator) {
  return Load(ini, drive, sink, separator);
}

// Runs a whole load into a sink that discards it, so the answer matches what ReadCatapult would
// report, including that the other drive's keys are not looked at.
std::vector<TUnreadValue> UnreadValues(const TIniReader& ini, char separator) {
  TNoSink nothing;
  return ReadCatapult(ini, nothing, separator);
}

std::string UnreadValueText(const TUnreadValue& unread) {
  const std::string value =
      std::string(unread.Section) + "/" + std::string(unread.Key) + ": '" + Shortened(unread.Text);
  if (!unread.Why.empty()) return value + "' is impossible: " + unread.Why;
  return value + "' does not read as " + (unread.Whole ? "a whole number" : "a number");
}

// The reverse of CatapultField for entries; an entry in no table gives an empty key.
TFileKey EntryFileKey(TEntry entry) {
  for (const TKeys keys : kAllFloats) {
    for (const TFloatKey& k : keys)
      if (k.Entry == entry) return {k.Section, k.Key};
  }
  return {};
}

TFileKey DragLawFileKey() { return {kAir, kDragLawKey}; }

void WriteDragLaw(TIniWriter& ini, TDragLaw law) {
  ini.WriteInteger(kAir, kDragLawKey, static_cast<int32_t>(law));
}

TFileKey BeamShapeFileKey() { return {kBeam, kBeamShapeKey}; }

void WriteBeamShape(TIniWriter& ini, TBeamShape shape) {
  ini.WriteInteger(kBeam, kBeamShapeKey, static_cast<int32_t>(shape));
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
  if (is(kAir, kDragLawKey)) return TCatapultField{TKind::DragLaw, {}, {}};
  if (is(kBeam, kBeamShapeKey)) return TCatapultField{TKind::BeamShape, {}, {}};
  for (const TKeys keys : kAllFloats) {
    for (const TFloatKey& k : keys)
      if (is(k.Section, k.Key)) return TCatapultField{TKind::Entry, k.Entry, {}};
  }
  for (const TSpinKey& k : kSpinKeys)
    if (is(kSimulator, k.Key)) return TCatapultField{TKind::Spin, {}, k.Spin};
  if (const std::optional<TDriveValueKey> drive = DriveValueKey(section, key))
    return TCatapultField{TKind::DriveValue, {}, {}, drive->Slot, drive->Field};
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
    case TCatapultField::TKind::DragLaw:
      return static_cast<int32_t>(DragLawOf(value));
    case TCatapultField::TKind::BeamShape:
      return static_cast<int32_t>(BeamShapeOf(value));
    case TCatapultField::TKind::Entry:
    case TCatapultField::TKind::DriveValue:
      break;
  }
  return value;
}

std::vector<TFileKey> CatapultFileKeys() {
  std::vector<TFileKey> keys{{kGeneral, kUnitsKey}, {kGeometry, kSpringKey}};
  for (const TKeys floats : kAllFloats) {
    for (const TFloatKey& k : floats) keys.push_back({k.Section, k.Key});
  }
  for (const TSpinKey& k : kSpinKeys) keys.push_back({kSimulator, k.Key});
  keys.push_back(DragLawFileKey());
  keys.push_back(BeamShapeFileKey());
  return keys;
}

std::string WholeNumbersText(const TCatapultField& field) {
  switch (field.Kind) {
    case TCatapultField::TKind::Units:
      return "0 to " + std::to_string(kUnitSystemCount - 1);
    case TCatapultField::TKind::Drive:
    case TCatapultField::TKind::DragLaw:
      return "0 or 1";
    case TCatapultField::TKind::Spin:
      return std::to_string(kSpinMin) + " to " +
             std::to_string(kSpinMax[static_cast<int>(field.Spin)]);
    case TCatapultField::TKind::Entry:
    case TCatapultField::TKind::DriveValue:
      break;
  }
  return "any number";
}

int CatapultKeyCount(const TIniReader& ini) {
  int count = 0;
  for (const TFileKey& k : CatapultFileKeys()) count += ini.Value(k.Section, k.Key).has_value();
  return count;
}

// An empty result means no objection, and a missing file gets one too, so a caller has to tell
// that case apart by Status.
std::string WhyNoCatapult(const TFileText& file) {
  using TStatus = TFileText::TStatus;
  switch (file.Status) {
    case TStatus::Missing:
      return {};
    case TStatus::NotAFile:
      return "not a file";
    case TStatus::TooBig:
      return "beyond the size limit of " + std::to_string(kMaxFileSize) + " bytes";
    case TStatus::Unreadable:
      return std::strerror(file.Error);
    case TStatus::Read:
      break;
  }
  // One known key is enough, even in text with a zero byte; that byte merely picks the message
  // when no key was found.
  if (CatapultKeyCount(TIniReader(file.Text)) > 0) return {};
  if (file.Text.find('\0') != std::string::npos) return "not text";
  return "no catapult key found";
}

void WriteCatapult(const std::string& path, TSetupSource& source, char separator) {
  TIniWriter ini;
  const int32_t unitsIndex = source.UnitsIndex();
  ini.WriteInteger(kGeneral, kUnitsKey, unitsIndex);
  WriteFloats(ini, kLeadingFloats, source, separator);
  const bool spring = source.SpringDrive();
  ini.WriteBool(kGeometry, kSpringKey, spring);
  WriteFloats(ini, DriveFloats(PageDrive(spring)), source, separator);
  WriteFloats(ini, kTrailingFloats, source, separator);
  for (const TSpinKey& k : kSpinKeys) {
    ini.WriteInteger(kSimulator, k.Key, source.SpinValue(k.Spin));
  }
  const TIniReader old = TIniReader::FromFile(path);
  const int32_t units = UnitsIndexOf(unitsIndex);
  WriteOptions(ini, old, kBearingFloats, units, source, separator);
  const TDragLaw law = source.DragLaw();
  if (law != TDragLaw::AsSpecified || old.Value(kAir, kDragLawKey)) WriteDragLaw(ini, law);
  WriteOptions(ini, old, kAirFloats, units, source, separator);
  const TBeamShape shape = source.BeamShape();
  if (shape != TBeamShape::Uniform || old.Value(kBeam, kBeamShapeKey)) WriteBeamShape(ini, shape);
  WriteOptions(ini, old, kBeamFloats, units, source, separator);
  WriteDrives(ini, old, source.AddedDrives(), source.FiringWeights(), separator);
  ini.Save(path);
}

std::string CatapultText(const TSetupData& page) {
  TIniWriter ini;
  ini.WriteInteger(kGeneral, kUnitsKey, page.UnitsIndex);
  ini.WriteBool(kGeometry, kSpringKey, page.SpringDrive);
  WriteDragLaw(ini, page.DragLaw);
  WriteBeamShape(ini, page.BeamShape);
  for (int i = 0; i < kEntryCount; ++i) {
    const TFileKey key = EntryFileKey(static_cast<TEntry>(i));
    ini.WriteFloat(key.Section, key.Key, page.Entries[i], '.');
  }
  for (int i = 0; i < kSpinCount; ++i) {
    const TFileKey key = SpinFileKey(static_cast<TSpin>(i));
    ini.WriteInteger(key.Section, key.Key, page.Spins[i]);
  }
  return ini.Apply("");
}

}  // namespace velmora
