// Reading whole numbers from field texts and writing numbers as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads a field's text as a 32-bit signed integer, or throws EConvertError naming the text.
// Accepts leading spaces, an optional sign before decimal digits, and the hexadecimal forms
// "$ff", "xff", "0xff" read as a 32-bit pattern; nothing may follow the digits.
std::int32_t ReadInt(std::string_view text);

// Decimal digits with a leading "-" for negative values, no grouping.
std::string IntToStr(std::int64_t value);

// General format with 15 significant digits: fixed notation for decimal exponents -4 to 14,
// otherwise "E" notation ("1E-5"); decimalSeparator is the user's one.
std::string QuotientToStr(long double value, std::string_view decimalSeparator);
