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
    // The attribute where its value is not empty.
    Tag &Given(std::string_view name, std::string_view value)
    {
        return AttributeIf(!value.empty(), name, value);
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

// A text size of the window's, in pixels at the browser's default text size of 16, as rem: the
// learner's own default size scales it. A sixteenth is exact in four decimals.
std::string Rem(int pixels)
{
    std::string text = std::to_string(pixels / 16);
    if (const int rest = pixels % 16) {
        std::string decimals = std::to_string(rest * 625);
        decimals.insert(0, 4 - decimals.size(), '0');
        decimals.erase(decimals.find_last_not_of('0') + 1);
        text += "." + decimals;
    }
    return text + "rem";
}

// A control's place in its window or group, and its width where its row gives one (a caption
// is as wide as its text).
std::string Place(const ControlEntry &entry)
{
    std::string place = "left:" + Px(entry.left) + ";top:" + Px(entry.top);
    if (entry.width > 0)
        place += ";width:" + Px(entry.width);
    return place;
}

// What a control is to the page's style and scripts, as a class: they name no control.
std::string_view RoleClass(Role role)
{
    switch (role) {
    case Role::None:
        break;
    case Role::Title:
        return "title";
    case Role::Bar:
        return "bar";
    case Role::Answer:
        return "answer";
    case Role::Check:
        return "check";
    case Role::Quit:
        return "quit";
    case Role::FirstTerm:
        return "first-term";
    case Role::Operator:
        return "operator";
    case Role::SecondTerm:
        return "second-term";
    case Role::EqualsSign:
        return "equals";
    case Role::Quotient:
        return "quotient";
    }
    return "";
}

// A kind's class, then the control's role's.
std::string Classes(std::string kind, const ControlEntry &entry)
{
    const std::string_view role = RoleClass(entry.role);
    if (!role.empty())
        kind += (kind.empty() ? "" : " ") + std::string(role);
    return kind;
}

int TabPlace(const ControlEntry &entry)
{
    return controls::TabPlace(entry.control);
}

std::string TabIndex(const ControlEntry &entry)
{
    return std::to_string(TabPlace(entry));
}

std::string DescriptionOf(const ControlEntry &entry)
{
    return std::string(controls::Description(entry).View());
}

// A caption with 0 pixels has no size of its own and takes the plain class. The two other sizes
// accepted here are also written by Sizes as custom properties. Any further size throws, which
// ends the page's build with the control's name instead of showing the caption at a wrong size.
std::string CaptionClass(const ControlEntry &entry)
{
    if (entry.pixels == 0)
        return "caption";
    if (entry.pixels == controls::kIntroPixels)
        return "caption big";
    if (entry.pixels == controls::kSignPixels)
        return "caption sign";
    throw std::invalid_argument(std::string(entry.name) + ": the page has no caption of "
                                + Px(entry.pixels));
}

// The words are values of HTML's enterkeyhint, which labels the Enter key of an on-screen
// keyboard. An empty answer makes Field leave the attribute out.
std::string_view EnterKeyHint(const ControlEntry &entry)
{
    switch (entry.enter) {
    case OnEnter::Focus:
        return "next";
    case OnEnter::Press:
        return "go";
    case OnEnter::Default:
        break;
    }
    return "";
}

std::string Caption(const ControlEntry &entry)
{
    const bool named = !entry.accessibleName.empty();
    return Tag("div")
               .Attribute("id", entry.name)
               .Attribute("class", Classes(CaptionClass(entry), entry))
               .AttributeIf(named, "role", "img")
               .Attribute("style", Place(entry))
               .AttributeIf(named, "aria-label", entry.accessibleName)
               .Flag("hidden", !entry.shown)
               .Open()
           + EscapeHtml(entry.text) + "</div>";
}

std::string Number(const ControlEntry &entry)
{
    return Tag("div")
               .Attribute("id", entry.name)
               .Attribute("class", Classes("number", entry))
               .Attribute("role", "img")
               .Attribute("style", Place(entry))
               .Attribute("aria-label", entry.accessibleName)
               .Flag("hidden", !entry.shown)
               .Open()
           + "</div>";
}

std::string Field(const ControlEntry &entry)
{
    return Tag("input")
        .Attribute("id", entry.name)
        .Attribute("type", "text")
        .Given("class", Classes("", entry))
        .Attribute("maxlength", std::to_string(kLongestText))
        .AttributeIf(entry.digits, "inputmode", "numeric")
        .Given("enterkeyhint", EnterKeyHint(entry))
        .AttributeIf(TabPlace(entry) > 0, "tabindex", TabIndex(entry))
        .Attribute("style", Place(entry))
        .Given("aria-label", entry.accessibleName)
        .Given("aria-description", DescriptionOf(entry))
        .Attribute("autocomplete", "off")
        .Attribute("autocapitalize", "off")
        .Attribute("spellcheck", "false")
        .Flag("hidden", !entry.shown)
        .Open();
}

// Read-only and out of the tab order: nothing to type, nothing to spell.
std::string Result(const ControlEntry &entry)
{
    return Tag("input")
        .Attribute("id", entry.name)
        .Attribute("type", "text")
        .Attribute("maxlength", std::to_string(kLongestText))
        .Attribute("class", Classes("result", entry))
        .Attribute("tabindex", "-1")
        .Flag("readonly")
        .Attribute("style", Place(entry))
        .Given("aria-label", entry.accessibleName)
        .Given("aria-description", DescriptionOf(entry))
        .Attribute("autocomplete", "off")
        .Flag("hidden", !entry.shown)
        .Open();
}

std::string Button(const ControlEntry &entry)
{
    return Tag("button")
               .Attribute("id", entry.name)
               .Attribute("type", "button")
               .Given("class", Classes("", entry))
               .AttributeIf(TabPlace(entry) > 0, "tabindex", TabIndex(entry))
               .Attribute("style", Place(entry))
               .Given("aria-label", entry.accessibleName)
               .Given("aria-description", DescriptionOf(entry))
               .Flag("hidden", !entry.shown)
               .Open()
           + EscapeHtml(entry.text) + "</button>";
}

// The radio button inside its caption, which a click on the text reaches; both show and hide
// together.
std::string Radio(const ControlEntry &entry)
{
    const std::string label = Tag("label")
                                  .Attribute("class", Classes("radio", entry))
                                  .Attribute("style", Place(entry))
                                  .Flag("hidden", !entry.shown)
                                  .Open();
    const std::string input = Tag("input")
                                  .Attribute("id", entry.name)
                                  .Attribute("type", "radio")
                                  .Attribute("name", kRadioGroup)
                                  .AttributeIf(TabPlace(entry) > 0, "tabindex", TabIndex(entry))
                                  .Given("aria-label", entry.accessibleName)
                                  .Given("aria-description", DescriptionOf(entry))
                                  .Open();
    return label + input + EscapeHtml(entry.text) + "</label>";
}

class Writer
{
public:
    Writer(std::span<const ControlEntry> table, std::span<const Control> order)
        : m_table(table), m_order(order)
    {
        for (const ControlEntry &entry : table) {
            const auto times = std::count(order.begin(), order.end(), entry.control);
            if (times != 1)
                throw std::invalid_argument(std::string(entry.name) + " is "
                                            + (times == 0 ? "missing from" : "more than once in")
                                            + " the reading order");
        }
        // By now each row's control is known to stand once in the order, so a longer order must
        // hold a name without a row: with 3 rows and 4 names, the fourth matches none.
        if (order.size() != table.size())
            throw std::invalid_argument("the reading order names a control the table lacks");
    }

    // Only controls without a group are written from here; a grouped one is written by its group's
    // Emit. The check on the group's kind is needed because no other kind looks for members, so
    // the control would otherwise vanish from the page without an error.
    std::string Write() const
    {
        std::string markup;
        for (const Control control : m_order) {
            const ControlEntry &entry = Row(control);
            if (!entry.group)
                markup += Emit(entry, 1);
            else if (Row(*entry.group).kind != Kind::Group)
                throw std::invalid_argument(std::string(entry.name) + " lies in "
                                            + std::string(Row(*entry.group).name)
                                            + ", which is no group");
        }
        return markup;
    }

private:
    // Also catches an entry whose group has no row of its own. The reference points into the
    // caller's table.
    const ControlEntry &Row(Control control) const
    {
        for (const ControlEntry &entry : m_table)
            if (entry.control == control)
                return entry;
        throw std::invalid_argument("a control the table lacks");
    }

    std::string Emit(const ControlEntry &entry, int depth) const
    {
        const std::string indent(2 * depth, ' ');
        switch (entry.kind) {
        case Kind::Caption:
            return indent + Caption(entry) + "\n";
        case Kind::Number:
            return indent + Number(entry) + "\n";
        case Kind::Field:
            return indent + Field(entry) + "\n";
        case Kind::Result:
            return indent + Result(entry) + "\n";
        case Kind::Button:
            return indent + Button(entry) + "\n";
        case Kind::Radio:
            return indent + Radio(entry) + "\n";
        case Kind::Group:
            break;
        }
        if (depth > 1)
            throw std::invalid_argument(std::string(entry.name) + " is a group inside a group");
        std::string group = indent
                            + Tag("fieldset")
                                  .Attribute("id", entry.name)
                                  .Attribute("style", Place(entry))
                                  .Flag("hidden", !entry.shown)
                                  .Open()
                            + "\n" + indent + "  <legend>" + EscapeHtml(entry.text) + "</legend>\n";
        for (const Control control : m_order) {
            const ControlEntry &inside = Row(control);
            if (inside.group == entry.control)
                group += Emit(inside, depth + 1);
        }
        return group + indent + "</fieldset>\n";
    }

    std::span<const ControlEntry> m_table;
    std::span<const Control> m_order;
};

} // namespace

