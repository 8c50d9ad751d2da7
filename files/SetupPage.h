#pragma once
// The Setup page as the files and the unit conversion see it: where its
// values are read from (the window's widgets, or plain data) and where they
// are put. The window's page (the session's TSetupPageView) applies each
// value to its widget as it arrives, so the change events fire in the order
// of a load; the plain values (TSetupValues) store it.

#include <array>
#include <cstdint>

#include "ModelInputs.h"

namespace velmora {

// The page as a save reads it: the model's inputs and the unit system they
// count in.
class TSetupSource : public TModelInputs {
 public:
  // The selected item of the units group, 0 to 3.
  virtual int32_t UnitsIndex() = 0;
};

// Where a load or a conversion puts the values, one at a time.
class TSetupSink {
 public:
  virtual ~TSetupSink() = default;
  // The unit system the values count in; a load gives it before them.
  virtual void SetUnitsIndex(int32_t index) = 0;
  // Written as the entry field's Value write does: 15 significant digits.
  virtual void SetEntryValue(TEntry entry, long double value) = 0;
  // true checks "Fixed end spring", false "Rotational force".
  virtual void SetSpringDrive(bool spring) = 0;
  virtual void SetDragLaw(TDragLaw law) = 0;
  virtual void SetBeamShape(TBeamShape shape) = 0;
  virtual void SetAddedDrives(const std::vector<TAddedDrive>& drives) = 0;
  virtual void SetFiringWeights(bool weights) = 0;
  // Already brought into the spin edit's range.
  virtual void SetSpinValue(TSpin spin, int32_t value) = 0;
};

// The spin edits keep their values within 1 and these maxima.
constexpr int32_t kSpinMin = 1;
constexpr std::array<int32_t, kSpinCount> kSpinMax = {100, 1000, 100, 100, 1000, 100};

inline int32_t ClampSpin(TSpin spin, int32_t value) {
  const int32_t max = kSpinMax[static_cast<int>(spin)];
  return value < kSpinMin ? kSpinMin : value > max ? max : value;
}

}  // namespace velmora
