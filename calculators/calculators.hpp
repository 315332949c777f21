// The two side calculators' computations (no window code).
#pragma once

#include "numbers.hpp"

#include <cstdint>

namespace quiborant {

// The exact product of two 32-bit integers.
std::int64_t Multiply(std::int32_t a, std::int32_t b);

// a / b in extended precision (a 64-bit significand), the same value in every build; throws
// EZeroDivide for a non-zero a over zero and EInvalidOp for zero over zero, so no infinity or
// not-a-number ever comes out.
Extended Divide(std::int32_t a, std::int32_t b);

} // namespace quiborant
