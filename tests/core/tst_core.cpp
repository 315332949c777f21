// The toolkit-free code against tables of expected results. The desktop build and the web build
// both run this one program, so on every row below the two cannot differ.
//   tst_core                       runs the tables
//   tst_core quotients SEED COUNT  writes "a b separator text" for COUNT pseudo-random divisions
//   tst_core judge                 (desktop) checks such lines against the x87 unit and printf
#include "calculators.hpp"
#include "check.hpp"
#include "errors.hpp"
#include "exercise.hpp"
#include "numbers.hpp"
#include "reference.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace quiborant;

namespace {

constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

// What a call gives as text: its result, or the kind and message of the error it raises.
template <typename Call>
std::string Outcome(Call call)
{
    try {
        return call();
    } catch (const EDivByZero &error) {
        return "EDivByZero: " + error.Message();
    } catch (const EZeroDivide &error) {
        return "EZeroDivide: " + error.Message();
    } catch (const EInvalidOp &error) {
        return "EInvalidOp: " + error.Message();
    } catch (const Exception &error) {
        return "another error: " + error.Message();
    }
}

void ReadingNumbers(Checks &checks)
{
    using namespace std::string_literals;
    // Every text a field may hold, read as a whole: a value, or refused with the text quoted.
    const struct
    {
        const char *row;
        std::string text;
        std::optional<std::int32_t> value;
    } rows[] = {
        {"12", "12", 12},
        {"leading spaces", "  12", 12},
        {"plus sign", "+7", 7},
        {"minus zero", "-0", 0},
        {"leading zeros", "007", 7},
        {"zero", "0", 0},
        {"negative", "-21", -21},
        {"largest", "2147483647", kLargest},
        {"smallest", "-2147483648", kSmallest},
        {"many leading zeros", "000000000002147483647", kLargest},
        {"dollar hex", "$ff", 255},
        {"0x hex", "0x10", 16},
        {"0X hex", "0X1f", 31},
        {"x hex", "xA", 10},
        {"X hex", "XaB", 171},
        {"hex pattern all ones", "$FFFFFFFF", -1},
        {"hex pattern sign bit", "$80000000", kSmallest},
        {"hex leading zeros", "$000000000FFFFFFFF", -1},
        {"spaces before hex", "  $10", 16},
        {"empty", "", {}},
        {"spaces only", "   ", {}},
        {"trailing space", "12 ", {}},
        {"tab before", "\t12", {}},
        {"tab before a digit", "\t1", {}},
        {"lone minus", "-", {}},
        {"lone plus", "+", {}},
        {"decimal comma", "1,5", {}},
        {"decimal point", "1.5", {}},
        {"one above the largest", "2147483648", {}},
        {"one below the smallest", "-2147483649", {}},
        {"far too large", "99999999999999999999", {}},
        {"far far too large", "99999999999999999999999999", {}},
        {"letters", "abc", {}},
        {"digits then letter", "12a", {}},
        {"double sign", "--1", {}},
        {"sign before hex", "-$10", {}},
        {"sign before a short hex", "-$1", {}},
        {"sign before 0x", "-0x10", {}},
        {"lone dollar", "$", {}},
        {"lone 0x", "0x", {}},
        {"hex above 32 bits", "$100000000", {}},
        {"bad hex digit", "$fg", {}},
        {"space after sign", "- 1", {}},
        {"accented", "\xC3\xA9", {}},
        {"space inside", "1 2", {}},
        {"pasted NUL",
         "1\0"s
         "2",
         {}},
        {"pasted NUL, tab and newline", "1\0\t2\n"s, {}},
    };
    for (const auto &row : rows) {
        std::string outcome;
        try {
            outcome = IntToStr(ReadInt(row.text));
        } catch (const EConvertError &error) {
            outcome = error.Message();
        } catch (const Exception &error) {
            outcome = "another error: " + error.Message();
        }
        checks.Expect(std::string("ReadInt, ") + row.row, outcome,
                      row.value ? IntToStr(*row.value)
                                : "'" + row.text + "' is not a valid integer value");
    }

    const struct
    {
        std::int64_t value;
        std::string text;
    } integers[] = {
        {0, "0"},
        {42, "42"},
        {-12, "-12"},
        {4294967296, "4294967296"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
    };
    for (const auto &row : integers)
        checks.Expect("IntToStr " + row.text, IntToStr(row.value), row.text);
}

void Calculators(Checks &checks)
{
    const struct
    {
        std::int32_t a, b;
        std::string product;
    } products[] = {
        {6, 7, "42"},
        {-3, 4, "-12"},
        {65536, 65536, "4294967296"},
        {kLargest, 2, "4294967294"},
        {kSmallest, kSmallest, "4611686018427387904"},
        {kSmallest, -1, "2147483648"},
    };
    for (const auto &row : products)
        checks.Expect(IntToStr(row.a) + " x " + IntToStr(row.b), IntToStr(Multiply(row.a, row.b)),
                      row.product);

    // Each text with the comma, checked with the point too.
    const struct
    {
        std::int32_t a, b;
        std::string text;
    } quotients[] = {
        {10, 4, "2,5"},
        {1, 3, "0,333333333333333"},
        {2, 3, "0,666666666666667"},
        {8, 2, "4"},
        {0, 5, "0"},
        {0, -5, "0"},
        {-7, 2, "-3,5"},
        {1, 100000, "1E-5"},
        {1, 10000, "0,0001"},
        {3, 200000, "1,5E-5"},
        {1000, 7, "142,857142857143"},
        {kLargest, 1, "2147483647"},
        {kSmallest, -1, "2147483648"},
        {1, kLargest, "4,6566128752458E-10"},
        {-1, kSmallest, "4,65661287307739E-10"},
        {kSmallest, kLargest, "-1,00000000046566"},
        {kLargest, kSmallest, "-0,999999999534339"},
        // Exactly halfway between two 15-digit values: ties go to the even digit.
        {32769, 32768, "1,00003051757812"},
        {32771, 32768, "1,00009155273438"},
        // Rounded first to 64 bits, then to 15 digits, as the desktop does: that first rounding
        // moves these across the middle between two 15-digit values, and the exact quotient
        // would round the other way (...878, ...750, ...720, ...985, ...136, ...093).
        {365, 69893, "0,00522226832443879"},
        {710, 79501, "0,00893070527414749"},
        {1385375046, 1246507370, "1,11140541912721"},
        {-1205976683, 17801239, "-67,7467834120984"},
        {5401, 563446365, "9,58565062355137E-6"},
        {271386656, -87537456, "-3,10023466983094"},
        // Whose 15 digits differ when computed in double, where they would read
        // 0,00917431192660551, 0,00840336134453781, 0,00440528634361234, 0,00409836065573771 and
        // 0,00099502487562189. Computed apart from the program, with Python's fractions and
        // decimal: a / b rounded to nearest with a 64-bit significand, then to 15 digits.
        {1, 109, "0,0091743119266055"},
        {1, 119, "0,00840336134453782"},
        {1, 227, "0,00440528634361233"},
        {1, 244, "0,0040983606557377"},
        {1, 1005, "0,000995024875621891"},
        {5, 0, "EZeroDivide: Floating point division by zero"},
        {-5, 0, "EZeroDivide: Floating point division by zero"},
        {0, 0, "EInvalidOp: Invalid floating point operation"},
    };
    for (const auto &row : quotients) {
        const std::string name = IntToStr(row.a) + " / " + IntToStr(row.b);
        for (const char separator : {',', '.'}) {
            std::string text = row.text;
            if (row.b != 0)
                std::replace(text.begin(), text.end(), ',', separator);
            checks.Expect(name + " with \"" + separator + "\"", Outcome([&] {
                              return QuotientToStr(Divide(row.a, row.b), std::string(1, separator));
                          }),
                          text);
        }
#if LDBL_MANT_DIG == 64
        // The very value the x87 unit gives, zero's sign included, and the same text from it.
        if (row.b == 0)
            continue;
        const long double value = Divide(row.a, row.b);
        const long double x87 = static_cast<long double>(row.a) / static_cast<long double>(row.b);
        checks.Expect(name + " has the x87 value", value == x87);
        checks.Expect(name + " has the x87 sign", std::signbit(value) == std::signbit(x87));
        checks.Expect(name + " has the x87 text", QuotientToStr(x87, ","), row.text);
#endif
    }
}

// splitmix64: the same numbers from the same seed in every build.
std::uint64_t Next(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

// The i-th of a run of division pairs: whole-range ones, then one with a dividend below 100000,
// then one with a divisor below smallDivisor, in turn. The divisor may be 0.
std::pair<std::int32_t, std::int32_t> DivisionPair(std::uint64_t &seed, long i,
                                                   std::int32_t smallDivisor)
{
    const std::uint64_t bits = Next(seed);
    auto a = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    auto b = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
    if (i % 3 == 1)
        a %= 100000;
    else if (i % 3 == 2)
        b %= smallDivisor;
    return {a, b};
}

// The learners' model finds a quotient and its 15 digits with whole numbers, rounded to the x87
// unit's 64 bits, as WebAssembly's long double and printf cannot. On the desktop it must give
// the very value and text of the x87 division and printf; in every build, the program's text for
// a division of two 32-bit numbers.
void ReferenceQuotients(Checks &checks)
{
    using reference::Int128;
    constexpr Int128 k64 = Int128{1} << 64;
    constexpr auto kMin64 = std::numeric_limits<std::int64_t>::min();
    constexpr auto kMax64 = std::numeric_limits<std::int64_t>::max();
    const struct
    {
        Int128 a, b;
    } rows[] = {
        {1, 3},
        {2, 3},
        {-1, 3},
        {1, -3},
        {-7, -2},
        {0, -5},
        {10, 4},
        {1000, 7},
        // Both 32-bit ends.
        {kSmallest, -1},
        {kSmallest, 1},
        {kLargest, 1},
        {kLargest, 3},
        {1, kLargest},
        {-1, kSmallest},
        {kSmallest, kLargest},
        {kLargest, kSmallest},
        {kLargest, kLargest - 1},
        // Large and small quotients, on both sides of the fixed notation.
        {1, 10000},
        {1, 100000},
        {3, 200000},
        {99999, 1000000000},
        {kLargest, 7},
        {999999999999999, 1},
        {1000000000000000, 1},
        {kMax64, 1},
        {kMax64, 3},
        {kMin64, -1},
        {1, kMax64},
        {kMin64, kMax64},
        {kMax64, kMin64},
        {-1, kMin64},
        {kMax64, kMax64 - 1},
        // Where the rounding to 64 bits decides the 15th digit, and exact decimal ties (to even).
        {365, 69893},
        {710, 79501},
        {1385375046, 1246507370},
        {-1205976683, 17801239},
        {5401, 563446365},
        {271386656, -87537456},
        {32769, 32768},
        {32771, 32768},
        // 65 bits and more over a power of two: exact ties go to the even significand, the rest
        // to the nearest; a carry out of the 64 bits.
        {k64 + 1, 1},
        {k64 + 3, 1},
        {-(k64 + 3), 2},
        {2 * k64 + 2, -4},
        {4 * k64 + 5, 4},
        {4 * k64 + 4, 4},
        {-(4 * k64 + 12), -4},
        {2 * k64 - 1, 1},
        {k64 - 1, 1},
        {k64 - 1, 2}};
    for (const auto &row : rows) {
        const std::string name = reference::Decimal(row.a) + " / " + reference::Decimal(row.b);
        const std::string text = reference::DivisionText(row.a, row.b, ",");
#if LDBL_MANT_DIG == 64
        const long double value = reference::RoundedQuotient(row.a, row.b);
        const long double x87 = static_cast<long double>(row.a) / static_cast<long double>(row.b);
        checks.Expect(name + " has the x87 value", value == x87);
        checks.Expect(name + " has the x87 text", text, reference::QuotientText(x87, ","));
#endif
        if (row.a >= kSmallest && row.a <= kLargest && row.b >= kSmallest && row.b <= kLargest)
            checks.Expect(name + " has the program's text", text,
                          QuotientToStr(Divide(static_cast<std::int32_t>(row.a),
                                               static_cast<std::int32_t>(row.b)),
                                        ","));
    }

    // And pseudo-random pairs: 32-bit ones against the program's texts, 64-bit ones and any
    // value's 15 digits against the x87 unit and printf.
    std::uint64_t seed = 20261215;
    int differ = 0;
    std::string first;
    for (int i = 0; i < 30000; ++i) {
        const auto [a, b] = DivisionPair(seed, i, 1000);
        if (b == 0)
            continue;
        const std::string text = reference::DivisionText(a, b, ".");
        if (text != QuotientToStr(Divide(a, b), ".") && differ++ == 0)
            first = IntToStr(a) + " / " + IntToStr(b);
#if LDBL_MANT_DIG == 64
        const auto wideA = static_cast<std::int64_t>(Next(seed));
        const auto wideB = static_cast<std::int64_t>(Next(seed)) >> (i % 60);
        if (wideB != 0
            && reference::RoundedQuotient(wideA, wideB)
                   != static_cast<long double>(wideA) / static_cast<long double>(wideB)
            && differ++ == 0)
            first = IntToStr(wideA) + " / " + IntToStr(wideB);
        // Any x87 value: the digits found with whole numbers are printf's.
        const long double any =
            std::ldexp(static_cast<long double>(Next(seed)), static_cast<int>(i % 400) - 250);
        if (reference::RoundTo15Exactly(any) != reference::RoundTo15(any) && differ++ == 0)
            first = "the digits of " + reference::QuotientText(any, ".");
#endif
    }
    checks.Expect("pseudo-random quotients that differ, first " + first, IntToStr(differ), "0");
}

ExerciseState StateOf(std::uint8_t num1, std::uint8_t den1, std::uint8_t num2, std::uint8_t den2)
{
    ExerciseState state;
    state.num1 = num1;
    state.den1 = den1;
    state.num2 = num2;
    state.den2 = den2;
    return state;
}

std::string Fractions(const ExerciseState &state)
{
    return IntToStr(state.num1) + "/" + IntToStr(state.den1) + " x " + IntToStr(state.num2) + "/"
           + IntToStr(state.den2);
}

void Exercise(Checks &checks)
{
    // Both ways round when neither is 0: Gcd(0, b) is |b|, and Gcd(a, 0) an error.
    const struct
    {
        std::int32_t a, b;
        std::string gcd;
    } divisors[] = {
        {12, 18, "6"},
        {7, 3, "1"},
        {0, 5, "5"},
        {123456, 1, "1"},
        {65538, 4, "2"}, // the full value, not its low 16 bits
        {65539, 3, "1"},
        {-20, -42, "2"},
        {-1, 65535, "1"},
        {kSmallest, kSmallest, "2147483648"},
        {kSmallest, 6, "2"},
        {kLargest, kLargest, "2147483647"},
        {5, 0, "EDivByZero: Division by zero"},
        {-7, 0, "EDivByZero: Division by zero"},
        {0, 0, "EDivByZero: Division by zero"},
    };
    for (const auto &row : divisors) {
        checks.Expect("Gcd(" + IntToStr(row.a) + ", " + IntToStr(row.b) + ")",
                      Outcome([&] { return IntToStr(Gcd(row.a, row.b)); }), row.gcd);
        if (row.a != 0 && row.b != 0)
            checks.Expect("Gcd(" + IntToStr(row.b) + ", " + IntToStr(row.a) + ")",
                          Outcome([&] { return IntToStr(Gcd(row.b, row.a)); }), row.gcd);
    }

    const ExerciseState twoThirdsTimesFiveSevenths = StateOf(2, 3, 5, 7);
    // With 1/2 x 1/2, 1073741825 x 4 and 4 x 1 agree modulo 2^32 only.
    const ExerciseState halfTimesHalf = StateOf(1, 2, 1, 2);
    const struct
    {
        const ExerciseState &state;
        std::int32_t num, den;
        bool equal;
    } answers[] = {
        {twoThirdsTimesFiveSevenths, 10, 21, true},
        {twoThirdsTimesFiveSevenths, 20, 42, true},
        {twoThirdsTimesFiveSevenths, -10, -21, true},
        {twoThirdsTimesFiveSevenths, -10, 21, false},
        {twoThirdsTimesFiveSevenths, 0, 0, false},
        {twoThirdsTimesFiveSevenths, 10, 0, false},
        {twoThirdsTimesFiveSevenths, 0, 21, false},
        {twoThirdsTimesFiveSevenths, 10, 20, false},
        {twoThirdsTimesFiveSevenths, 21, 10, false},
        {twoThirdsTimesFiveSevenths, 1000000000, 2100000000, true},
        {twoThirdsTimesFiveSevenths, 10 * 102261126, 21 * 102261126, true},
        {twoThirdsTimesFiveSevenths, kSmallest, kSmallest, false},
        {halfTimesHalf, 1, 4, true},
        {halfTimesHalf, 1073741825, 4, false},
        {halfTimesHalf, 1, 4 + 1073741824, false},
    };
    for (const auto &row : answers)
        checks.Expect("EqualsProduct " + Fractions(row.state) + ", " + IntToStr(row.num) + "/"
                          + IntToStr(row.den),
                      EqualsProduct(row.state, row.num, row.den) == row.equal);

    // The denominators are read only when the numerators pass.
    const struct
    {
        std::int32_t numS, denS, num, den;
        bool simpler;
        int denominatorsRead;
    } simpler[] = {
        {5, 7, 10, 14, true, 1},
        {10, 7, 10, 14, false, 0}, // the same numerator
        {5, 14, 10, 14, false, 1}, // the same denominator
        {-1, -1, 2, 3, true, 1},
        {-20, 1, 10, 20, false, 0},
        {-2, -12, -1, -6, false, 0}, // larger in magnitude
        {-1, -6, -2, -12, true, 1},
        {kLargest, kLargest, kSmallest, kSmallest, true, 1}, // the largest magnitude
    };
    for (const auto &row : simpler) {
        int reads = 0;
        const bool result = IsSimpler(row.numS, row.num, [&] {
            ++reads;
            return std::pair{row.denS, row.den};
        });
        checks.Expect("IsSimpler " + IntToStr(row.numS) + "/" + IntToStr(row.denS) + " than "
                          + IntToStr(row.num) + "/" + IntToStr(row.den),
                      result == row.simpler && reads == row.denominatorsRead
                          && IsSimpler(row.numS, row.denS, row.num, row.den) == row.simpler);
    }
}

// The program's own generator, seeded from the clock unless QUIBORANT_SEED replays a run.
ClockRandom SeededRandom()
{
    const char *given = std::getenv("QUIBORANT_SEED");
    return given && *given ? ClockRandom(
               static_cast<std::mt19937::result_type>(std::strtoul(given, nullptr, 10)))
                           : ClockRandom();
}

std::string Replay(const ClockRandom &random)
{
    return " (replay with QUIBORANT_SEED=" + IntToStr(random.Seed()) + ")";
}

void Draw(Checks &checks)
{
    // The draw asks for den1 and den2 (18 values each), then num1 until it is prime to den1,
    // then num2 until it is prime to den2 and num1 x num2 is not a multiple of den1 (19 each).
    const struct
    {
        const char *row;
        std::vector<std::uint32_t> script;
        std::string drawn, ranges;
    } scripted[] = {
        // den1 = 2 + 1, den2 = 2 + 5, num1 = 1 + 1, num2 = 1 + 4.
        {"in order", {1, 5, 1, 4}, "2/3 x 5/7", "18 18 19 19 "},
        // den1 2, den2 3: num1 2 is not prime to 2, then 1; num2 3 is not prime to 3, 1 x 2 is a
        // multiple of 2, then 5.
        {"num1 and num2 drawn again", {0, 1, 1, 0, 2, 1, 4}, "1/2 x 5/3", "18 18 19 19 19 19 19 "},
        // den1 4, den2 9: num1 2 and 6 share a divisor with 4, 3 passes; num2 3 shares one with 9,
        // 8 is a multiple of den1 4, 5 passes.
        {"num1 and num2 drawn again twice",
         {2, 7, 1, 5, 2, 2, 7, 4},
         "3/4 x 5/9",
         "18 18 19 19 19 19 19 19 "},
        // den1 2, den2 3: num2 2 is a multiple of den1, 4 too, 1 passes.
        {"1/2 x 2/3 never occurs", {0, 1, 0, 1, 3, 0}, "1/2 x 1/3", "18 18 19 19 19 19 "},
        {"1/2 x 3/4 occurs", {0, 2, 0, 2}, "1/2 x 3/4", "18 18 19 19 "},
        {"improper fractions", {0, 1, 18, 18}, "19/2 x 19/3", "18 18 19 19 "},
    };
    for (const auto &row : scripted) {
        ScriptedRandom random(row.script);
        ExerciseState state;
        const std::string drawn = Outcome([&] {
            DrawExercise(state, random);
            return Fractions(state);
        });
        std::string ranges;
        for (const std::uint32_t range : random.Ranges())
            ranges += IntToStr(range) + " ";
        checks.Expect(std::string("draw: ") + row.row, drawn, row.drawn);
        checks.Expect(std::string("draw's ranges: ") + row.row, ranges, row.ranges);
        checks.Expect(std::string("draw takes its whole script: ") + row.row, random.Exhausted());
    }

    // The engine the program seeds: every draw keeps the constraints, and every denominator
    // comes up.
    ClockRandom clock = SeededRandom();
    ExerciseState state;
    bool kept = true;
    std::set<int> denominators;
    for (int i = 0; i < 20000 && kept; ++i) {
        DrawExercise(state, clock);
        kept = state.den1 >= 2 && state.den1 <= 19 && state.den2 >= 2 && state.den2 <= 19
               && state.num1 >= 1 && state.num1 <= 19 && state.num2 >= 1 && state.num2 <= 19
               && Gcd(state.num1, state.den1) == 1 && Gcd(state.num2, state.den2) == 1
               && state.num2 % state.den1 != 0 && state.num1 * state.num2 % state.den1 != 0;
        denominators.insert(state.den1);
    }
    checks.Expect("20000 draws keep the constraints, last " + Fractions(state) + Replay(clock),
                  kept);
    checks.Expect("every first denominator drawn" + Replay(clock),
                  IntToStr(static_cast<std::int64_t>(denominators.size())), "18");

    // Uniform: each of 19 values about 1000 times in 19000; 700 is more than 9 standard
    // deviations off.
    ClockRandom uniform = SeededRandom();
    int counts[19] = {};
    bool inRange = true;
    for (int i = 0; i < 19000; ++i) {
        const int value = RandomFrom(uniform, 19, 1);
        inRange = inRange && value >= 1 && value <= 19;
        if (value >= 1 && value <= 19)
            ++counts[value - 1];
    }
    std::string uneven;
    for (int value = 1; value <= 19; ++value)
        if (counts[value - 1] <= 700 || counts[value - 1] >= 1300)
            uneven += IntToStr(value) + " drawn " + IntToStr(counts[value - 1]) + " times; ";
    checks.Expect("RandomFrom 1 to 19 stays in its range" + Replay(uniform), inRange);
    checks.Expect("RandomFrom 1 to 19 is even" + Replay(uniform), uneven, "");
}

// The scripted source: each number modulo the range asked for, then a throw or the first again.
void Scripted(Checks &checks)
{
    const auto draws = [](ScriptedRandom &random, const std::vector<std::uint32_t> &ranges) {
        std::string drawn;
        for (const std::uint32_t range : ranges) {
            try {
                drawn += IntToStr(random.Below(range)) + " ";
            } catch (const std::logic_error &error) {
                drawn += std::string("[") + error.what() + "] ";
            }
        }
        return drawn;
    };
    const std::string out = "[" + std::string(ScriptedRandom::kExhausted) + "] ";
    using When = ScriptedRandom::WhenOut;
    const struct
    {
        const char *row;
        std::vector<std::uint32_t> numbers;
        When when;
        std::vector<std::uint32_t> ranges;
        std::string drawn;
    } rows[] = {
        {"in order, then a throw", {3, 0, 17}, When::Throw, {18, 19, 18, 19}, "3 0 17 " + out},
        {"a throw again", {1}, When::Throw, {5, 5, 5}, "1 " + out + out},
        {"nothing scripted", {}, When::Throw, {18}, out},
        {"modulo the range", {20, 4294967295u}, When::Throw, {18, 19}, "2 5 "},
        {"from the first again",
         {1, 5, 40},
         When::StartAgain,
         {18, 18, 19, 19, 19, 19, 19},
         "1 5 2 1 5 2 1 "},
        {"nothing to start again from", {}, When::StartAgain, {18}, out},
    };
    for (const auto &row : rows) {
        ScriptedRandom random(row.numbers, row.when);
        checks.Expect(std::string("scripted: ") + row.row, draws(random, row.ranges), row.drawn);
        checks.Expect(std::string("scripted ranges: ") + row.row, random.Ranges() == row.ranges);
    }
    ScriptedRandom random({7, 8});
    checks.Expect("not exhausted before the last number", !random.Exhausted());
    random.Below(10);
    checks.Expect("not exhausted after the first of two", !random.Exhausted());
    random.Below(10);
    checks.Expect("exhausted after the last number", random.Exhausted());
}

// Whole-range pairs, and pairs with a small dividend or divisor, where the quotients' digits
// differ most.
int WriteQuotients(std::uint64_t seed, long count)
{
    for (long i = 0; i < count; ++i) {
        const auto [a, b] = DivisionPair(seed, i, 100000);
        if (b == 0)
            continue;
        const char *separator = i % 2 ? "," : ".";
        std::cout << a << ' ' << b << ' ' << separator << ' '
                  << QuotientToStr(Divide(a, b), separator) << '\n';
    }
    return 0;
}

#if LDBL_MANT_DIG == 64
int JudgeQuotients()
{
    long judged = 0;
    long wrong = 0;
    std::int32_t a, b;
    std::string separator, text;
    while (std::cin >> a >> b >> separator >> text) {
        ++judged;
        const std::string expected = reference::QuotientText(
            static_cast<long double>(a) / static_cast<long double>(b), separator);
        if (text != expected && ++wrong <= 10)
            std::cout << "FAIL " << a << " / " << b << ": got \"" << text << "\", expected \""
                      << expected << "\"\n";
    }
    std::cout << "judge: " << judged << " quotient texts, " << wrong << " wrong\n";
    return judged > 0 && wrong == 0 ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "quotients" && argc == 4)
        return WriteQuotients(std::strtoull(argv[2], nullptr, 10),
                              std::strtol(argv[3], nullptr, 10));
#if LDBL_MANT_DIG == 64
    if (mode == "judge")
        return JudgeQuotients();
#endif
    if (!mode.empty()) {
        std::cerr << "usage: tst_core [quotients SEED COUNT | judge]\n";
        return 2;
    }
    Checks checks;
    ReadingNumbers(checks);
    Calculators(checks);
    ReferenceQuotients(checks);
    Exercise(checks);
    Draw(checks);
    Scripted(checks);
    return checks.Result("tst_core");
}
