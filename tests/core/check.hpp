// A few lines of checking for the toolkit-free test programs, which run in the desktop build and,
// under Node.js, in the web build: no test framework is compiled to WebAssembly.
#pragma once

#include "exercise.hpp"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Counts and reports failed expectations; the program's exit status is the verdict.
class Checks
{
public:
    void Expect(std::string_view row, const std::string &actual, const std::string &expected)
    {
        ++m_count;
        if (actual == expected)
            return;
        ++m_failures;
        std::printf("FAIL %.*s\n  got      \"%s\"\n  expected \"%s\"\n",
                    static_cast<int>(row.size()), row.data(), actual.c_str(), expected.c_str());
    }

    void Expect(std::string_view row, bool holds) { Expect(row, holds ? "true" : "false", "true"); }

    // Prints the totals; the exit status.
    int Result(std::string_view program) const
    {
        std::printf("%.*s: %d checks, %d failed\n", static_cast<int>(program.size()),
                    program.data(), m_count, m_failures);
        return m_count > 0 && m_failures == 0 ? 0 : 1;
    }

private:
    int m_count = 0;
    int m_failures = 0;
};

// Hands out the scripted numbers in order and records the range asked for each.
class ScriptedRandom final : public quiborant::RandomSource
{
public:
    explicit ScriptedRandom(std::deque<std::uint32_t> numbers) : m_numbers(std::move(numbers)) {}

    std::uint32_t Below(std::uint32_t range) override
    {
        ranges.push_back(range);
        if (m_numbers.empty())
            throw std::logic_error("the draw asked for more numbers than were scripted");
        const std::uint32_t next = m_numbers.front();
        m_numbers.pop_front();
        return next;
    }

    std::vector<std::uint32_t> ranges;

private:
    std::deque<std::uint32_t> m_numbers;
};