// Works in one pass over the input, so the ampersands it writes are not escaped again; text that
// is already escaped would be, so escape once only. Other bytes pass unchanged, which keeps UTF-8
// whole. A single quote is left as it is, so attributes must stay in double quotes, as Tag writes
// them.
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

// Every check throws before the string is returned, so the caller gets the whole markup or none of
// it.
std::string Markup(std::span<const ControlEntry> table, std::span<const Control> order)
{
    return Writer(table, order).Write();
}

std::string Sizes()
{
    return ":root { --window-width: " + Px(kWindowWidth) + "; --window-height: " + Px(kWindowHeight)
           + "; --window-text: " + Rem(kWindowPixels) + "; --field-text: " + Rem(kFieldPixels)
           + "; --smallest-result-text: " + Rem(kSmallestResultPixels) + "; --intro-text: "
           + Rem(controls::kIntroPixels) + "; --sign-text: " + Rem(controls::kSignPixels)
           + "; }\n"
           // Each kind's size, before the style that changes it for fingers.
           + ".number { width: " + Px(kNumberWidth) + "; height: " + Px(kNumberHeight) + "; }\n"
           + "input[type=text] { width: " + Px(kFieldWidth) + "; height: " + Px(kFieldHeight)
           + "; }\n" + "input.result { width: " + Px(kResultWidth) + "; }\n" + "button { height: "
           + Px(kButtonHeight) + "; }\n" + "fieldset { width: " + Px(kGroupWidth) + "; height: "
           + Px(kGroupHeight) + "; }\n" + ".radio { height: " + Px(kRadioHeight) + "; }\n";
}

