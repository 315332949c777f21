// Reading whole numbers from field texts and writing numbers as text.
#include "numbers.hpp"

#include "errors.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// Turns text into 32-bit integers and numbers into text, whatever the C locale. ReadInt skips
// leading spaces, lets the prefix choose hexadecimal or decimal, and throws EConvertError with the
// whole text on any failure. QuotientToStr has to_chars do the rounding in scientific form, then
// lays those digits out in fixed or "E" notation, with IntToStr writing the exponent.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::int32_t ReadInt(std::string_view text)
{
    const auto fail = [text]() -> std::int32_t { throw EConvertError(std::string(text)); };

    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i == text.size())
        return fail();

    const auto hexFrom = [&](std::size_t at) -> std::int32_t {
        // A prefix with no digits, such as "$" or "0x", is refused.
        if (at == text.size())
            return fail();
        std::uint64_t value = 0;
        for (; at < text.size(); ++at) {
            const int digit = HexDigit(text[at]);
            if (digit < 0)
                return fail();
            value = value * 16 + static_cast<unsigned>(digit);
            // Tested after each digit, so the 64-bit value cannot wrap however long the text;
            // leading zeros cost nothing.
            if (value > 0xFFFFFFFFu)
                return fail();
        }
        // The digits are a bit pattern: 80000000 and above read as negative numbers.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    };

    const char first = text[i];
    if (first == '$' || first == 'x' || first == 'X')
        return hexFrom(i + 1);
    // Must come before the decimal loop, which would stop at the "x". A signed form such as "-$ff"
    // does reach that loop and fails there.
    if (first == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        return hexFrom(i + 2);

    bool negative = false;
    if (first == '-' || first == '+') {
        negative = first == '-';
        ++i;
    }
    if (i == text.size())
        return fail();
    // The negative range is one longer: "-2147483648" is read, "2147483648" is refused.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return fail();
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > limit)
            return fail();
    }
    // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
    const auto signedValue = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

std::string IntToStr(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string QuotientToStr(long double value, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Catches negative zero too, which would otherwise give "-0".
    if (value == 0)
        return "0";

    // to_chars rounds correctly and, unlike printf, ignores the C locale's decimal point.
    constexpr int precision = 15;
    char buffer[64];
    // The precision counts digits after the point, so 14 gives 15 significant digits.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, precision - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));

    // scientific is "[-]d.dddddddddddddde[+-]x..."
    std::size_t pos = 0;
    const bool negative = scientific[0] == '-';
    if (negative)
        ++pos;
    const std::size_t ePos = scientific.find('e');
    std::string digits;
    for (std::size_t k = pos; k < ePos; ++k)
        if (scientific[k] != '.')
            digits += scientific[k];
    // 0.5 arrives as "500000000000000" and leaves as "5"; one digit is always kept.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    const char *expBegin = scientific.data() + ePos + 1;
    // from_chars accepts a "-" but not a "+".
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, scientific.data() + scientific.size(), exponent);

    std::string text = negative ? "-" : "";
    // The exponent is the one after rounding: 999999999999999.9 rounds up to exponent 15 and gives
    // "1E15".
    if (exponent >= -4 && exponent < precision) {
        // 0.00123 has digits "123" and exponent -3: two zeros go between the separator and the
        // digits.
        if (exponent < 0) {
            text += '0';
            text += decimalSeparator;
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            // 1200 has digits "12" and exponent 3: four integer digits are due, so two zeros are
            // added and no separator.
            if (digits.size() <= integerDigits) {
                text += digits;
                text.append(integerDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, integerDigits);
                text += decimalSeparator;
                text += digits.substr(integerDigits);
            }
        }
    } else {
        // 1.5e20 gives "1.5E20" when the separator is a point; a lone digit takes no separator.
        text += digits[0];
        if (digits.size() > 1) {
            text += decimalSeparator;
            text += digits.substr(1);
        }
        text += 'E';
        text += IntToStr(exponent);
    }
    return text;
}
