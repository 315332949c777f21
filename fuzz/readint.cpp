// Fuzzes ReadInt with any text: it accepts exactly the whole numbers the reference reads, with
// their value, and the value reads back the same after IntToStr; any other text gives exactly
// the conversion message naming the text. No other exception, crash or undefined behaviour.
#include "errors.hpp"
#include "numbers.hpp"
#include "reference.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace quiborant;

namespace {

[[noreturn]] void Fail(const char *what, std::string_view text, const std::string &detail)
{
    std::fprintf(stderr, "%s for the text \"%.*s\" (%zu bytes): %s\n", what,
                 static_cast<int>(text.size()), text.data(), text.size(), detail.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::optional<std::int64_t> expected = reference::ReadWhole(text);
    try {
        const std::int32_t value = ReadInt(text);
        if (!expected)
            Fail("accepted", text, "read as " + std::to_string(value));
        if (value != *expected)
            Fail("wrong value", text,
                 std::to_string(value) + " instead of " + std::to_string(*expected));
        const std::string written = IntToStr(value);
        if (written != reference::Decimal(value))
            Fail("wrong integer text", text, written);
        if (ReadInt(written) != value)
            Fail("does not read back", text, written);
    } catch (const EConvertError &error) {
        if (expected)
            Fail("refused", text, "worth " + std::to_string(*expected));
        if (error.Message() != reference::NotAnInteger(text))
            Fail("wrong message", text, error.Message());
    } catch (const std::exception &error) {
        Fail("unexpected error", text, error.what());
    }
    return 0;
}
