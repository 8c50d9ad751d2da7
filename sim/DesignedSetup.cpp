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
          // The beam's shapes and hardware, off: the uniform beam, a taper
          // that is none, and no hardware.
          1,       // TaperRatio
          1,       // MeasuredInertia
          0,       // MeasuredCentre
          0, 0,    // HardwareMass1, HardwareDist1
          0, 0,    // HardwareMass2, HardwareDist2
          0, 0,    // HardwareMass3, HardwareDist3
      },
      // Maxsecs, ReturnSPS, CalcSPRet, Maxsecs2, ReturnSPS2, CalcSPRet2
      {1, 20, 10, 10, 20, 10},
      true,
      TDragLaw::AsSpecified,
      0,
      TBeamShape::Uniform,
  };
  return designed;
}

}  // namespace velmora