// The comma means "or" in a media query. For a window 640 pixels wide the limit would be 639.98px,
// which takes in a view of 639.5 pixels but not one of exactly 640.
std::string TouchOrNarrow()
{
    // Narrower than the window by any fraction of a pixel, as a zoomed browser may be.
    return "(pointer: coarse), (max-width: " + std::to_string(kWindowWidth - 1) + ".98px)";
}

std::string FlowPlaces(std::span<const ControlEntry> table)
{
    // The rows, each as tall as what fills it, or, kept, never less than a finger's 44 pixels.
    std::string places = std::string(kFlowing) + " #Fm { grid-template-rows:";
    for (const bool kept : kFlowRowKept)
        places += kept ? " minmax(44px, auto)" : " auto";
    places += "; }\n";
    for (const ControlEntry &entry : table) {
        if (entry.flowRow == FlowRow::None)
            continue;
        // A radio button is placed by its caption, which holds it.
        const std::string selector = entry.kind == Kind::Radio
                                         ? "#Fm > .radio:has(#" + std::string(entry.name) + ")"
                                         : "#" + std::string(entry.name);
        const int row = static_cast<int>(entry.flowRow);
        places += std::string(kFlowing) + " " + selector + " { grid-row: " + std::to_string(row);
        if (entry.flowRows > 1)
            places += " / " + std::to_string(row + entry.flowRows);
        places += ";";
        if (entry.flowColumn != FlowColumn::Whole)
            places += " grid-column: " + std::to_string(static_cast<int>(entry.flowColumn)) + ";";
        places += " }\n";
    }
    return places;
}

} // namespace quiborant::page
