#pragma once
// The catapult of the Setup page's start-up entries, set field by field as
// the model build leaves it: initial angle 0, final angle 50 degrees, pivot
// height 1, beam 2.5, force distance -1, projectile distance 2, spring fixed
// end (1, 1), spring drive.

#include <numbers>

#include "Catapult.h"
#include "DesignedSetup.h"
#include "SampleRecords.h"

namespace velmora::test {

inline void PlaceFixedPoints(TCatapult& c) {
  c.PivotPt = {0, 0};
  c.FrameLeftPt = {-c.PivotHeight / 2, -c.PivotHeight};
  c.FrameTopPt = {0, 0.1L};
  c.FrameRightPt = {c.PivotHeight / 2, -c.PivotHeight};
  c.SpringFixedPt = {c.SpringFixedX, c.SpringFixedY};
}

inline TCatapult DefaultCatapult() {
  TCatapult c;
  SizeTo100(c.FireSamples);
  TSetupDataInputs designed;
  c.BuildModel(designed);
  return c;
}

}  // namespace velmora::test
