// A fit's numbers as people read them: as many figures as the error leaves
// meaningful, named by the page's caption with the unit.
#include <gtest/gtest.h>

#include "FitNumbers.h"

namespace velmora {
namespace {

TEST(FitNumbers, AValueKeepsTheFiguresItsErrorLeavesMeaningful) {
  const struct {
    long double Value;
    std::optional<long double> Sigma;
    char Separator;
    const char* Text;
  } cases[] = {
      {36.8038883972606L, 13.04L, '.', "36.8 \u00b1 13"},         // three figures at least
      {2.16923478957348L, 4.1L, '.', "2.17 \u00b1 4.1"},
      {31.4999987L, 0.25L, '.', "31.50 \u00b1 0.25"},             // its zero is meaningful
      {0.0512345L, 0.00312L, ',', "0,0512 \u00b1 0,0031"},
      {1234.5678L, 0.5L, '.', "1234.57 \u00b1 0.50"},
      {7.92128228453877E-14L, 5.3e4L, '.', "7.92e-14 \u00b1 53000"},  // far below its error
      {37.000000123L, 1e-12L, '.', "37.00000012"},                 // ten figures at most
      {36.8038883972606L, std::nullopt, '.', "36.8039"},          // no error: six figures
      {0, 0.02L, '.', "0.000 \u00b1 0.020"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ValueWithError(c.Value, c.Sigma, c.Separator).substr(0, std::string(c.Text).size()),
              c.Text)
        << static_cast<double>(c.Value);
  EXPECT_EQ(ValueWithError(37.000000123L, 1e-12L, '.'), "37.00000012 \u00b1 1e-12");
}

TEST(FitNumbers, AFittedValueIsNamedByItsCaptionWithItsUnit) {
  const TCatapultKey spring{"Geometry", "Spring Constant"};
  const struct {
    TFittedValue Value;
    int32_t Units;
    const char* Line;
  } cases[] = {
      {{spring, 30, 36.8038883972606L, 13.04L, true}, 0, "Spring K: 36.8 \u00b1 13 Newtons/m"},
      {{spring, 30, 36.8038883972606L, std::nullopt, true}, 0,
       "Spring K: 36.8039 Newtons/m (no error estimate: as many values as quantities)"},
      {{spring, 30, 30, std::nullopt, false}, 0,
       "Spring K: not determined by these throws (kept at 30 Newtons/m)"},
      {{{"General", "Air Drag Coef"}, 0.05L, 0.0512345L, 0.00312L, true}, 0,
       "Drag: 0.0512 \u00b1 0.0031 1/sec"},
  };
  for (const auto& c : cases) EXPECT_EQ(FittedValueLine(c.Value, c.Units, '.'), c.Line);
}

}  // namespace
}  // namespace velmora
