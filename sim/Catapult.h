#pragma once
// The catapult model and the throw: the physical parameters and the values
// derived from them, the two phases of a throw and their samples. The window,
// velmora-run, the tests and the benchmarks all drive this one object.

#include <cstdint>
#include <string>
#include <vector>

#include "ModelInputs.h"
#include "SampleRecords.h"
#include "URungeKutta4.h"

namespace velmora {

struct TRealPoint {
  long double X = 0;
  long double Y = 0;
};

// Pixel rectangle; only Right - Left and Bottom - Top matter to a drawing.
struct TIntRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TIntRect&, const TIntRect&) = default;
};

// What a throw reports while it runs: the result-code lines of either run,
// and the replay once the flight has been computed.
class TFireListener {
 public:
  virtual ~TFireListener() = default;
  virtual void AddFiringLine(const std::string& line) = 0;  // Memo1
  virtual void AddFlightLine(const std::string& line) = 0;  // Memo2
  virtual void AnimateResults() = 0;
};

// The line for an integrator result code 1 to 3; empty for any other code.
std::string ResultCodeLine(uint8_t code);

class TCatapult {
 public:
  // Integration interval and sampling of the run to come.
  long double StartTime = 0, StopTime = 0;
  long double ReturnInterval = 0;
  long double CalcInterval = 0;
  uint8_t RKResult = 0;

  std::vector<TFireSample> FireSamples;
  std::vector<TFlightSample> FlightSamples;
  int32_t FireCount = 0;
  int32_t FlightCount = 0;

  long double InitialAngle = 0, FinalAngle = 0;
  long double Force = 0;
  long double Gravity = 0;
  long double ProjectileMass = 0;
  long double ForceAngle = 0, SpringAngle = 0;
  long double ForceDist = 0;
  long double ProjectileDist = 0;
  long double BeamLength = 0;
  long double BeamMass = 0;
  long double DragCoef = 0;
  long double SpringFixedX = 0, SpringFixedY = 0;
  long double SpringK = 0;
  long double PivotHeight = 0;
  long double MomentOfInertia = 0;
  long double LaunchAngle = 0, LaunchSpeed = 0;

  // The drive as the last build found it ("Fixed end spring" checked), and
  // the firing column's "Return samples/sec", which the stopper's
  // interpolation divides by.
  bool SpringDrive = true;
  int32_t FireReturnRate = 0;

  TDerivTable Derivs{};
  TRKState RKState{};
  int32_t EquationCount = 0;

  // Drawing state, written by the diagram and the animation.
  long double DrawScale = 0;
  TIntRect DiagramRect{};
  int32_t ProjectileSize = 0;
  int32_t BeamPenWidth = 0;
  int32_t FramePenWidth = 0;
  TIntRect AnimRect{};

  TRealPoint PivotPt, FrameLeftPt, FrameTopPt, FrameRightPt, ProjectilePt, BeamEndPt,
      SpringFixedPt, ForcePt;

  // Recomputes the model from the entries, each read once, in a fixed order.
  // A floating-point fault ends the build at its step: that step's fields
  // and the later ones keep their earlier values. FireSamples must hold at
  // least one element: the cocked beam's angle goes into element 0.
  void BuildModel(TModelInputs& inputs);

  void SpringGeometry(long double angle, long double& forcePtX, long double& forcePtY,
                      long double& springLength, long double& springAngle,
                      long double& forceAngle) const;

  // The sample call-backs raise EMathError for a fault flag already standing
  // when they are called (a fault in the integration steps before): clear
  // the flags before a run. The stopper's interpolation divides by
  // FireReturnRate.
  long double FireAccel(const TRKState& state);
  bool RecordFireSample(const TRKState& state);

  long double FlightAccelX(const TRKState& state);
  long double FlightAccelY(const TRKState& state);
  bool StoreFlightSample(const TRKState& state);

  // One whole throw after the page switch: build, firing run, hand-over,
  // flight run, then the listener's replay when the flight ran.
  void Fire(TModelInputs& inputs, TFireListener& listener);

 private:
  // With the rotational drive the force angle stays put through a run, and a
  // long double sine costs more than all the rest of a step: its sine is kept
  // for the angle it was taken of.
  long double RotationalForceSin();
  long double SinCacheAngle = 0;
  long double SinCacheValue = 0;
};

}  // namespace velmora
