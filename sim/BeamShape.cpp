#include "BeamShape.h"

namespace velmora {

TArmMass TaperedBeam(long double beamLength, long double beamMass, long double projectileDist,
                     long double ratio) {
  // With u = s / BL from the projectile's end and p = PD / BL, the mass per
  // length is lambda (k + (1 - k) u), lambda BL = 2 M / (1 + k), so
  //   I = 2 M BL² / (1 + k) [k (p³ + (1 - p)³) / 3 + (1 - k) (1/4 - 2p/3 + p²/2)]
  //   s_centre = BL (2 + k) / (3 (1 + k)).
  const long double p = projectileDist / beamLength;
  const long double q = 1 - p;
  const long double cubes = p * (p * p) + q * (q * q);
  const long double firstMoment = 0.25L - 2 * p / 3 + p * p / 2;
  const long double scale = 2 * beamMass * (beamLength * beamLength) / (1 + ratio);
  TArmMass beam;
  beam.Inertia = scale * (ratio * cubes / 3 + (1 - ratio) * firstMoment);
  beam.Mass = beamMass;
  beam.Centre = beamLength * (2 + ratio) / (3 * (1 + ratio)) - projectileDist;
  return beam;
}

long double UniformBeamCentre(long double beamLength, long double projectileDist) {
  return beamLength / 2 - projectileDist;
}

long double HardwareInertia(const THardware& hardware) {
  long double inertia = 0;
  for (const TPointMass& m : hardware) inertia += m.Mass * (m.Dist * m.Dist);
  return inertia;
}

bool HasHardware(const THardware& hardware) {
  for (const TPointMass& m : hardware)
    if (m.Mass != 0) return true;
  return false;
}

TArmMass WithHardware(const TArmMass& beam, const THardware& hardware) {
  TArmMass arm = beam;
  long double moment = beam.Mass * beam.Centre;
  for (const TPointMass& m : hardware) {
    arm.Mass += m.Mass;
    moment += m.Mass * m.Dist;
  }
  arm.Inertia = beam.Inertia + HardwareInertia(hardware);
  arm.Centre = arm.Mass == 0 ? 0 : moment / arm.Mass;
  return arm;
}

TEntry HardwareMassEntry(int slot) {
  return static_cast<TEntry>(static_cast<int>(TEntry::HardwareMass1) + 2 * slot);
}

TEntry HardwareDistEntry(int slot) {
  return static_cast<TEntry>(static_cast<int>(TEntry::HardwareDist1) + 2 * slot);
}

}  // namespace velmora
