// Arithmetic written apart from the program's, that the fuzz targets and the randomized learner
// judge the program by: what a field's text is worth, the quotient and its text, the verdicts'
// sums. No Qt, and nothing from app/, ui/, flow/, exercise/, calculators/ or numbers/.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

__extension__ typedef __int128 Int128; // wide enough for every product the program makes
__extension__ typedef unsigned __int128 UInt128;

// The value of a field's text, or nothing when it is not a whole number the program accepts:
// spaces, then "$", "x", "X", "0x" or "0X" and hexadecimal digits taken as a 32-bit pattern, or
// an optional sign and decimal digits within the 32-bit range; nothing else anywhere.
inline std::optional<std::int64_t> ReadWhole(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::string_view rest = text.substr(at);
    if (rest.empty())
        return std::nullopt;

    unsigned base = 10;
    bool negative = false;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        base = 16;
        rest.remove_prefix(2);
    } else if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        base = 16;
        rest.remove_prefix(1);
    } else if (rest[0] == '-' || rest[0] == '+') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;

    Int128 value = 0;
    for (const char c : rest) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a') + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A') + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > (Int128{1} << 40)) // far out of range already; stop before it can overflow
            value = Int128{1} << 40;
    }
    if (base == 16) {
        if (value > 0xFFFFFFFF)
            return std::nullopt;
        return static_cast<std::int64_t>(value >= 0x80000000 ? value - (Int128{1} << 32) : value);
    }
    if (negative)
        value = -value;
    if (value < -(Int128{1} << 31) || value > (Int128{1} << 31) - 1)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// The conversion error's message naming a text (the error box adds a final ".").
inline std::string NotAnInteger(std::string_view text)
{
    std::string message(1, '\'');
    message.append(text);
    message.append("' is not a valid integer value");
    return message;
}

inline std::string Decimal(Int128 value)
{
    char buffer[48];
    char *first = buffer + sizeof buffer;
    const bool negative = value < 0;
    do {
        const int digit = static_cast<int>(value % 10);
        *--first = static_cast<char>('0' + (digit < 0 ? -digit : digit));
        value /= 10;
    } while (value != 0);
    if (negative)
        *--first = '-';
    return std::string(first, buffer + sizeof buffer);
}

// A value rounded to 15 significant digits: its digits with no trailing zeros, the decimal
// exponent of the first one, and its sign. Rounded by the C library's printf.
struct Rounded
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool operator==(const Rounded &) const = default;
};

inline Rounded RoundTo15(long double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", value); // "-d.dddddddddddddde+XX"
    Rounded rounded;
    const char *p = text;
    if (*p == '-') {
        rounded.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) // the C locale's decimal point, whatever it is, is left out
        if (*p >= '0' && *p <= '9')
            rounded.digits += *p;
    rounded.exponent = std::atoi(p + 1);
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0')
        rounded.digits.pop_back();
    return rounded;
}

// A whole number of any size, as 32-bit limbs from the lowest.
struct Wide
{
    std::vector<std::uint32_t> limbs;

    bool IsZero() const
    {
        return std::all_of(limbs.begin(), limbs.end(), [](std::uint32_t l) { return l == 0; });
    }
    void MultiplyAdd(std::uint32_t factor, std::uint32_t term)
    {
        std::uint64_t carry = term;
        for (std::uint32_t &limb : limbs) {
            carry += std::uint64_t{limb} * factor;
            limb = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0)
            limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    // Divides by a small divisor; the remainder.
    std::uint32_t Divide(std::uint32_t divisor)
    {
        std::uint64_t rest = 0;
        for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
            rest = rest << 32 | *limb;
            *limb = static_cast<std::uint32_t>(rest / divisor);
            rest %= divisor;
        }
        return static_cast<std::uint32_t>(rest);
    }
    // Takes away the bits from `bit` up, and gives them as a (small) number.
    std::uint32_t TakeFrom(int bit)
    {
        std::uint32_t taken = 0;
        for (int at = static_cast<int>(limbs.size()) * 32 - 1; at >= bit; --at) {
            std::uint32_t &limb = limbs[static_cast<std::size_t>(at / 32)];
            const std::uint32_t mask = std::uint32_t{1} << (at % 32);
            taken = taken << 1 | ((limb & mask) != 0 ? 1 : 0);
            limb &= ~mask;
        }
        return taken;
    }
};

