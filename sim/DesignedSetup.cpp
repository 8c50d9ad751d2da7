#include "DesignedSetup.h"

namespace velmora {

const TSetupData& DesignedSetup() {
  static const TSetupData designed{
      {
          0,       // InitialAngle, degrees
          100,     // Force
          9.806L,  // Gravity
          1,       // ProjectileMass
          50,      // FinalAngle, degrees
          -1,      // ForceDist
          2,       // ProjectileDist
          2.5L,    // BeamLength
          1,       // SpringFixedX
          1,       // SpringFixedY
          0,       // BeamMass
          25,      // SpringK
          0.05L,   // DragCoef
          1,       // PivotHeight
          // The Advanced page's options, off: no friction in the bearing,
          // and the quadratic drag's values for a ball in air at sea level,
          // ready for when it is chosen.
          0.1L,    // PivotDiameter
          0,       // BearingFriction
          0.47L,   // DragCd, a sphere's
          0.1L,    // ProjectileDiameter
          1.225L,  // AirDensity
          0,       // WindSpeed
      },
      // Maxsecs, ReturnSPS, CalcSPRet, Maxsecs2, ReturnSPS2, CalcSPRet2
      {1, 20, 10, 10, 20, 10},
      true,
      TDragLaw::AsSpecified,
      0,
  };
  return designed;
}

}  // namespace velmora
