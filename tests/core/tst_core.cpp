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

#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace quiborant;

namespace {

constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

// What a call gives as text: its result, or the message of the error it raises.
template <typename Call>
std::string Outcome(Call call)
{
    try {
        return call();
    } catch (const Exception &error) {
        return error.Message();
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

    const struct
    {
        std::int32_t a, b;
        const char *separator;
        std::string text;
    } quotients[] = {
        {10, 4, ",", "2,5"},
        {10, 4, ".", "2.5"},
        {1, 3, ",", "0,333333333333333"},
        {2, 3, ",", "0,666666666666667"},
        {8, 2, ",", "4"},
        {0, 5, ",", "0"},
        {0, -5, ",", "0"},
        {-7, 2, ",", "-3,5"},
        {1, 100000, ",", "1E-5"},
        {1, 10000, ",", "0,0001"},
        {3, 200000, ".", "1.5E-5"},
        {1000, 7, ".", "142.857142857143"},
        {kLargest, 1, ",", "2147483647"},
        {kSmallest, -1, ",", "2147483648"},
        {1, kLargest, ",", "4,6566128752458E-10"},
        {-1, kSmallest, ",", "4,65661287307739E-10"},
        {kSmallest, kLargest, ",", "-1,00000000046566"},
        {kLargest, kSmallest, ",", "-0,999999999534339"},
        // Exact ties go to the even digit.
        {32769, 32768, ",", "1,00003051757812"},
        {32771, 32768, ",", "1,00009155273438"},
        // Rounded first to 64 bits, then to 15 digits, as the desktop does: exact rounding would
        // give a different last digit.
        {365, 69893, ",", "0,00522226832443879"},
        {710, 79501, ",", "0,00893070527414749"},
        {1385375046, 1246507370, ",", "1,11140541912721"},
        {-1205976683, 17801239, ",", "-67,7467834120984"},
        {5401, 563446365, ".", "9.58565062355137E-6"},
        {271386656, -87537456, ".", "-3.10023466983094"},
        {5, 0, ",", "Floating point division by zero"},
        {-5, 0, ",", "Floating point division by zero"},
        {0, 0, ",", "Invalid floating point operation"},
    };
    for (const auto &row : quotients)
        checks.Expect(IntToStr(row.a) + " / " + IntToStr(row.b) + " with \"" + row.separator + "\"",
                      Outcome([&] { return QuotientToStr(Divide(row.a, row.b), row.separator); }),
                      row.text);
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

ExerciseState TwoThirdsTimesFiveSevenths()
{
    ExerciseState state;
    state.num1 = 2;
    state.den1 = 3;
    state.num2 = 5;
    state.den2 = 7;
    return state;
}

void Exercise(Checks &checks)
{
    const struct
    {
        std::int32_t a, b;
        std::string gcd;
    } divisors[] = {
        {12, 18, "6"},
        {7, 3, "1"},
        {0, 5, "5"},
        {65538, 4, "2"},
        {-20, -42, "2"},
        {kSmallest, kSmallest, "2147483648"},
        {kSmallest, 6, "2"},
        {5, 0, "Division by zero"},
        {0, 0, "Division by zero"},
    };
    for (const auto &row : divisors)
        checks.Expect("Gcd(" + IntToStr(row.a) + ", " + IntToStr(row.b) + ")",
                      Outcome([&] { return IntToStr(Gcd(row.a, row.b)); }), row.gcd);

    const ExerciseState state = TwoThirdsTimesFiveSevenths();
    const struct
    {
        std::int32_t num, den;
        bool equal;
    } answers[] = {
        {10, 21, true},
        {20, 42, true},
        {-10, -21, true},
        {0, 0, false},
        {10, 20, false},
        {21, 10, false},
        {1000000000, 2100000000, true},
        {kSmallest, kSmallest, false},
    };
    for (const auto &row : answers)
        checks.Expect("EqualsProduct 2/3 x 5/7, " + IntToStr(row.num) + "/" + IntToStr(row.den),
                      EqualsProduct(state, row.num, row.den) == row.equal);

    const struct
    {
        std::int32_t numS, denS, num, den;
        bool simpler;
        int denominatorsRead;
    } simpler[] = {
        {5, 7, 10, 14, true, 1}, {10, 7, 10, 14, false, 0},  {5, 14, 10, 14, false, 1},
        {-1, -1, 2, 3, true, 1}, {-20, 1, 10, 20, false, 0},
    };
    for (const auto &row : simpler) {
        int reads = 0;
        const bool result = IsSimpler(row.numS, row.num, [&] {
            ++reads;
            return std::pair{row.denS, row.den};
        });
        checks.Expect("IsSimpler " + IntToStr(row.numS) + "/" + IntToStr(row.denS) + " than "
                          + IntToStr(row.num) + "/" + IntToStr(row.den),
                      result == row.simpler && reads == row.denominatorsRead);
    }
}

std::string Fractions(const ExerciseState &state)
{
    return IntToStr(state.num1) + "/" + IntToStr(state.den1) + " x " + IntToStr(state.num2) + "/"
           + IntToStr(state.den2);
}

void Draw(Checks &checks)
{
    // den1 = 2, den2 = 3; num1 = 2 is not prime to 2, then 1; num2 = 3 is not prime to 3, 1 x 2
    // is a multiple of 2, then 5.
    ScriptedRandom random({0, 1, 1, 0, 2, 1, 4});
    ExerciseState state;
    DrawExercise(state, random);
    std::string ranges;
    for (const std::uint32_t range : random.Ranges())
        ranges += IntToStr(range) + " ";
    checks.Expect("draw from a script", Fractions(state), "1/2 x 5/3");
    checks.Expect("ranges the draw asks for", ranges, "18 18 19 19 19 19 19 ");

    // The engine the program seeds: every draw keeps the constraints.
    ClockRandom clock;
    bool kept = true;
    for (int i = 0; i < 2000 && kept; ++i) {
        DrawExercise(state, clock);
        kept = state.den1 >= 2 && state.den1 <= 19 && state.den2 >= 2 && state.den2 <= 19
               && state.num1 >= 1 && state.num1 <= 19 && state.num2 >= 1 && state.num2 <= 19
               && Gcd(state.num1, state.den1) == 1 && Gcd(state.num2, state.den2) == 1
               && state.num2 % state.den1 != 0;
    }
    checks.Expect("2000 clock-seeded draws keep the constraints, last " + Fractions(state), kept);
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
