#pragma once
// The beam's moment of inertia about the pivot and its centre of mass, by
// the shape of its mass along it, with point masses (a cup, a trigger,
// bolts) on it. The uniform rod as the model always counted it is the
// catapult's own formula (Catapult.cpp); the other shapes count the beam's
// real inertia, and the projectile as the point mass it is.

#include <array>

#include "ModelInputs.h"

namespace velmora {

constexpr int kHardwareCount = 3;

// A point mass on the beam, at a signed distance from the pivot (negative
// left of it, the projectile's side).
struct TPointMass {
  long double Mass = 0, Dist = 0;
};
using THardware = std::array<TPointMass, kHardwareCount>;

// What turns with the beam, about the pivot: its moment of inertia, its mass
// and its centre of mass (signed as the distances).
struct TArmMass {
  long double Inertia = 0, Mass = 0, Centre = 0;
};

// A beam of length BL whose mass per length changes linearly from the
// projectile's end (ratio times the other end's) to the other end, the
// pivot PD from the projectile's end. A ratio of 1 is the uniform rod,
// M BL² (q1³ + q2³) / 3; a ratio of -1 has no mass per length to speak of
// and divides by zero.
TArmMass TaperedBeam(long double beamLength, long double beamMass, long double projectileDist,
                     long double ratio);
// A uniform beam's centre of mass, BL / 2 from its projectile's end.
long double UniformBeamCentre(long double beamLength, long double projectileDist);
// The beam with the hardware on it: inertias and first moments add. An arm
// of no mass has its centre at the pivot.
TArmMass WithHardware(const TArmMass& beam, const THardware& hardware);
// Sum m r² of the hardware.
long double HardwareInertia(const THardware& hardware);
bool HasHardware(const THardware& hardware);

// The hardware's entries, mass and distance, by slot.
TEntry HardwareMassEntry(int slot);
TEntry HardwareDistEntry(int slot);

}  // namespace velmora
