// The page's markup and sizes, written from the window's table of controls.
#include "markup.hpp"

#include <algorithm>
#include <stdexcept>

namespace quiborant::page {

namespace {

// The window's two radio buttons answer one question: one group.
constexpr std::string_view kRadioGroup = "choice";

class Tag
{
public:
    Tag(std::string_view tag) : m_text("<") { m_text.append(tag); }

    Tag &Attribute(std::string_view name, std::string_view value)
    {
        m_text.append(" ").append(name).append("=\"").append(EscapeHtml(value)).append("\"");
        return *this;
    }
    Tag &AttributeIf(bool wanted, std::string_view name, std::string_view value)
    {
        return wanted ? Attribute(name, value) : *this;
    }
    Tag &Flag(std::string_view name, bool wanted = true)
    {
        if (wanted)
            m_text.append(" ").append(name);
        return *this;
    }
    std::string Open() const { return m_text + ">"; }

private:
    std::string m_text;
};

std::string Px(int value)
{
    return std::to_string(value) + "px";
}

// A control's place in its window or group, and its width where the style sheet has none.
std::string Place(const ControlSpec &spec, bool width)
{
    std::string place = "left:" + Px(spec.left) + ";top:" + Px(spec.top);
    if (width)
        place += ";width:" + Px(spec.width);
    return place;
}

std::string TabIndex(const ControlSpec &spec)
{
    return std::to_string(spec.tab);
}

std::string CaptionClass(const ControlSpec &spec)
{
    if (spec.pixels == 0)
        return "caption";
    if (spec.pixels == controls::kIntroPixels)
        return "caption big";
    if (spec.pixels == controls::kSignPixels)
        return "caption sign";
    throw std::invalid_argument(std::string(spec.name) + ": the page has no caption of "
                                + Px(spec.pixels));
}

std::string_view EnterKeyHint(const ControlSpec &spec)
{
    switch (spec.enter) {
    case OnEnter::Focus:
        return "next";
    case OnEnter::Press:
        return "go";
    case OnEnter::Default:
        break;
    }
    return "";
}

std::string Caption(const ControlSpec &spec)
{
    const bool named = !spec.accessibleName.empty();
    return Tag("div")
               .Attribute("id", spec.name)
               .Attribute("class", CaptionClass(spec))
               .AttributeIf(named, "role", "img")
               .Attribute("style", Place(spec, false))
               .AttributeIf(named, "aria-label", spec.accessibleName)
               .Flag("hidden", !spec.shown)
               .Open()
           + EscapeHtml(spec.text) + "</div>";
}

std::string Number(const ControlSpec &spec)
{
    return Tag("div")
               .Attribute("id", spec.name)
               .Attribute("class", "number")
               .Attribute("role", "img")
               .Attribute("style", Place(spec, false))
               .Attribute("aria-label", spec.accessibleName)
               .Flag("hidden", !spec.shown)
               .Open()
           + "</div>";
}

std::string Field(const ControlSpec &spec)
{
    const std::string_view hint = EnterKeyHint(spec);
    return Tag("input")
        .Attribute("id", spec.name)
        .Attribute("type", "text")
        .Attribute("maxlength", std::to_string(kLongestText))
        .AttributeIf(spec.digits, "inputmode", "numeric")
        .AttributeIf(!hint.empty(), "enterkeyhint", hint)
        .AttributeIf(spec.tab > 0, "tabindex", TabIndex(spec))
        .Attribute("style", Place(spec, false))
        .AttributeIf(!spec.accessibleName.empty(), "aria-label", spec.accessibleName)
        .AttributeIf(!spec.description.empty(), "aria-description", spec.description)
        .Attribute("autocomplete", "off")
        .Attribute("autocapitalize", "off")
        .Attribute("spellcheck", "false")
        .Flag("hidden", !spec.shown)
        .Open();
}

// Read-only and out of the tab order: nothing to type, nothing to spell.
std::string Result(const ControlSpec &spec)
{
    return Tag("input")
        .Attribute("id", spec.name)
        .Attribute("type", "text")
        .Attribute("maxlength", std::to_string(kLongestText))
        .Attribute("class", "result")
        .Attribute("tabindex", "-1")
        .Flag("readonly")
        .Attribute("style", Place(spec, false))
        .AttributeIf(!spec.accessibleName.empty(), "aria-label", spec.accessibleName)
        .AttributeIf(!spec.description.empty(), "aria-description", spec.description)
        .Attribute("autocomplete", "off")
        .Flag("hidden", !spec.shown)
        .Open();
}

std::string Button(const ControlSpec &spec)
{
    return Tag("button")
               .Attribute("id", spec.name)
               .Attribute("type", "button")
               .AttributeIf(spec.tab > 0, "tabindex", TabIndex(spec))
               .Attribute("style", Place(spec, true))
               .AttributeIf(!spec.accessibleName.empty(), "aria-label", spec.accessibleName)
               .AttributeIf(!spec.description.empty(), "aria-description", spec.description)
               .Flag("hidden", !spec.shown)
               .Open()
           + EscapeHtml(spec.text) + "</button>";
}

// The radio button inside its caption, which a click on the text reaches; both show and hide
// together.
std::string Radio(const ControlSpec &spec)
{
    const std::string label = Tag("label")
                                  .Attribute("class", "radio")
                                  .Attribute("style", Place(spec, true))
                                  .Flag("hidden", !spec.shown)
                                  .Open();
    const std::string input =
        Tag("input")
            .Attribute("id", spec.name)
            .Attribute("type", "radio")
            .Attribute("name", kRadioGroup)
            .AttributeIf(spec.tab > 0, "tabindex", TabIndex(spec))
            .AttributeIf(!spec.accessibleName.empty(), "aria-label", spec.accessibleName)
            .AttributeIf(!spec.description.empty(), "aria-description", spec.description)
            .Open();
    return label + input + EscapeHtml(spec.text) + "</label>";
}

class Writer
{
public:
    Writer(std::span<const ControlSpec> table, std::span<const Control> order)
        : m_table(table), m_order(order)
    {
        for (const ControlSpec &spec : table) {
            const auto times = std::count(order.begin(), order.end(), spec.control);
            if (times != 1)
                throw std::invalid_argument(std::string(spec.name) + " is "
                                            + (times == 0 ? "missing from" : "more than once in")
                                            + " the reading order");
        }
        if (order.size() != table.size())
            throw std::invalid_argument("the reading order names a control the table lacks");
    }

