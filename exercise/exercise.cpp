// The current exercise and the arithmetic that draws and checks it (no window code).
#include "exercise.hpp"

#include "errors.hpp"

#include <chrono>
#include <stdexcept>

namespace quiborant {

std::uint32_t Gcd(std::int32_t a, std::int32_t b)
{
    // Magnitudes as unsigned, so that -2147483648 has one too.
    const auto magnitude = [](std::int32_t v) {
        return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    };
    std::uint32_t x = magnitude(a);
    std::uint32_t y = magnitude(b);
    if (y == 0)
        throw EDivByZero();
    while (const std::uint32_t r = x % y) {
        x = y;
        y = r;
    }
    return y;
}

bool EqualsProduct(const ExerciseState &state, std::int32_t num, std::int32_t den)
{
    if (den == 0)
        return false;
    // At most 2^31 x 255 x 255 on each side: exact in 64 bits.
    const std::int64_t left = std::int64_t{den} * state.num1 * state.num2;
    const std::int64_t right = std::int64_t{num} * state.den1 * state.den2;
    return left == right;
}

ClockRandom::ClockRandom()
    : ClockRandom(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()))
{}

ClockRandom::ClockRandom(std::mt19937::result_type seed) : m_seed(seed), m_engine(seed) {}

std::uint32_t ClockRandom::Below(std::uint32_t range)
{
    return std::uniform_int_distribution<std::uint32_t>(0, range - 1)(m_engine);
}

ScriptedRandom::ScriptedRandom(std::vector<std::uint32_t> numbers, WhenOut whenOut)
    : m_numbers(std::move(numbers)), m_whenOut(whenOut)
{}

std::uint32_t ScriptedRandom::Below(std::uint32_t range)
{
    m_ranges.push_back(range);
    if (range == 0)
        throw std::invalid_argument("a draw from no number at all");
    if (m_next >= m_numbers.size()) {
        if (m_whenOut == WhenOut::Throw || m_numbers.empty())
            throw std::logic_error(kExhausted);
        m_next = 0;
    }
    return m_numbers[m_next++] % range;
}

int RandomFrom(RandomSource &random, std::uint32_t range, int low)
{
    return low + static_cast<int>(random.Below(range));
}

void DrawExercise(ExerciseState &state, RandomSource &random)
{
    const auto draw = [&random](std::uint32_t range, int low) {
        return static_cast<std::uint8_t>(RandomFrom(random, range, low));
    };
    state.den1 = draw(18, 2);
    state.den2 = draw(18, 2);
    do
        state.num1 = draw(19, 1);
    while (Gcd(state.num1, state.den1) != 1);
    do
        state.num2 = draw(19, 1);
    // The remainder is by den1 alone, then multiplied by den2, which is never zero: the test is
    // that num1 x num2 is not a multiple of den1.
    while (Gcd(state.num2, state.den2) != 1
           || ((state.num1 * state.num2) % state.den1) * state.den2 == 0);
}

} // namespace quiborant
