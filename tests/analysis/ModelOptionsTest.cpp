// The line that says which of the Advanced page's options a catapult throws
// with: each part for an option that is on, in the unit system's units.
#include <gtest/gtest.h>

#include "CatapultTestInputs.h"
#include "ModelOptions.h"
#include "Units.h"

namespace velmora {
namespace {

using engine_test::TFakeInputs;

TEST(ModelOptions, SaysTheOptionsThatAreOn) {
  struct TCase {
    const char* What;
    long double Friction, Diameter;
    TDragLaw Law;
    long double Wind;
    int32_t Units;
    std::string Expected;
  };
  const std::string drag = "quadratic drag Cd 0.47, 0.1 m ball, air 1.225 kg/m^3, wind ";
  const TCase cases[] = {
      {"none", 0, 0.1L, TDragLaw::AsSpecified, 0, 0, ""},
      // A friction coefficient without a pivot to act on is no friction.
      {"a bearing without a diameter", 0.05L, 0, TDragLaw::AsSpecified, 0, 0, ""},
      {"the bearing", 0.05L, 0.1L, TDragLaw::AsSpecified, -3, 0,
       "bearing friction 0.05 on a 0.1 m pivot"},
      {"the drag in still air", 0, 0.1L, TDragLaw::Quadratic, 0, 0, drag + "0 m/sec"},
      {"both, in a head wind", 0.05L, 0.1L, TDragLaw::Quadratic, -3, 0,
       "bearing friction 0.05 on a 0.1 m pivot; " + drag + "-3 m/sec"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TFakeInputs in;
    in.Entries[TEntry::BearingFriction] = c.Friction;
    in.Entries[TEntry::PivotDiameter] = c.Diameter;
    in.Drag = c.Law;
    in.Entries[TEntry::WindSpeed] = c.Wind;
    EXPECT_EQ(ModelOptionsText(engine_test::BuiltCatapult(in), c.Units), c.Expected);
  }
}

TEST(ModelOptions, InTheUnitSystemsUnits) {
  TFakeInputs in;
  in.Entries[TEntry::BearingFriction] = 0.2L;
  in.Entries[TEntry::PivotDiameter] = 2;
  in.Drag = TDragLaw::Quadratic;
  in.Entries[TEntry::AirDensity] = 0.001225L;
  in.Entries[TEntry::WindSpeed] = 250;
  const TCatapult c = engine_test::BuiltCatapult(in);
  const TUnitNames& cgs = UnitNames(1);
  const std::string cm(cgs.LengthUnit), g(cgs.MassUnit);
  EXPECT_EQ(ModelOptionsText(c, 1), "bearing friction 0.2 on a 2 " + cm +
                                        " pivot; quadratic drag Cd 0.47, 0.1 " + cm +
                                        " ball, air 0.001225 " + g + "/" + cm + "^3, wind 250 " +
                                        cm + "/sec");
  EXPECT_NE(cm, "m");
}

}  // namespace
}  // namespace velmora