// What RoundTo15 gives for a value of 64 significant bits at most, found from its exact decimal
// digits with whole numbers rather than by printf: a build's printf may round a long double as
// a double first (WebAssembly's does). Ties go to the even digit, as printf's.
inline Rounded RoundTo15Exactly(long double value)
{
    Rounded rounded;
    rounded.negative = value < 0;
    int binaryExponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &binaryExponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    const int shift = binaryExponent - 64; // value = significand * 2^shift
    // The whole part, and the rest as a number of fractionBits bits over 2^fractionBits.
    const int fractionBits = shift < 0 ? -shift : 0;
    std::uint64_t wholeBits = significand;
    std::uint64_t restBits = 0;
    if (fractionBits >= 64) {
        wholeBits = 0;
        restBits = significand;
    } else if (fractionBits > 0) {
        wholeBits = significand >> fractionBits;
        restBits = significand & ((std::uint64_t{1} << fractionBits) - 1);
    }
    const auto wide = [](std::uint64_t v) {
        return Wide{{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)}};
    };
    Wide whole = wide(wholeBits);
    for (int i = 0; i < shift; ++i)
        whole.MultiplyAdd(2, 0);
    Wide rest = wide(restBits);

    std::string digits;
    while (!whole.IsZero())
        digits.insert(digits.begin(), static_cast<char>('0' + whole.Divide(10)));
    int exponent = static_cast<int>(digits.size()) - 1;
    // The rest's digits, to the 16th significant one; the leading zeros only move the exponent.
    while (digits.size() < 16 && !rest.IsZero()) {
        rest.MultiplyAdd(10, 0);
        const auto digit = static_cast<char>('0' + rest.TakeFrom(fractionBits));
        if (digits.empty() && digit == '0')
            --exponent;
        else
            digits += digit;
    }
    if (digits.size() > 15) {
        const bool beyond =
            !rest.IsZero() || digits.find_first_not_of('0', 16) != std::string::npos;
        const char next = digits[15];
        digits.resize(15);
        if (next > '5' || (next == '5' && (beyond || (digits[14] - '0') % 2 == 1))) {
            std::size_t at = 15;
            while (at > 0 && digits[at - 1] == '9')
                digits[--at] = '0';
            if (at == 0) {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            } else {
                ++digits[at - 1];
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    rounded.digits = digits;
    rounded.exponent = exponent;
    return rounded;
}

// The quotient text the division calculator must show: 15 significant digits, fixed notation
// for decimal exponents -4 to 14, "E" notation otherwise, the given decimal separator.
inline std::string QuotientText(const Rounded &r, std::string_view separator)
{
    std::string text = r.negative ? "-" : "";
    if (r.exponent < -4 || r.exponent > 14) {
        text += r.digits.substr(0, 1);
        if (r.digits.size() > 1)
            text += std::string(separator) + r.digits.substr(1);
        return text + "E" + std::to_string(r.exponent);
    }
    if (r.exponent < 0)
        return text + "0" + std::string(separator)
               + std::string(static_cast<std::size_t>(-r.exponent - 1), '0') + r.digits;
    const auto whole = static_cast<std::size_t>(r.exponent) + 1;
    std::string digits = r.digits;
    if (digits.size() < whole)
        digits.append(whole - digits.size(), '0');
    text += digits.substr(0, whole);
    if (digits.size() > whole)
        text += std::string(separator) + digits.substr(whole);
    return text;
}

// a / b rounded once to a 64-bit significand, to nearest with ties to even: what the desktop's
// x87 unit gives for the division of two exact values. Found with whole numbers, bit by bit, so
// that a build whose long double is wider (WebAssembly's is 128-bit) gets the same value; the
// result holds 64 bits at most, which every long double keeps exactly. b is not 0, and both
// magnitudes are below 2^100.
inline long double RoundedQuotient(Int128 a, Int128 b)
{
    if (a == 0)
        return 0;
    const auto magnitude = [](Int128 v) { return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v); };
    const auto bits = [](UInt128 v) {
        int count = 0;
        for (; v != 0; v >>= 1)
            ++count;
        return count;
    };
    UInt128 num = magnitude(a);
    UInt128 den = magnitude(b);
    // num / den = x * 2^exponent with x in [1, 2): num and den are first given the same length.
    int exponent = bits(num) - bits(den);
    if (exponent >= 0)
        den <<= exponent;
    else
        num <<= -exponent;
    if (num < den) {
        num <<= 1;
        --exponent;
    }
    std::uint64_t significand = 0;
    for (int i = 0; i < 64; ++i) {
        significand <<= 1;
        if (num >= den) {
            num -= den;
            significand |= 1;
        }
        num <<= 1; // twice the remainder, in the end compared with den to round
    }
    if (num > den || (num == den && (significand & 1) != 0)) {
        if (++significand == 0) { // carried out of the 64 bits: 2^64
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    const long double value = std::ldexp(static_cast<long double>(significand), exponent - 63);
    return (a < 0) != (b < 0) ? -value : value;
}

inline std::string QuotientText(long double value, std::string_view separator)
{
    return value == 0 ? "0" : QuotientText(RoundTo15(value), separator);
}

// The division calculator's text for a / b (b not 0, both below 2^100) in any build: the
// quotient rounded as the x87 unit rounds it, then to 15 digits, all with whole numbers.
inline std::string DivisionText(Int128 a, Int128 b, std::string_view separator)
{
    const long double value = RoundedQuotient(a, b);
    return value == 0 ? "0" : QuotientText(RoundTo15Exactly(value), separator);
}

// The greatest common divisor of two magnitudes; gcd(0, 0) is 0.
inline std::uint64_t GreatestDivisor(std::uint64_t a, std::uint64_t b)
{
    while (b != 0) {
        const std::uint64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

inline std::uint64_t Magnitude(std::int64_t v)
{
    return v < 0 ? static_cast<std::uint64_t>(-static_cast<Int128>(v))
                 : static_cast<std::uint64_t>(v);
}

} // namespace reference
