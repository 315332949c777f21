// Reading whole numbers from field texts and writing numbers as text.
#include "numbers.hpp"

#include "errors.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <compare>
#include <optional>
#include <utility>
#include <vector>

namespace quiborant {

namespace {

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

__extension__ typedef unsigned __int128 UInt128;

// A whole number of any size, in 64-bit limbs from the least significant: what writing an
// extended value exactly in decimal needs, whatever its exponent.
class Natural
{
public:
    explicit Natural(std::uint64_t value)
    {
        if (value != 0)
            m_limbs.push_back(value);
    }

    void MultiplyBy(std::uint64_t factor)
    {
        UInt128 carry = 0;
        for (std::uint64_t &limb : m_limbs) {
            carry += UInt128{limb} * factor;
            limb = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        if (carry != 0)
            m_limbs.push_back(static_cast<std::uint64_t>(carry));
    }

    // By 5^power.
    void MultiplyByFives(int power)
    {
        constexpr std::uint64_t fives27 = 7'450'580'596'923'828'125; // 5^27, the most in 64 bits
        for (; power >= 27; power -= 27)
            MultiplyBy(fives27);
        std::uint64_t rest = 1;
        for (; power > 0; --power)
            rest *= 5;
        MultiplyBy(rest);
    }

    void ShiftLeft(unsigned bits)
    {
        if (m_limbs.empty())
            return;
        const unsigned shift = bits % 64;
        if (shift != 0) {
            std::uint64_t carry = 0;
            for (std::uint64_t &limb : m_limbs) {
                const std::uint64_t next = limb >> (64 - shift);
                limb = limb << shift | carry;
                carry = next;
            }
            if (carry != 0)
                m_limbs.push_back(carry);
        }
        m_limbs.insert(m_limbs.begin(), bits / 64, 0);
    }

    // Returns whether a bit that was set fell off.
    bool ShiftRight(unsigned bits)
    {
        const std::size_t whole = bits / 64;
        if (whole >= m_limbs.size()) {
            const bool lost = !m_limbs.empty();
            m_limbs.clear();
            return lost;
        }
        bool lost = false;
        for (std::size_t i = 0; i < whole; ++i)
            lost = lost || m_limbs[i] != 0;
        m_limbs.erase(m_limbs.begin(), m_limbs.begin() + static_cast<std::ptrdiff_t>(whole));
        const unsigned shift = bits % 64;
        if (shift != 0) {
            lost = lost || (m_limbs.front() & ((std::uint64_t{1} << shift) - 1)) != 0;
            for (std::size_t i = 0; i < m_limbs.size(); ++i) {
                const std::uint64_t next = i + 1 < m_limbs.size() ? m_limbs[i + 1] : 0;
                m_limbs[i] = m_limbs[i] >> shift | next << (64 - shift);
            }
        }
        Trim();
        return lost;
    }

    // Subtracts a number that is not larger.
    void Subtract(const Natural &other)
    {
        bool borrow = false;
        for (std::size_t i = 0; i < m_limbs.size(); ++i) {
            const std::uint64_t take = i < other.m_limbs.size() ? other.m_limbs[i] : 0;
            const std::uint64_t limb = m_limbs[i];
            m_limbs[i] = limb - take - (borrow ? 1 : 0);
            borrow = limb < take || (borrow && limb == take);
        }
        Trim();
    }

    std::size_t BitWidth() const
    {
        return m_limbs.empty() ? 0 : 64 * (m_limbs.size() - 1) + std::bit_width(m_limbs.back());
    }

    bool IsZero() const { return m_limbs.empty(); }

    friend std::strong_ordering operator<=>(const Natural &a, const Natural &b)
    {
        if (a.m_limbs.size() != b.m_limbs.size())
            return a.m_limbs.size() <=> b.m_limbs.size();
        for (std::size_t i = a.m_limbs.size(); i-- > 0;)
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] <=> b.m_limbs[i];
        return std::strong_ordering::equal;
    }

    // The value, or nothing when it needs more than 64 bits.
    std::optional<std::uint64_t> ToUInt64() const
    {
        if (m_limbs.size() > 1)
            return std::nullopt;
        return m_limbs.empty() ? 0 : m_limbs.front();
    }

private:
    void Trim()
    {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }

