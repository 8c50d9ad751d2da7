#pragma once
// The four unit systems: their unit names, the factors between them, which
// entry gets which factor, and the label captions built from the names.
// The simulation knows no units; a system only decides how the numbers in
// the entries are labelled and converted.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ModelInputs.h"
#include "SetupPage.h"

namespace velmora {

constexpr int32_t kUnitSystemCount = 4;

struct TUnitNames {
  std::string_view LengthUnit, MassUnit, ForceUnit;
};

// Index 0 to 3, the items of the units group; any other index throws
// std::out_of_range here and in every function below.
const TUnitNames& UnitNames(int32_t index);

// The mass factor also converts forces and spring constants: a pound force
// per Newton is 2.25, like a pound per kilogram.
struct TUnitFactors {
  long double Length, Mass;
};

// From one system to another; 1 and 1 when they are the same.
TUnitFactors UnitFactors(int32_t from, int32_t to);

// A density takes the mass factor over the cube of the length factor, a
// moment of inertia the mass factor times the square of the length factor,
// a speed the length factor, as a length does.
enum class TFactorKind { Length, Mass, Density, Inertia };
long double FactorOf(TFactorKind kind, const TUnitFactors& factors);

struct TConversion {
  TEntry Entry;
  TFactorKind Factor;
};

// The converted entries in the order of conversion, the Advanced page's
// options after the designed ones. The angles, the drag coefficients, the
// bearing's friction, the beam's taper ratio and the spin edits keep their
// values.
constexpr std::array<TConversion, 23> kConversions = {{
    {TEntry::Force, TFactorKind::Mass},     // applied force
    {TEntry::Gravity, TFactorKind::Length},   // gravity
    {TEntry::ProjectileMass, TFactorKind::Mass},     // mass of projectile
    {TEntry::ForceDist, TFactorKind::Length},   // distance pivot to force
    {TEntry::ProjectileDist, TFactorKind::Length},   // distance pivot to projectile
    {TEntry::BeamLength, TFactorKind::Length},   // length of beam
    {TEntry::BeamMass, TFactorKind::Mass},    // mass of beam
    {TEntry::SpringFixedX, TFactorKind::Length},  // spring fixed end X
    {TEntry::SpringFixedY, TFactorKind::Length},  // spring fixed end Y
    {TEntry::SpringK, TFactorKind::Mass},    // spring constant K
    {TEntry::PivotHeight, TFactorKind::Length},  // pivot height above ground
    {TEntry::PivotDiameter, TFactorKind::Length},
    {TEntry::ProjectileDiameter, TFactorKind::Length},
    {TEntry::AirDensity, TFactorKind::Density},
    {TEntry::WindSpeed, TFactorKind::Length},
    {TEntry::MeasuredInertia, TFactorKind::Inertia},
    {TEntry::MeasuredCentre, TFactorKind::Length},
    {TEntry::HardwareMass1, TFactorKind::Mass},
    {TEntry::HardwareDist1, TFactorKind::Length},
    {TEntry::HardwareMass2, TFactorKind::Mass},
    {TEntry::HardwareDist2, TFactorKind::Length},
    {TEntry::HardwareMass3, TFactorKind::Mass},
    {TEntry::HardwareDist3, TFactorKind::Length},
}};

// Multiplies each entry of kConversions, in order, as it reads, and writes
// the product back. An overflow raises EMathError and ends the conversion at
// that entry; the ones before it stay converted.
void ConvertUnits(int32_t from, int32_t to, TModelInputs& values, TSetupSink& fields);

struct TUnitCaption {
  TEntry Entry;  // whose label it is
  std::string Text;
};

// The captions of the labels that name a unit, each by the entry it labels,
// in the order they are rewritten: the designed ten, then those of the
// Advanced page's options.
std::array<TUnitCaption, 22> UnitCaptions(int32_t index);

}  // namespace velmora

namespace velmora {

// The unit an entry's number is in, in a system's names: "deg", "m",
// "kg", "Newtons", "Newtons/m", "m/sec^2", "1/sec" for the drag
// coefficient, "kg m^2" for a moment of inertia; empty for the bearing's
// friction coefficient, the ball's drag coefficient and the beam's taper
// ratio, which have none.
std::string EntryUnitText(TEntry entry, int32_t index);

}  // namespace velmora
