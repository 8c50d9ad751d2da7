#pragma once
// Where the model build reads the Setup page from: the window's entry fields
// and spin boxes, or the plain values of a catapult loaded without a window.

#include <cstdint>

namespace velmora {

// The fourteen numeric entries, named after the designed edit fields.
enum class TEntry {
  Edit1,   // initial arm angle, degrees
  Edit2,   // applied (rotational) force
  Edit3,   // gravity
  Edit4,   // mass of projectile
  Edit6,   // final arm angle, degrees
  Edit7,   // distance pivot to force (negative = left of pivot)
  Edit8,   // distance pivot to projectile
  Edit9,   // length of beam
  Edit10,  // spring fixed end X
  Edit11,  // spring fixed end Y
  Edit12,  // mass of beam
  Edit13,  // spring constant K
  Edit14,  // air drag coefficient
  Edit16,  // pivot height above ground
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
