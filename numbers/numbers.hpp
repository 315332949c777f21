// Reading whole numbers from field texts and writing numbers as text.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

namespace quiborant {

// Reads a field's text as a 32-bit signed integer, or throws EConvertError naming the text.
// Accepts leading spaces, an optional sign before decimal digits, and the hexadecimal forms
// "$ff", "xff", "0xff" read as a 32-bit pattern; nothing may follow the digits.
std::int32_t ReadInt(std::string_view text);

// Decimal digits with a leading "-" for negative values, no grouping.
std::string IntToStr(std::int64_t value);

// A binary floating-point number with a 64-bit significand, the format of the desktop's long
// double, held in integers so that every build computes and writes it alike: its value is
// significand x 2^exponent, negated when negative.
struct Extended
{
    bool negative = false;
    std::uint64_t significand = 0;
    int exponent = 0;

    // Exact: long double has at least 64 significant bits on x86-64 and in WebAssembly.
    operator long double() const;
};

// a / b rounded to 64 significant bits, to nearest with ties to even, as the x87 unit divides
// in extended precision; b is not 0.
Extended ExtendedQuotient(std::int32_t a, std::int32_t b);

// General format with 15 significant digits: fixed notation for decimal exponents -4 to 14,
// otherwise "E" notation ("1E-5"); decimalSeparator is the user's one. Rounded exactly, ties to
// even, with integer arithmetic only.
std::string QuotientToStr(const Extended &value, std::string_view decimalSeparator);

#if LDBL_MANT_DIG == 64
// Where long double is that same format, written by the same route; not-a-number and the
// infinities give "NAN", "INF" and "-INF".
std::string QuotientToStr(long double value, std::string_view decimalSeparator);
#endif

} // namespace quiborant
