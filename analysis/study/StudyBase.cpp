#include "StudyBase.h"

#include <stdexcept>

#include "CatapultFile.h"
#include "IniFile.h"
#include "MathError.h"
#include "Units.h"

namespace velmora {
namespace {

const TCatapultKey kUnitsKey{"General", "Unitstype"};

TCatapultField FieldOf(const TCatapultKey& key) {
  const std::optional<TCatapultField> field = CatapultField(key.Section, key.Key);
  if (!field) throw std::invalid_argument("no catapult key " + key.Name());
  return *field;
}

TSetupValues WithDrive(const TSetupValues& page, bool spring) {
  TSetupValues flipped = page;
  flipped.Spring = spring;
  return flipped;
}

// The page a file's text loads as with the drive it does not hold.
TSetupValues WithOtherDrive(const TSetupValues& page, const std::string& text) {
  TSetupValues flipped(page.Separator);
  ReadCatapult(TIniReader(text), !page.Spring, flipped, page.Separator);
  return flipped;
}

}  // namespace

TThrower StudyThrower(TThrowKind kind, std::stop_token stop) {
  if (kind == TThrowKind::Converged)
    return [stop](TSetupValues& page) { return ConvergedSummary(page, stop); };
  return [stop](TSetupValues& page) { return SampledSummary(page, stop); };
}

TStudyBase::TStudyBase(const std::string& catapultText, char separator)
    : Base(LoadedSetup(catapultText, separator)) {
  for (int32_t units = 0; units < kUnitSystemCount; ++units) {
    const std::string text = WithKey(catapultText, kUnitsKey, std::to_string(units));
    TSetupValues own = LoadedSetup(text, separator);
    TSetupValues other = WithOtherDrive(own, text);
    ByUnits.push_back({std::move(own), std::move(other)});
  }
}

TStudyBase::TStudyBase(const TSetupData& page) : TStudyBase(CatapultText(page), '.') {}

TStudyBase::TStudyBase(const TSetupValues& loaded)
    : Base(loaded), ByUnits(kUnitSystemCount, {loaded, WithDrive(loaded, !loaded.Spring)}) {}

TSetupValues TStudyBase::With(std::span<const TKeyOverride> overrides) const {
  using TKind = TCatapultField::TKind;
  // The drive decides which page the other keys go on, as a load reads the
  // drive before the values of it, and the unit system what the keys the
  // file does not hold load as.
  bool spring = Base.Spring;
  int32_t units = Base.Units;
  for (const TKeyOverride& o : overrides) {
    const TCatapultField field = FieldOf(o.Key);
    if (field.Kind == TKind::Drive) spring = LoadedWholeNumber(field, Trunc(o.Value)) != 0;
    if (field.Kind == TKind::Units) units = LoadedWholeNumber(field, Trunc(o.Value));
  }
  const TDrives& drives = ByUnits.at(units);
  TSetupValues page = spring == Base.Spring ? drives.Own : drives.Other;
  page.SetUnitsIndex(units);
  for (const TKeyOverride& o : overrides) {
    const TCatapultField field = FieldOf(o.Key);
    switch (field.Kind) {
      case TKind::Entry:
        page.Text(field.Entry) = KeyValueOf(o.Key, o.Value, page.Separator).FileText;
        break;
      case TKind::Spin:
        page.SetSpinValue(field.Spin, LoadedWholeNumber(field, Trunc(o.Value)));
        break;
      case TKind::DragLaw:
        page.SetDragLaw(static_cast<TDragLaw>(LoadedWholeNumber(field, Trunc(o.Value))));
        break;
      case TKind::BeamShape:
        page.SetBeamShape(static_cast<TBeamShape>(LoadedWholeNumber(field, Trunc(o.Value))));
        break;
      case TKind::DriveValue: {
        // A drive the catapult does not have has no value to set.
        if (field.DriveSlot >= static_cast<int32_t>(page.Added.size()))
          throw std::invalid_argument(o.Key.Name() + ": the catapult has no drive " +
                                      std::to_string(field.DriveSlot + 2));
        FieldValue(page.Added[field.DriveSlot], field.DriveField) =
            KeyValueOf(o.Key, o.Value, page.Separator).Value;
        break;
      }
      case TKind::Units:
      case TKind::Drive:
        break;
    }
  }
  return page;
}

TSetupValues TStudyBase::With(const TCatapultKey& key, long double value) const {
  const TKeyOverride one{key, value};
  return With(std::span<const TKeyOverride>(&one, 1));
}

long double TStudyBase::AppliedValue(const TCatapultKey& key, long double value, char separator) {
  FieldOf(key);
  return KeyValueOf(key, value, separator).Value;
}

}  // namespace velmora
