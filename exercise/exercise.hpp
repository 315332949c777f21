// The current exercise and the arithmetic that draws and checks it (no window code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace quiborant {

// The two fractions num1/den1 x num2/den2 and whether the product answer is awaited.
struct ExerciseState
{
    std::uint8_t num1 = 0;
    std::uint8_t den1 = 0;
    std::uint8_t num2 = 0;
    std::uint8_t den2 = 0;
    bool productStep = false;
};

// Greatest common divisor of the magnitudes of a and b; throws EDivByZero when b is 0.
// Gcd(0, b) is |b|.
std::uint32_t Gcd(std::int32_t a, std::int32_t b);

// True when num/den equals the exercise's product: the cross products compared exactly.
// A zero denominator never equals the product.
bool EqualsProduct(const ExerciseState &state, std::int32_t num, std::int32_t den);

// True when numS/denS is written with a smaller numerator and a smaller denominator than
// num/den, in magnitude. The denominators are asked for only when the numerators pass, so a
// caller reading them from fields reads them only then.
template <typename ReadDenominators>
bool IsSimpler(std::int32_t numS, std::int32_t num, ReadDenominators readDenominators)
{
    const auto magnitude = [](std::int32_t v) {
        return v < 0 ? -std::int64_t{v} : std::int64_t{v};
    };
    if (magnitude(numS) >= magnitude(num))
        return false;
    const auto [denS, den] = readDenominators();
    return magnitude(denS) < magnitude(den);
}

inline bool IsSimpler(std::int32_t numS, std::int32_t denS, std::int32_t num, std::int32_t den)
{
    return IsSimpler(numS, num, [=] { return std::pair{denS, den}; });
}

// A source of uniformly drawn random numbers.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A number from 0 to range - 1.
    virtual std::uint32_t Below(std::uint32_t range) = 0;
};

// The program's source: a standard engine seeded once from the clock.
class ClockRandom final : public RandomSource
{
public:
    ClockRandom();
    // The same generator from a given seed, so that a test's run can be replayed.
    explicit ClockRandom(std::mt19937::result_type seed);
    std::uint32_t Below(std::uint32_t range) override;
    std::mt19937::result_type Seed() const { return m_seed; }

private:
    std::mt19937::result_type m_seed;
    std::mt19937 m_engine;
};

// Hands out given numbers in turn instead of drawing them, each taken modulo the range asked
// for, and records the ranges asked for: the tests script the draw with it, and so does the web
// page when a test gives it numbers. Once every number is handed out it either throws
// std::logic_error (a test that draws more than it scripted) or starts again from the first.
class ScriptedRandom final : public RandomSource
{
public:
    enum class WhenOut { Throw, StartAgain };
    static constexpr const char *kExhausted = "the draw asked for more numbers than were scripted";

    explicit ScriptedRandom(std::vector<std::uint32_t> numbers, WhenOut whenOut = WhenOut::Throw);
    std::uint32_t Below(std::uint32_t range) override;
    const std::vector<std::uint32_t> &Ranges() const { return m_ranges; }
    // Whether every number has been handed out.
    bool Exhausted() const { return m_next >= m_numbers.size(); }

private:
    std::vector<std::uint32_t> m_numbers;
    WhenOut m_whenOut;
    std::size_t m_next = 0;
    std::vector<std::uint32_t> m_ranges;
};

// low + a number drawn uniformly from 0 to range - 1.
int RandomFrom(RandomSource &random, std::uint32_t range, int low);

// Draws den1, den2, then num1 until it is prime to den1, then num2 until it is prime to den2
// and num1 x num2 is not a multiple of den1.
void DrawExercise(ExerciseState &state, RandomSource &random);

} // namespace quiborant
