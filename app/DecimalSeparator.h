#pragma once
// The one place the window learns its decimal separator: typing, reading and
// writing numbers all use what this returns.

// The separator of the default locale (the user's, unless the program has
// set another); '.' when that is not a single ASCII character, which the
// number rules cannot take.
char DecimalSeparator();