    std::vector<std::uint64_t> m_limbs;
};

constexpr int kPrecision = 15;
constexpr std::uint64_t kLowest15 = 100'000'000'000'000; // 10^14, the smallest 15-digit number

// The whole quotient when it is below 2^64, by long division one bit at a time: it has few
// bits, however long the operands; inexact tells whether a remainder was left.
std::optional<std::uint64_t> Quotient(Natural dividend, Natural divisor, bool &inexact)
{
    std::uint64_t quotient = 0;
    if (dividend.BitWidth() > divisor.BitWidth() + 64)
        return std::nullopt;
    int bit = static_cast<int>(dividend.BitWidth()) - static_cast<int>(divisor.BitWidth());
    if (bit > 0)
        divisor.ShiftLeft(static_cast<unsigned>(bit));
    for (; bit >= 0; --bit) {
        if (dividend >= divisor) {
            if (bit == 64)
                return std::nullopt;
            dividend.Subtract(divisor);
            quotient |= std::uint64_t{1} << bit;
        }
        divisor.ShiftRight(1);
    }
    inexact = !dividend.IsZero();
    return quotient;
}

// significand x 2^exponent x 10^power x 2, rounded down, or nothing when that is 2^64 or more;
// inexact tells whether the rounding dropped anything.
std::optional<std::uint64_t> TwiceScaled(std::uint64_t significand, int exponent, int power,
                                         bool &inexact)
{
    Natural n(significand);
    const int twos = exponent + power + 1;
    inexact = false;
    if (power < 0) {
        Natural fives(1);
        fives.MultiplyByFives(-power);
        if (twos >= 0)
            n.ShiftLeft(static_cast<unsigned>(twos));
        else
            fives.ShiftLeft(static_cast<unsigned>(-twos));
        return Quotient(std::move(n), std::move(fives), inexact);
    }
    n.MultiplyByFives(power);
    if (twos >= 0)
        n.ShiftLeft(static_cast<unsigned>(twos));
    else
        inexact = n.ShiftRight(static_cast<unsigned>(-twos));
    return n.ToUInt64();
}

// A non-zero value's 15 significant digits, rounded to nearest with ties to even, as a number
// from 10^14 to 10^15 - 1, and the decimal exponent of the first one.
std::pair<std::uint64_t, int> Round15(std::uint64_t significand, int exponent)
{
    // A guess of the decimal exponent, seldom one too low, then set right: log2 of the value
    // from its exponent and, as log2(1 + f) is about f, its next 16 bits, times log10(2), which
    // is about 1292913986 / 2^32.
    const int width = std::bit_width(significand);
    const long long log2Value =
        static_cast<long long>(exponent + width - 1) * 65536
        + static_cast<long long>(significand << (64 - width) >> 47 & 0xFFFF);
    int decimalExponent = static_cast<int>(log2Value * 1292913986 >> 48);
    for (;;) {
        bool inexact = false;
        const std::optional<std::uint64_t> scaled =
            TwiceScaled(significand, exponent, kPrecision - 1 - decimalExponent, inexact);
        const std::uint64_t twice = scaled.value_or(0);
        if (!scaled || twice >= 20 * kLowest15) {
            ++decimalExponent;
            continue;
        }
        if (twice < 2 * kLowest15) {
            --decimalExponent;
            continue;
        }
        std::uint64_t digits = twice / 2;
        if (twice % 2 != 0 && (inexact || digits % 2 != 0))
            ++digits;
        if (digits == 10 * kLowest15) {
            digits = kLowest15;
            ++decimalExponent;
        }
        return {digits, decimalExponent};
    }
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
        if (at == text.size())
            return fail();
        std::uint64_t value = 0;
        for (; at < text.size(); ++at) {
            const int digit = HexDigit(text[at]);
            if (digit < 0)
                return fail();
            value = value * 16 + static_cast<unsigned>(digit);
            if (value > 0xFFFFFFFFu)
                return fail();
        }
        // The digits are a bit pattern: 80000000 and above read as negative numbers.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    };

    const char first = text[i];
    if (first == '$' || first == 'x' || first == 'X')
        return hexFrom(i + 1);
    if (first == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        return hexFrom(i + 2);

    bool negative = false;
    if (first == '-' || first == '+') {
        negative = first == '-';
        ++i;
    }
    if (i == text.size())
        return fail();
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return fail();
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
        if (value > limit)
            return fail();
    }
    const auto signedValue = static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

std::string IntToStr(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

Extended::operator long double() const
{
    const long double magnitude = std::ldexp(static_cast<long double>(significand), exponent);
    return negative ? -magnitude : magnitude;
}

Extended ExtendedQuotient(std::int32_t a, std::int32_t b)
{
    const auto magnitude = [](std::int32_t v) {
        return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    };
    const std::uint32_t dividend = magnitude(a);
    const std::uint32_t divisor = magnitude(b);
    // The sign of a zero quotient too, as the x87 unit gives it: 0 / -5 is -0.
    Extended quotient{(a < 0) != (b < 0), 0, 0};
    if (dividend == 0)
        return quotient;
    // A shift that leaves 63 or 64 bits in the whole quotient, at most 94: within 128 bits.
    int shift = 63 + std::bit_width(divisor) - std::bit_width(dividend);
    UInt128 whole = (UInt128{dividend} << shift) / divisor;
    if (whole < UInt128{1} << 63)
        whole = (UInt128{dividend} << ++shift) / divisor;
    const std::uint64_t remainder =
        static_cast<std::uint64_t>((UInt128{dividend} << shift) - whole * divisor);
    if (2 * remainder > divisor || (2 * remainder == divisor && whole % 2 != 0))
        ++whole;
    if (whole == UInt128{1} << 64) {
        whole >>= 1;
        --shift;
    }
    quotient.significand = static_cast<std::uint64_t>(whole);
    quotient.exponent = -shift;
    return quotient;
}

std::string QuotientToStr(const Extended &value, std::string_view decimalSeparator)
{
    if (value.significand == 0)
        return "0";

    const auto [rounded, exponent] = Round15(value.significand, value.exponent);
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    std::string digits(buffer, written.ptr);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = value.negative ? "-" : "";
    if (exponent >= -4 && exponent < kPrecision) {
        if (exponent < 0) {
            text += '0';
            text += decimalSeparator;
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += digits;
        } else {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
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

#if LDBL_MANT_DIG == 64
std::string QuotientToStr(long double value, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    Extended extended{std::signbit(value), 0, 0};
    if (value != 0) {
        // frexp gives a fraction from 1/2 to 1 (subnormals too), whose 64 bits are a whole
        // number once scaled by 2^64.
        int exponent = 0;
        const long double fraction = std::frexp(std::fabs(value), &exponent);
        extended.significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        extended.exponent = exponent - 64;
    }
    return QuotientToStr(extended, decimalSeparator);
}
#endif

} // namespace quiborant
