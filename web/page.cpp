// The page's side of the flow: the window's controls are the page's elements, found by id.
#include "flow.hpp"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace quiborant;

namespace {

// The page's script (window.js) keeps the element work; these only pass names and texts. Each
// call goes through quiborant.call (page.html): an error in the page's script stops the page
// rather than reaching the handler, and once stopped nothing reaches the window.
// A text is passed with its length in bytes, never up to a NUL: a pasted text may hold U+0000,
// and emscripten's UTF8ToString stops at the first, length or not.
// clang-format off
EM_JS(char *, js_text, (const char *name, int *length), {
    const text = quiborant.call(() => quiborant.window.text(UTF8ToString(name)), "");
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    HEAP32[length >> 2] = size - 1;
    return copy;
});
// A number's accessible name comes with its text; for any other control it is empty.
EM_JS(void, js_set_text, (const char *name, const char *text, int length, const char *label,
                          int labelLength), {
    const decoded = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
    const named = new TextDecoder().decode(HEAPU8.subarray(label, label + labelLength));
    quiborant.call(() => quiborant.window.setText(UTF8ToString(name), decoded, named));
});
EM_JS(void, js_set_visible, (const char *name, int visible), {
    quiborant.call(() => quiborant.window.setVisible(UTF8ToString(name), visible !== 0));
});
EM_JS(int, js_is_checked, (const char *name), {
    return quiborant.call(() => quiborant.window.isChecked(UTF8ToString(name)), false) ? 1 : 0;
});
EM_JS(void, js_uncheck, (const char *name), {
    quiborant.call(() => quiborant.window.uncheck(UTF8ToString(name)));
});
EM_JS(void, js_focus, (const char *name), {
    quiborant.call(() => quiborant.window.focus(UTF8ToString(name)));
});
// Enter's move to a field, as Tab moves there.
EM_JS(void, js_select, (const char *name), {
    quiborant.call(() => quiborant.window.select(UTF8ToString(name)));
});
EM_JS(void, js_announce, (const char *text, int length), {
    const decoded = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
    quiborant.call(() => quiborant.window.announce(decoded));
});
EM_JS(char *, js_separator, (int *length), {
    const text = quiborant.call(() => quiborant.window.separator, ".");
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    HEAP32[length >> 2] = size - 1;
    return copy;
});
EM_JS(void, js_close, (), { quiborant.call(() => quiborant.window.close()); });
// The page shows the box, and holds what the handler changes after it until the box is closed.
EM_JS(void, js_show_box, (int error, const char *text, int length), {
    const decoded = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
    quiborant.call(() => quiborant.window.showBox(error !== 0, decoded));
});
// clang-format on

// A text the page's script allocated, of length bytes, freed once copied.
std::string Taken(char *text, int length)
{
    std::string copy = text ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    std::free(text);
    return copy;
}

std::string NameOf(Control control)
{
    return std::string(Name(control));
}

class WebWindow final : public FlowWindow
{
public:
    std::string Text(Control control) const override
    {
        int length = 0;
        char *text = js_text(NameOf(control).c_str(), &length);
        return Taken(text, length);
    }
    void SetText(Control control, std::string_view text) override
    {
        const std::string copy(text);
        const std::string label =
            EntryOf(control).kind == Kind::Number ? NumberName(control, text) : std::string();
        js_set_text(NameOf(control).c_str(), copy.data(), static_cast<int>(copy.size()),
                    label.data(), static_cast<int>(label.size()));
    }
    void SetVisible(Control control, bool visible) override
    {
        js_set_visible(NameOf(control).c_str(), visible);
    }
    bool IsChecked(Control radio) const override
    {
        return js_is_checked(NameOf(radio).c_str()) != 0;
    }
    void Uncheck(Control radio) override { js_uncheck(NameOf(radio).c_str()); }
    void Focus(Control control) override { js_focus(NameOf(control).c_str()); }
    void ShowMessage(std::string_view text) override
    {
        const std::string copy(text);
        js_show_box(0, copy.data(), static_cast<int>(copy.size()));
    }
    void ShowError(std::string_view text) override
    {
        const std::string copy(text);
        js_show_box(1, copy.data(), static_cast<int>(copy.size()));
    }
    void Announce(std::string_view text) override
    {
        const std::string copy(text);
        js_announce(copy.data(), static_cast<int>(copy.size()));
    }
    std::string DecimalSeparator() const override
    {
        int length = 0;
        char *separator = js_separator(&length);
        return Taken(separator, length);
    }
    void Close() override { js_close(); }
};

WebWindow g_window;
std::unique_ptr<Flow> g_flow;

} // namespace

// The page starts its flow with a seed from the browser's random source, or, for the tests
// only, with scripted draws ("1,5,1,4": each number one draw's offset).
extern "C" EMSCRIPTEN_KEEPALIVE void quiborant_start(std::uint32_t seed, const char *scripted)
{
    std::vector<std::uint32_t> numbers;
    for (const char *at = scripted; at && *at;) {
        char *end = nullptr;
        const unsigned long value = std::strtoul(at, &end, 10);
        if (end == at || value > UINT32_MAX)
            break;
        numbers.push_back(static_cast<std::uint32_t>(value));
        at = *end == ',' ? end + 1 : end;
        if (*end != ',' && *end != '\0')
            break;
    }
    std::unique_ptr<RandomSource> random;
    if (numbers.empty())
        random = std::make_unique<ClockRandom>(seed);
    else
        random = std::make_unique<ScriptedRandom>(std::move(numbers),
                                                  ScriptedRandom::WhenOut::StartAgain);
    g_flow = std::make_unique<Flow>(g_window, std::move(random));
}

// A control's activation (a button clicked, a radio button becoming checked), by the control's
// name; the flow's handlers never throw.
extern "C" EMSCRIPTEN_KEEPALIVE void quiborant_event(const char *name)
{
    if (!g_flow || !name)
        return;
    if (const std::optional<Control> control = ControlNamed(name))
        g_flow->Activate(*control);
}

// Enter in a control (held: a repeat), carried out as the flow answers. Whether the key is the
// flow's: if so, the browser does nothing more with it.
extern "C" EMSCRIPTEN_KEEPALIVE int quiborant_enter(const char *name, int repeat)
{
    if (!g_flow || !name)
        return 0;
    const std::optional<Control> control = ControlNamed(name);
    if (!control)
        return 0;
    const EnterAnswer answer = g_flow->Enter(*control, repeat != 0);
    switch (answer.step) {
    case EnterAnswer::Default:
        return 0;
    case EnterAnswer::Ignore:
        break;
    case EnterAnswer::Focus:
        js_select(NameOf(answer.to).c_str());
        break;
    case EnterAnswer::Press:
        // The button's handler, as its click runs it: here, in the same call, rather than through
        // a click whose listener would call the module again while this call is still on its stack.
        g_flow->Activate(answer.to);
        break;
    }
    return 1;
}

// Whether the exercise waits for the product (read by the tests).
extern "C" EMSCRIPTEN_KEEPALIVE int quiborant_product_step()
{
    return g_flow && g_flow->Exercise().productStep ? 1 : 0;
}
