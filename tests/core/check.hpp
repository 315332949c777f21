// A few lines of checking for the toolkit-free test programs, which run in the desktop build and,
// under Node.js, in the web build: no test framework is compiled to WebAssembly.
#pragma once

// The test programs script the draw with the exercise library's ScriptedRandom.
#include "exercise.hpp"

#include <cstdio>
#include <string>
#include <string_view>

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
