#pragma once
// Where the model build reads the Setup page from: the window's entry fields
// and spin boxes, or the plain values of a catapult loaded without a window.

#include <cstdint>

namespace velmora {

// The fourteen numeric entries of the Setup page, by quantity; the window
// maps each to its designed edit field (Edit1 ... Edit16).
enum class TEntry {
  InitialAngle,    // initial arm angle, degrees
  Force,           // applied (rotational) force
  Gravity,
  ProjectileMass,
  FinalAngle,      // final arm angle, degrees
  ForceDist,       // distance pivot to force (negative = left of pivot)
  ProjectileDist,  // distance pivot to projectile
  BeamLength,
  SpringFixedX,    // spring fixed end X
  SpringFixedY,    // spring fixed end Y
  BeamMass,
  SpringK,         // spring constant K
  DragCoef,        // air drag coefficient
  PivotHeight,     // pivot height above ground
};
constexpr int kEntryCount = 14;

enum class TSpin { Maxsecs, ReturnSPS, CalcSPRet, Maxsecs2, ReturnSPS2, CalcSPRet2 };
constexpr int kSpinCount = 6;

class TModelInputs {
 public:
  virtual ~TModelInputs() = default;
  // The entry's number; an entry that is not a number has been reported by
  // the time this returns, and reads as 0.
  virtual long double EntryValue(TEntry entry) = 0;
  virtual int32_t SpinValue(TSpin spin) = 0;
  // "Fixed end spring" checked.
  virtual bool SpringDrive() = 0;
};

}  // namespace velmora
