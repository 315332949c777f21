// Fuzzes the quotient text: for the quotient of any two 32-bit integers, and for any other
// long double value, the text parses back, with its decimal separator, to the value rounded
// to 15 significant digits, in fixed notation exactly for decimal exponents -4 to 14. The
// quotient, divided with integers alone, must be the one the x87 unit gives.
#include "numbers.hpp"
#include "reference.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace quiborant;

namespace {

[[noreturn]] void Fail(const char *what, long double value, const std::string &text)
{
    std::fprintf(stderr, "%s: %.20Lg gave \"%s\" (expected \"%s\")\n", what, value, text.c_str(),
                 reference::QuotientText(value, ".").c_str());
    std::abort();
}

// Separators a user's locale may have: the text must read back whichever it is.
constexpr const char *kSeparators[] = {".", ",", "\xD9\xAB" /* Arabic decimal separator */, "'"};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a quotient text back: "-"? digits (separator digits)? ("E" "-"? digits)?, with no
// leading zero but a lone "0" before the separator, no trailing zero after it, and no
// leading zero in the exponent. Returns the value's digits and decimal exponent.
std::optional<reference::Rounded> ParseBack(std::string_view text, std::string_view separator,
                                            bool &exponentForm)
{
    reference::Rounded r;
    if (!text.empty() && text.front() == '-') {
        r.negative = true;
        text.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < text.size() && IsDigit(text[n]))
        ++n;
    const std::string_view whole = text.substr(0, n);
    text.remove_prefix(n);
    if (whole.empty() || (whole.size() > 1 && whole.front() == '0'))
        return std::nullopt;
    std::string_view fraction;
    if (text.substr(0, separator.size()) == separator) {
        text.remove_prefix(separator.size());
        n = 0;
        while (n < text.size() && IsDigit(text[n]))
            ++n;
        fraction = text.substr(0, n);
        text.remove_prefix(n);
        if (fraction.empty() || fraction.back() == '0')
            return std::nullopt;
    }
    int exponent = 0;
    exponentForm = !text.empty();
    if (exponentForm) {
        if (text.front() != 'E')
            return std::nullopt;
        text.remove_prefix(1);
        bool negativeExponent = false;
        if (!text.empty() && text.front() == '-') {
            negativeExponent = true;
            text.remove_prefix(1);
        }
        if (text.empty() || text.size() > 5 || (text.size() > 1 && text.front() == '0'))
            return std::nullopt;
        for (const char c : text) {
            if (!IsDigit(c))
                return std::nullopt;
            exponent = exponent * 10 + (c - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
        if (whole.size() != 1 || whole == "0")
            return std::nullopt;
    }
    // Every digit, without the leading zeros of a value below 1.
    std::string digits = std::string(whole) + std::string(fraction);
    int firstExponent = exponent + static_cast<int>(whole.size()) - 1;
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return std::nullopt; // zero is written "0" and is handled before
    digits.erase(0, firstNonZero);
    firstExponent -= static_cast<int>(firstNonZero);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    r.digits = digits;
    r.exponent = firstExponent;
    return r;
}

// text is what the program wrote for value.
void Check(long double value, const std::string &text, std::string_view separator)
{
    if (std::isnan(value)) {
        if (text != "NAN")
            Fail("not-a-number", value, text);
        return;
    }
    if (std::isinf(value)) {
        if (text != (value < 0 ? "-INF" : "INF"))
            Fail("infinity", value, text);
        return;
    }
    if (value == 0) {
        if (text != "0")
            Fail("zero", value, text);
        return;
    }
    bool exponentForm = false;
    const std::optional<reference::Rounded> read = ParseBack(text, separator, exponentForm);
    if (!read)
        Fail("does not parse back", value, text);
    const reference::Rounded expected = reference::RoundTo15(value);
    if (*read != expected)
        Fail("not the value rounded to 15 digits", value, text);
    if (exponentForm != (expected.exponent < -4 || expected.exponent > 14))
        Fail("wrong notation", value, text);
    if (text != reference::QuotientText(value, separator))
        Fail("differs from the reference text", value, text);
}

} // namespace

// The first byte chooses the separator and the kind of value; then either two 32-bit integers
// (the division calculator's quotients) or the ten bytes of a long double.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const std::string_view separator = kSeparators[mode % std::size(kSeparators)];
    ++data;
    --size;
    if ((mode & 0x80) == 0) {
        if (size < 8)
            return 0;
        std::int32_t a, b;
        std::memcpy(&a, data, 4);
        std::memcpy(&b, data + 4, 4);
        if (b == 0)
            return 0; // the calculator reports a division by zero before any text
        const long double x87 = static_cast<long double>(a) / static_cast<long double>(b);
        const Extended quotient = ExtendedQuotient(a, b);
        const auto value = static_cast<long double>(quotient);
        if (value != x87 || std::signbit(value) != std::signbit(x87)) {
            std::fprintf(stderr, "%d / %d: %.20Lg, not the x87 quotient %.20Lg\n", a, b, value,
                         x87);
            std::abort();
        }
        Check(x87, QuotientToStr(quotient, separator), separator);
        return 0;
    }
    if (size < 10)
        return 0;
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, data, 8);
    std::memcpy(&signAndExponent, data + 8, 2);
    // Only the encodings arithmetic produces: the explicit integer bit is set exactly for
    // non-zero exponents (no unnormals or pseudo-denormals).
    const std::uint64_t integerBit = std::uint64_t{1} << 63;
    if ((signAndExponent & 0x7FFF) != 0)
        significand |= integerBit;
    else
        significand &= ~integerBit;
    long double value = 0;
    std::memcpy(&value, &significand, 8);
    std::memcpy(reinterpret_cast<char *>(&value) + 8, &signAndExponent, 2);
    Check(value, QuotientToStr(value, separator), separator);
    return 0;
}
