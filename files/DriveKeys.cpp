#include "DriveKeys.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "Drives.h"
#include "FloatText.h"

namespace velmora {
namespace {

constexpr std::string_view kKindName = "Kind";
constexpr std::string_view kNoDrive = "none";
constexpr int kFieldCount = 9;

// The keys "Drive N Name", made once: the unread values point into them.
struct TDriveKeyNames {
  std::array<std::string, kMaxAddedDrives> Kind;
  std::array<std::array<std::string, kFieldCount>, kMaxAddedDrives> Fields;
  TDriveKeyNames() {
    for (int slot = 0; slot < kMaxAddedDrives; ++slot) {
      const std::string prefix = "Drive " + std::to_string(slot + 2) + " ";
      Kind[slot] = prefix + std::string(kKindName);
      for (int f = 0; f < kFieldCount; ++f)
        Fields[slot][f] = prefix + std::string(DriveFieldRow(static_cast<TDriveField>(f)).Name);
    }
  }
};

const TDriveKeyNames& KeyNames() {
  static const TDriveKeyNames names;
  return names;
}

std::string_view FieldKey(int slot, TDriveField field) {
  return KeyNames().Fields[slot][static_cast<int>(field)];
}

bool IsCurve(TDriveField field) {
  return field == TDriveField::Curve || field == TDriveField::Unloading;
}

std::string KindWords() {
  std::string words;
  for (int k = 0; k < kDriveKindCount; ++k) {
    words += k == 0 ? "" : k + 1 == kDriveKindCount ? " or " : ", ";
    words += DriveRow(static_cast<TDriveKind>(k)).Name;
  }
  return words;
}

// One drive's values; what does not read stays 0 or empty and is named.
TAddedDrive ReadDrive(const TIniReader& ini, int slot, TDriveKind kind, char separator,
                      std::vector<TUnreadValue>& unread) {
  TAddedDrive drive;
  drive.Kind = kind;
  for (const TDriveField field : DriveRow(kind).Fields) {
    const std::string_view key = FieldKey(slot, field);
    const auto text = ini.Value(kDrivesSection, key);
    if (!text) continue;
    if (IsCurve(field)) {
      // A branch written empty is none.
      if (text->find_first_not_of(" \t") == std::string_view::npos) continue;
      try {
        FieldCurve(drive, field) = ReadCurveText(*text, separator);
      } catch (const std::invalid_argument& e) {
        unread.push_back({kDrivesSection, key, std::string(*text), "", false, e.what()});
      }
    } else if (const std::optional<double> value = ReadIniFloat(*text, separator)) {
      FieldValue(drive, field) = *value;
    } else {
      unread.push_back({kDrivesSection, key, std::string(*text), "0", false});
    }
  }
  return drive;
}

}  // namespace

std::string CurveText(const TCurve& curve, char separator) {
  std::string text;
  for (const TMeasuredPoint& p : curve.PointList()) {
    if (!text.empty()) text += ' ';
    text += FormatFloat(p.X, separator) + ":" + FormatFloat(p.Y, separator);
  }
  return text;
}

TCurve ReadCurveText(std::string_view text, char separator) {
  std::vector<TMeasuredPoint> points;
  size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    const std::string_view item = text.substr(at, end - at);
    const size_t colon = item.find(':');
    std::optional<double> x, y;
    if (colon != std::string_view::npos) {
      x = ReadIniFloat(item.substr(0, colon), separator);
      y = ReadIniFloat(item.substr(colon + 1), separator);
    }
    if (!x || !y)
      throw std::invalid_argument("point " + std::to_string(points.size() + 1) + " ('" +
                                  std::string(item) + "') does not read as x:y");
    points.push_back({*x, *y});
    at = end;
  }
  return TCurve(std::move(points));
}

