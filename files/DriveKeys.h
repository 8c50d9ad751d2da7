#pragma once
// The drives beside the first and the weights in the firing, in a catapult
// file's section "Drives": "Weights=1" when the firing counts them, and for
// each drive its kind and the values its kind reads, "Drive 2 Kind=elastic
// band", "Drive 2 Rest Length=0.3", "Drive 2 Curve=0:0 0.1:12.5 0.2:31". A
// catapult with no drive beside its first and no weights holds none of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CatapultFile.h"
#include "IniFile.h"
#include "ModelInputs.h"

namespace velmora {

constexpr std::string_view kDrivesSection = "Drives";
constexpr std::string_view kWeightsKey = "Weights";

// A curve as a key holds it: its points as x:y, one blank between two,
// numbers with the decimal separator.
std::string CurveText(const TCurve& curve, char separator);
// The curve that text holds; std::invalid_argument naming the first point
// that does not read, or that lies out of order.
TCurve ReadCurveText(std::string_view text, char separator);

struct TLoadedDrives {
  std::vector<TAddedDrive> Drives;
  bool Weights = false;
  std::vector<TUnreadValue> Unread;
};
// What the section holds: the drives until the first slot with none, each
// value that does not read left at 0 (an empty curve) and named.
TLoadedDrives ReadDrives(const TIniReader& ini, char separator);

// The number of a drive beside the first that section and key name, as the
// file's reader matches names: "Drives", "Drive 2 Mass". nullopt for any
// other key, a curve's included.
struct TDriveValueKey {
  int32_t Slot;
  TDriveField Field;
};
std::optional<TDriveValueKey> DriveValueKey(std::string_view section, std::string_view key);

// Writes the drives and the weights; a slot the file held a drive in and
// the catapult no more has its kind written as "none", and weights turned
// off as 0, so nothing of the old catapult comes back.
void WriteDrives(TIniWriter& ini, const TIniReader& old, const std::vector<TAddedDrive>& drives,
                 bool weights, char separator);

}  // namespace velmora