    std::string Write() const
    {
        std::string markup;
        for (const Control control : m_order) {
            const ControlSpec &spec = Row(control);
            if (!spec.group)
                markup += Emit(spec, 1);
            else if (Row(*spec.group).kind != Kind::Group)
                throw std::invalid_argument(std::string(spec.name) + " lies in "
                                            + std::string(Row(*spec.group).name)
                                            + ", which is no group");
        }
        return markup;
    }

private:
    const ControlSpec &Row(Control control) const
    {
        for (const ControlSpec &spec : m_table)
            if (spec.control == control)
                return spec;
        throw std::invalid_argument("a control the table lacks");
    }

    std::string Emit(const ControlSpec &spec, int depth) const
    {
        const std::string indent(2 * depth, ' ');
        switch (spec.kind) {
        case Kind::Caption:
            return indent + Caption(spec) + "\n";
        case Kind::Number:
            return indent + Number(spec) + "\n";
        case Kind::Field:
            return indent + Field(spec) + "\n";
        case Kind::Result:
            return indent + Result(spec) + "\n";
        case Kind::Button:
            return indent + Button(spec) + "\n";
        case Kind::Radio:
            return indent + Radio(spec) + "\n";
        case Kind::Group:
            break;
        }
        if (depth > 1)
            throw std::invalid_argument(std::string(spec.name) + " is a group inside a group");
        std::string group = indent
                            + Tag("fieldset")
                                  .Attribute("id", spec.name)
                                  .Attribute("style", Place(spec, false))
                                  .Flag("hidden", !spec.shown)
                                  .Open()
                            + "\n" + indent + "  <legend>" + EscapeHtml(spec.text) + "</legend>\n";
        for (const Control control : m_order) {
            const ControlSpec &inside = Row(control);
            if (inside.group == spec.control)
                group += Emit(inside, depth + 1);
        }
        return group + indent + "</fieldset>\n";
    }

    std::span<const ControlSpec> m_table;
    std::span<const Control> m_order;
};

} // namespace

std::string EscapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string Markup(std::span<const ControlSpec> table, std::span<const Control> order)
{
    return Writer(table, order).Write();
}

std::string Sizes()
{
    return ":root { --window-width: " + Px(kWindowWidth) + "; --window-height: " + Px(kWindowHeight)
           + "; --window-pixels: " + Px(kWindowPixels) + "; --field-pixels: " + Px(kFieldPixels)
           + "; --smallest-result-pixels: " + Px(kSmallestResultPixels) + "; --intro-pixels: "
           + Px(controls::kIntroPixels) + "; --sign-pixels: " + Px(controls::kSignPixels) + "; }\n";
}

} // namespace quiborant::page
