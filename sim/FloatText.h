#pragma once
// The number rules of an entry field: how a text reads as a number and how a
// number is written as text. The catapult files, the model build and
// velmora-run use the same rules, so they live here, free of any toolkit.
// The decimal separator is always passed in: nothing here looks at the C
// library's locale.

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Reads blanks, an optional sign, digits with an optional decimal separator
// (at least one digit or the separator), an optional exponent ("E" or "e",
// optional sign, digits; none read as 0) and blanks. Anything else, or a
// value beyond the 80-bit range, is not a number: nullopt.
std::optional<long double> ParseFloat(std::string_view text, char separator);

// The entry field's reading of its whole text: empty and "-" are 0, anything
// else follows ParseFloat.
std::optional<long double> ReadFieldText(std::string_view text, char separator);

// The general form with 15 significant digits: fixed notation for decimal
// exponents -3..15 ("0.05", "100"), scientific otherwise ("1E-5", "1E15").
std::string FormatFloat(long double value, char separator);

}  // namespace velmora
