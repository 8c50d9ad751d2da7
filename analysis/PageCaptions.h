#pragma once
// The Setup page's own names for its quantities, as its labels call them
// without their units, and its groups of them, as its pages and frames
// hold them: what a reader who set the catapult up there recognises.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DesignedSetup.h"

namespace velmora {

// "Spring constant K", "Fixed end X", "Mass of projectile".
std::string_view EntryPageName(TEntry entry);
// The name with the unit system's unit: "Spring constant K (Newtons/m)";
// the name alone for a quantity without a unit.
std::string EntryPageCaption(TEntry entry, int32_t units);
// "Firing: Return samples/sec".
std::string SpinPageName(TSpin spin);

// A group of the page: its title and what the throw of a page reads of it,
// in the page's order. The drive's and the drag law's choices head the
// values they choose: only the chosen drive's and drag's values are read.
struct TPageGroup {
  std::string_view Title;
  std::vector<TEntry> Entries;
};
inline constexpr const char* kSpecificationsTitle = "Catapult Specifications";
inline constexpr const char* kForcingTitle = "Forcing type";
inline constexpr const char* kAdvancedTitle = "Advanced";
inline constexpr const char* kSimulationTitle = "Simulation parameters";
// The three groups of entries, Specifications, Forcing type and Advanced,
// holding what page's throw reads: the spring's fixed end and constant or
// the applied force; the linear drag's coefficient or the quadratic drag's
// values; the pivot's diameter only when its bearing has friction; the
// beam's shape's own values and the hardware that has a mass.
std::vector<TPageGroup> PageGroups(const TSetupData& page);

// The drive as the page's radio buttons name it: "Fixed end spring",
// "Rotational force".
std::string_view DrivePageName(bool spring);

}  // namespace velmora
