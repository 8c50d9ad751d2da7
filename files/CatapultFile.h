#pragma once
// The catapult file: every value of the Setup page in INI form, sections
// "General", "Geometry" and "Simulator". Lengths, masses and forces are
// numbers of the file's own unit system; no unit names are stored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DesignedSetup.h"
#include "Drives.h"
#include "IniFile.h"
#include "SetupPage.h"
#include "WholeFile.h"

namespace velmora {

// The key of the flight phase's "Return samples/sec".
constexpr std::string_view kFlightReturnRateKey = "Flight Return rate";
// The drag law's key in section "Air": 0 as specified, 1 quadratic; any
// other number is refused, and the drag as specified loaded.
constexpr std::string_view kDragLawKey = "Drag Law";
// The beam's shape's key in section "Beam": 0 uniform, 1 tapered, 2
// measured; any other number reads as uniform.
constexpr std::string_view kBeamShapeKey = "Shape";

// A value the file holds that does not read as its key's type, or that is
// impossible for one of the Advanced page's options, so that the key's
// default took its place.
struct TUnreadValue {
  std::string_view Section, Key;
  std::string Text;     // as the file holds it
  std::string Default;  // as its field shows it
  bool Whole;           // an integer key, not a float
  // Why a value that reads is impossible for its key; empty for one that
  // does not read.
  std::string Why = {};
};

// Hands the file's values to sink in the order of a load: the unit system;
// gravity, air drag, the two angles and the pivot height; the drive, then
// the spring's fixed end or the rotational force; the spring constant and
// the beam and projectile values; the six spin values, each brought into
// its spin edit's range; then the Advanced page's options: the pivot's
// diameter and friction, the drag law and the quadratic drag's values, the
// beam's shape, its values and the hardware. Whatever is missing or unreadable takes its key's
// default, a missing file included (the options' defaults the same physical
// values in every unit system, in the file's own); the values that were there but
// unreadable are returned, in the order of the load. A unit system other
// than 0 to 3 reads as 0, so the numbers load unchanged as values of the
// first system.
std::vector<TUnreadValue> ReadCatapult(const std::string& path, TSetupSink& sink, char separator);
// The same from a file's text already read.
std::vector<TUnreadValue> ReadCatapult(const TIniReader& ini, TSetupSink& sink, char separator);
// The same as if the file held drive (true the spring) in place of its own.
std::vector<TUnreadValue> ReadCatapult(const TIniReader& ini, bool drive, TSetupSink& sink,
                                       char separator);
// What a load of ini would return, without loading it.
std::vector<TUnreadValue> UnreadValues(const TIniReader& ini, char separator);

// "General/Gravity: '1E4000' does not read as a number", "Air/Drag Cd:
// '-0.5' is impossible: a drag coefficient cannot be negative". A long value
// is cut, so the line stays readable.
std::string UnreadValueText(const TUnreadValue& unread);

// The section and key under which a catapult file holds an entry, or a spin
// value.
struct TFileKey {
  std::string_view Section, Key;
};
TFileKey EntryFileKey(TEntry entry);
TFileKey SpinFileKey(TSpin spin);
TFileKey DragLawFileKey();
void WriteDragLaw(TIniWriter& ini, TDragLaw law);
TFileKey BeamShapeFileKey();
void WriteBeamShape(TIniWriter& ini, TBeamShape shape);

// What one of the file's keys holds: the unit system, the drive, an entry,
// a spin value, the drag law or the beam's shape.
struct TCatapultField {
  enum class TKind { Units, Drive, Entry, Spin, DragLaw, BeamShape, DriveValue };
  TKind Kind = TKind::Entry;
  TEntry Entry = TEntry::InitialAngle;  // of an entry
  TSpin Spin = TSpin::Maxsecs;          // of a spin value
  // Of a number of a drive beside the first: its place in the catapult's
  // list of those (0 for drive 2) and its field.
  int32_t DriveSlot = 0;
  TDriveField DriveField = TDriveField::Dist;
};
// The field under section and key, names matched as the file's reader
// matches them (regardless of ASCII case, blanks around them not counting);
// nullopt for a key the file does not hold.
std::optional<TCatapultField> CatapultField(std::string_view section, std::string_view key);
// The value a file's text for a whole-number field loads as: a unit system
// other than 0 to 3 as 0, the drive as spring unless 0, a spin value brought
// into its edit's range, a drag law it does not know as specified, a beam
// shape it does not know as uniform.
int32_t LoadedWholeNumber(const TCatapultField& field, int32_t value);
// The whole numbers a field takes as they stand, in words: "0 to 3",
// "0 or 1", "1 to 1000".
std::string WholeNumbersText(const TCatapultField& field);

// Every key a catapult file holds: the unit system, the drive, the entries,
// the spin values and the drag law.
std::vector<TFileKey> CatapultFileKeys();

// How many of the catapult file's keys ini holds in their sections: none
// means the text is no catapult, whatever else it holds.
int CatapultKeyCount(const TIniReader& ini);

// Why a file read as file holds no catapult to load: beyond the size limit,
// not text (it holds a NUL: binary, UTF-16), no catapult key at all,
// unreadable or no file. Empty when it holds one, and for a missing file,
// which loads as every key's default.
std::string WhyNoCatapult(const TFileText& file);

// Takes each value from source once, in the order of the file, and writes
// them to path, keeping every other key of a file that is there. The
// entries of the drive not in use are not written, so a file keeps the
// values it had for them. The Advanced page's options are written where
// they differ from their defaults or the file holds them already. Throws EFileWriteError when the file cannot be
// written, and EMathError (overflow) for an entry a double cannot hold;
// either way the file stays as it was.
void WriteCatapult(const std::string& path, TSetupSource& source, char separator);

// The page as a catapult file's text, with ".": every key of the unit
// system, the drive, the drag law, the beam's shape, the entries (both
// drives') and the spin values, in that order.
std::string CatapultText(const TSetupData& page);

}  // namespace velmora
