// What the web page's script calls in the WebAssembly: the division calculator's computation.
#include "calculators.hpp"
#include "errors.hpp"
#include "numbers.hpp"

#include <emscripten/emscripten.h>

#include <string>

namespace {

std::string g_text; // the last call's text, read by the page before its next call

} // namespace

// The division of two field texts, as the calculator makes it: 0 with the quotient's text, 1 when
// a field is empty (the result is cleared), 2 with the message of the error that stops it.
extern "C" EMSCRIPTEN_KEEPALIVE int quiborant_divide(const char *dividend, const char *divisor,
                                                     const char *separator)
{
    try {
        const std::string a = dividend;
        const std::string b = divisor;
        if (a.empty() || b.empty()) {
            g_text.clear();
            return 1;
        }
        g_text = QuotientToStr(Divide(ReadInt(a), ReadInt(b)), separator);
        return 0;
    } catch (const Exception &error) {
        g_text = error.Message();
    } catch (const std::exception &error) {
        g_text = error.what();
    }
    return 2;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char *quiborant_text()
{
    return g_text.c_str();
}