std::optional<TDriveValueKey> DriveValueKey(std::string_view section, std::string_view key) {
  if (!SameIniName(section, kDrivesSection)) return std::nullopt;
  for (int slot = 0; slot < kMaxAddedDrives; ++slot)
    for (int f = 0; f < kFieldCount; ++f) {
      const auto field = static_cast<TDriveField>(f);
      if (!IsCurve(field) && SameIniName(key, FieldKey(slot, field)))
        return TDriveValueKey{slot, field};
    }
  return std::nullopt;
}

TLoadedDrives ReadDrives(const TIniReader& ini, char separator) {
  TLoadedDrives loaded;
  if (const auto text = ini.Value(kDrivesSection, kWeightsKey)) {
    const std::optional<int32_t> on = ReadIniInteger(*text);
    if (on && (*on == 0 || *on == 1))
      loaded.Weights = *on == 1;
    else
      loaded.Unread.push_back({kDrivesSection, kWeightsKey, std::string(*text), "0", true,
                               "weights in the firing are 0 (off) or 1 (on)"});
  }
  for (int slot = 0; slot < kMaxAddedDrives; ++slot) {
    const std::string_view key = KeyNames().Kind[slot];
    const auto text = ini.Value(kDrivesSection, key);
    if (!text || *text == kNoDrive) break;
    const std::optional<TDriveKind> kind = DriveKindNamed(*text);
    if (!kind) {
      loaded.Unread.push_back(
          {kDrivesSection, key, std::string(*text), "none", false, "a drive is a " + KindWords()});
      break;
    }
    loaded.Drives.push_back(ReadDrive(ini, slot, *kind, separator, loaded.Unread));
  }
  // A value of a drive the file does not have is no part of the catapult;
  // those of a drive taken off ("none") are left from it.
  for (int slot = static_cast<int>(loaded.Drives.size()); slot < kMaxAddedDrives; ++slot) {
    if (ini.Value(kDrivesSection, KeyNames().Kind[slot])) continue;
    for (int f = 0; f < kFieldCount; ++f) {
      const std::string_view key = FieldKey(slot, static_cast<TDriveField>(f));
      if (const auto text = ini.Value(kDrivesSection, key))
        loaded.Unread.push_back({kDrivesSection, key, std::string(*text), "", false,
                                 "the catapult has no drive " + std::to_string(slot + 2) +
                                     " (its kind, " + KeyNames().Kind[slot] + ", comes first)"});
    }
  }
  return loaded;
}

void WriteDrives(TIniWriter& ini, const TIniReader& old, const std::vector<TAddedDrive>& drives,
                 bool weights, char separator) {
  if (weights || old.Value(kDrivesSection, kWeightsKey))
    ini.WriteInteger(kDrivesSection, kWeightsKey, weights ? 1 : 0);
  for (int slot = 0; slot < kMaxAddedDrives; ++slot) {
    const std::string_view kindKey = KeyNames().Kind[slot];
    if (slot >= static_cast<int>(drives.size())) {
      if (old.Value(kDrivesSection, kindKey)) ini.WriteString(kDrivesSection, kindKey, kNoDrive);
      continue;
    }
    TAddedDrive drive = drives[slot];
    const TDriveRow& row = DriveRow(drive.Kind);
    ini.WriteString(kDrivesSection, kindKey, row.Name);
    for (const TDriveField field : row.Fields) {
      const std::string_view key = FieldKey(slot, field);
      const bool optional = DriveFieldRow(field).Optional;
      if (IsCurve(field)) {
        const TCurve& curve = FieldCurve(drive, field);
        if (!curve.Empty() || !optional || old.Value(kDrivesSection, key))
          ini.WriteString(kDrivesSection, key, CurveText(curve, separator));
      } else {
        const long double value = FieldValue(drive, field);
        if (value != 0 || !optional || old.Value(kDrivesSection, key))
          ini.WriteFloat(kDrivesSection, key, value, separator);
      }
    }
  }
}

}  // namespace velmora
