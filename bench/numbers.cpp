// What reading a field's number and writing the calculators' results cost, without Qt.
#include "numbers.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

using namespace quiborant;

namespace {

void BM_ReadInt(benchmark::State &state, std::string_view text)
{
    for (auto _ : state) {
        // Copied afresh and passed through DoNotOptimize on each pass, so that the compiler cannot
        // treat the text as a known constant and work out the conversion ahead of the loop.
        std::string_view input = text;
        benchmark::DoNotOptimize(input);
        benchmark::DoNotOptimize(ReadInt(input));
    }
}
BENCHMARK_CAPTURE(BM_ReadInt, decimal, std::string_view("12345"));
BENCHMARK_CAPTURE(BM_ReadInt, smallest, std::string_view("-2147483648"));
// Two leading blanks and a prefix come before the digits, whose value is 2147483647, the largest
// 32-bit integer.
BENCHMARK_CAPTURE(BM_ReadInt, hexadecimal, std::string_view("  0x7fffffff"));

// The error road: the exception ReadInt throws is most of this cost.
void BM_ReadIntError(benchmark::State &state)
{
    for (auto _ : state) {
        std::string_view input = "12a";
        benchmark::DoNotOptimize(input);
        try {
            benchmark::DoNotOptimize(ReadInt(input));
            // Reached only when ReadInt returns without throwing: the run is then reported as an
            // error, not as a time for the error road.
            state.SkipWithError("ReadInt accepted 12a");
        } catch (const std::exception &) {
        }
    }
}
BENCHMARK(BM_ReadIntError);

void BM_QuotientText(benchmark::State &state, long double quotient)
{
    for (auto _ : state) {
        long double value = quotient;
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(QuotientToStr(value, ","));
    }
}
// The second argument is only turned into the benchmark's label, never computed; the third is the
// quotient measured.
BENCHMARK_CAPTURE(BM_QuotientText, 22 / 7, 22.0L / 7.0L);
BENCHMARK_CAPTURE(BM_QuotientText, 1 / 100000, 1.0L / 100000.0L);
BENCHMARK_CAPTURE(BM_QuotientText, -2147483648 / 1, -2147483648.0L);

// Times the lowest product two 32-bit factors can give: a sign and 19 digits.
void BM_IntToStr(benchmark::State &state)
{
    for (auto _ : state) {
        std::int64_t value = -4611686016279904256; // -2147483648 x 2147483647
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(IntToStr(value));
    }
}
BENCHMARK(BM_IntToStr);

} // namespace

BENCHMARK_MAIN();
