/*
 * Checks how long double values are read from and written to field text. ReadFieldText and
 * ParseFloat give an optional that is empty for text that is no number, and FormatFloat writes at
 * most 15 significant digits. Each function is told the decimal separator, so no test depends on
 * the machine's locale. The last test joins both directions.
 */
#include "FloatText.h"

#include <gtest/gtest.h>

#include <cmath>

using velmora::FormatFloat;
using velmora::ParseFloat;
using velmora::ReadFieldText;

namespace {

struct ReadCase {
  const char* text;
  bool isNumber;
  long double value;
};

TEST(FloatText, ReadsByTheFieldGrammar) {
  // Unfinished input such as "-" or "1E" counts as a number, but a lone "+" does not. Too large a
  // value is refused, while "1E-5000" underflows to an accepted 0.
  const ReadCase cases[] = {
      {"", true, 0},          {"-", true, 0},        {".", true, 0},
      {"+", false, 0},        {"1E", true, 1},       {"1-2", false, 0},
      {"  2.5  ", true, 2.5L}, {"+3", true, 3},      {"-.5", true, -0.5L},
      {"5.", true, 5},        {"1e3", true, 1000},   {"1E+2", true, 100},
      {"2.5E-1", true, 0.25L}, {"1.2.3", false, 0},  {"1 2", false, 0},
      {"abc", false, 0},      {"E5", false, 0},      {".E5", true, 0},
      {"1E5000", false, 0},   {"-1E4933", false, 0}, {"1E-5000", true, 0},
      {"nan", false, 0},      {"inf", false, 0},     {"0x10", false, 0},
      {"1E4000", true, 1e4000L},
      {"1,5", false, 0},      {"1E5x", false, 0},    {"--1", false, 0},
  };
  for (const auto& c : cases) {
    const auto value = ReadFieldText(c.text, '.');
    // This has to stop the test on a mismatch, because the value is dereferenced below.
    ASSERT_EQ(value.has_value(), c.isNumber) << '"' << c.text << '"';
    if (c.isNumber) {
      EXPECT_EQ(*value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(FloatText, ReadsTheLocaleSeparatorOnly) {
  EXPECT_EQ(*ParseFloat("2,5", ','), 2.5L);
  EXPECT_FALSE(ParseFloat("2.5", ',').has_value());
  EXPECT_EQ(*ParseFloat("9.806", '.'), 9.806L);
}

TEST(FloatText, ReadsTheFull80BitValue) {
  // 0.1 nearest as an 80-bit value, not as a double widened.
  EXPECT_EQ(*ParseFloat("0.1", '.'), 0.1L);
  // Going through double would lose the low bits, and the two values would then be equal.
  EXPECT_NE(*ParseFloat("0.1", '.'), static_cast<long double>(0.1));
}

TEST(FloatText, WritesTheGeneralFormWith15Digits) {
  // Exponents appear below 0.0001 and from 1E15 upwards, without a plus sign or padding. Trailing
  // zeros are dropped, which is how 0.1 + 0.2 becomes "0.3".
  const std::pair<long double, const char*> cases[] = {
      {0, "0"},
      {0.05L, "0.05"},
      {100, "100"},
      {-1, "-1"},
      {2.5L, "2.5"},
      {0.0001L, "0.0001"},
      {0.00001L, "1E-5"},
      {1e15L, "1E15"},
      {999999999999999.0L, "999999999999999"},
      {123456789012345.6L, "123456789012346"},
      {1.0L / 3, "0.333333333333333"},
      {-2.0L / 3 * 1e-7L, "-6.66666666666667E-8"},
      {1.5e300L, "1.5E300"},
      {1e4000L, "1E4000"},
      {0.1L + 0.2L, "0.3"},
      {2.5L * 3.2808L, "8.202"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatFloat(value, '.'), text);
  EXPECT_EQ(FormatFloat(2.5L, ','), "2,5");
  EXPECT_EQ(FormatFloat(0.0001L, ','), "0,0001");
  EXPECT_EQ(FormatFloat(-1.25e-9L, ','), "-1,25E-9");
}

TEST(FloatText, WrittenTextReadsBackToTheShownValue) {
  for (long double v : {0.05L, 9.806L, -1e-20L, 1e100L, 3.14159265358979L}) {
    const auto text = FormatFloat(v, '.');
    // Texts are compared, not values, since 15 digits cannot identify every 80-bit value.
    EXPECT_EQ(FormatFloat(*ParseFloat(text, '.'), '.'), text);
  }
}

}  // namespace
