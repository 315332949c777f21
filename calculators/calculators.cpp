// The two side calculators' computations (no window code).
#include "calculators.hpp"

#include "errors.hpp"

namespace quiborant {

std::int64_t Multiply(std::int32_t a, std::int32_t b)
{
    return std::int64_t{a} * b;
}

Extended Divide(std::int32_t a, std::int32_t b)
{
    if (b == 0) {
        if (a == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return ExtendedQuotient(a, b);
}

} // namespace quiborant
