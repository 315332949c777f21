// The page's markup as written from the window's table: texts escaped so that any text comes back
// whole, the markup well formed, every control once in reading order with what the table says of
// it, a table the page cannot show refused with a clear error, and the style's sizes and places.
#include "check.hpp"
#include "markup.hpp"

#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quiborant;

namespace {

// One element of the markup. Elements refer to each other by index, since pointers into the vector
// would dangle when it grows during reading.
struct Node
{
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string text; // its own text, unescaped
    // Stays -1 for an element that lies in no other, so it must be tested before it is used as an
    // index.
    int parent = -1;  // its index among the nodes
};

// A strict reader of the markup the page's build writes: only its tags, double-quoted attribute
// values and the four escapes; anything else is an error, as is a tag left open or closed twice.
class Reader
{
public:
    // Reads the whole markup at once and throws at the first error, so a Reader that exists holds
    // a complete, balanced tree.
    explicit Reader(std::string_view html) : m_html(html)
    {
        // Indices of the elements still open, innermost last. Its back is the parent of whatever
        // is read next.
        std::vector<int> open;
        while (m_at < m_html.size()) {
            if (m_html[m_at] != '<') {
                const std::string text = Text("<");
                // Pieces around child elements are joined and the children's text stays with them:
                // in "a<div>b</div>c" the outer element gets "ac". Outside any element only spaces
                // and line breaks pass.
                if (!open.empty())
                    nodes[open.back()].text += text;
                else if (text.find_first_not_of(" \n") != std::string::npos)
                    throw std::runtime_error("text outside any element");
                continue;
            }
            ++m_at;
            if (Take('/')) {
                const std::string tag = Name();
                Expect('>');
                // A closing tag must match the innermost open element, so crossed pairs such as
                // <div><label></div> are refused as well as surplus ones.
                if (open.empty() || nodes[open.back()].tag != tag)
                    throw std::runtime_error("</" + tag + "> closes nothing open");
                open.pop_back();
                continue;
            }
            // The parent is taken from the stack before this element joins it, otherwise the
            // element would become its own parent.
            Node node{.tag = Name(), .parent = open.empty() ? -1 : open.back()};
            static const std::set<std::string> tags = {"div",   "input",    "button",
                                                       "label", "fieldset", "legend"};
            if (!tags.contains(node.tag))
                throw std::runtime_error("unexpected <" + node.tag + ">");
            // One space must stand before each attribute, and none before the closing '>'. An
            // attribute without '=', such as hidden, is kept with an empty value, so callers test
            // for its presence. At the end of the input Take fails and Expect throws, which ends
            // the loop.
            while (!Take('>')) {
                Expect(' ');
                const std::string name = Name();
                std::string value;
                if (Take('=')) {
                    Expect('"');
                    // A raw '<' or '>' also stops the value here, and the Expect for the closing
                    // quote then throws, so neither can stand unescaped in an attribute.
                    value = Text("\"<>");
                    Expect('"');
                }
                // emplace leaves an existing entry alone and reports false, which is how a
                // repeated attribute is noticed.
                if (!node.attributes.emplace(name, value).second)
                    throw std::runtime_error(name + " twice on <" + node.tag + ">");
            }
            nodes.push_back(std::move(node));
            // An input has no content and no closing tag, so it never goes on the stack and can't
            // become a parent. A </input> would fail the match above.
            if (nodes.back().tag != "input")
                open.push_back(static_cast<int>(nodes.size()) - 1);
        }
        if (!open.empty())
            throw std::runtime_error("<" + nodes[open.back()].tag + "> left open");
    }

    // The element with this id, if one.
    const Node *Id(std::string_view id) const
    {
        // The search goes on after a match, so that a second element with the same id throws
        // instead of being hidden by the first. The pointer returned is into nodes and lasts no
        // longer than the Reader; it is null when the id is absent.
        const Node *found = nullptr;
        for (const Node &node : nodes)
            if (node.attributes.contains("id") && node.attributes.at("id") == id) {
                if (found)
                    throw std::runtime_error("two elements with the id " + std::string(id));
                found = &node;
            }
        return found;
    }

    // The ids in the order their tags open, repeats kept, so one comparison with an expected list
    // finds a missing, extra, repeated or misplaced control.
    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        for (const Node &node : nodes)
            if (node.attributes.contains("id"))
                ids.push_back(node.attributes.at("id"));
        return ids;
    }

    // In the order of the opening tags, so a parent always has a lower index than its children.
    std::vector<Node> nodes;

private:
    // Steps over the character only if it is next. At the end of the input it answers false and
    // reads nothing.
    bool Take(char c)
    {
        if (m_at < m_html.size() && m_html[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    void Expect(char c)
    {
        if (!Take(c))
            throw std::runtime_error(std::string("expected '") + c + "' at "
                                     + std::to_string(m_at));
    }
    // Lower-case letters and hyphens only, at least one. Digits and capitals in ids are no
    // obstacle, since ids are attribute values and are read by Text.
    std::string Name()
    {
        const std::size_t start = m_at;
        while (m_at < m_html.size()
               && ((m_html[m_at] >= 'a' && m_html[m_at] <= 'z') || m_html[m_at] == '-'))
            ++m_at;
        if (m_at == start)
            throw std::runtime_error("expected a name at " + std::to_string(m_at));
        return std::string(m_html.substr(start, m_at - start));
    }
    // Text up to one of the stops, unescaped; a '>' or '"' is escaped wherever it stands.
    std::string Text(std::string_view stops)
    {
        static const std::array<std::pair<std::string_view, char>, 4> escapes = {
            {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}};
        std::string text;
        while (m_at < m_html.size() && stops.find(m_html[m_at]) == std::string_view::npos) {
            const char c = m_html[m_at];
            // Reached only for a character that is not among the stops: a '"' in element text, or
            // a '>' there.
            if (c == '>' || c == '"')
                throw std::runtime_error(std::string("unescaped '") + c + "' at "
                                         + std::to_string(m_at));
            if (c != '&') {
                text += c;
                ++m_at;
                continue;
            }
            bool known = false;
            // The position moves past the whole escape and the result is not read again, so
            // "&amp;lt;" gives "&lt;" and not "<". Undoing it twice would hide a text that was
            // escaped too little.
            for (const auto &[escape, meaning] : escapes)
                if (m_html.substr(m_at).starts_with(escape)) {
                    text += meaning;
                    m_at += escape.size();
                    known = true;
                    break;
                }
            // Other escapes, numeric ones included, end here too.
            if (!known)
                throw std::runtime_error("a bare '&' at " + std::to_string(m_at));
        }
        return text;
    }

    // A view, not a copy: the markup must outlive the constructor's reading. The nodes hold their
    // own strings and don't depend on it afterwards.
    std::string_view m_html;
    std::size_t m_at = 0;
};

// "(none)" stands for a missing element as well as a missing attribute, which keeps both apart
// from an attribute that is present but empty.
std::string Attribute(const Node *node, const std::string &name)
{
    if (!node || !node->attributes.contains(name))
        return "(none)";
    return node->attributes.at(name);
}

void CheckEscaping(Checks &checks)
{
    // The "&amp;" row requires that text which already looks escaped is escaped again; otherwise
    // it would come back as a plain "&".
    const std::array<std::pair<std::string_view, std::string_view>, 6> rows = {{
        {"", ""},
        {"a < b > c", "a &lt; b &gt; c"},
        {"&amp;", "&amp;amp;"},
        {"\"quoted\"", "&quot;quoted&quot;"},
        // Accents and the apostrophe stay: attribute values are double-quoted.
        {"l'entrée", "l'entrée"},
        {"<b onclick=\"x()\">&", "&lt;b onclick=&quot;x()&quot;&gt;&amp;"},
    }};
    for (const auto &[text, escaped] : rows)
        checks.Expect("escape " + std::string(text), page::EscapeHtml(text), std::string(escaped));
}

// A small window whose every text is hostile: each comes back whole from the markup.
void CheckHostileTexts(Checks &checks)
{
    using namespace controls;
    const std::string_view nasty = "<i>&amp; \"x\" </div>";
    const std::array<ControlEntry, 6> table = {
        Caption(Control::Label11, 1, 2, nasty).Named(nasty),
        Button(Control::Button1, 3, 4, 50, nasty, nasty),
        Group(Control::sos, 5, 6, nasty),
        Field(Control::Edit9, 7, 8, nasty).Described(nasty).In(Control::sos),
        Radio(Control::more, 9, 10, 60, nasty).Hidden(),
        Number(Control::Numer1, 11, 12, nasty),
    };
    const std::array<Control, 6> order = {Control::Label11, Control::Button1, Control::Numer1,
                                          Control::sos,     Control::Edit9,   Control::more};
    const std::string markup = page::Markup(table, order);
    checks.Expect("hostile: no raw tag", markup.find("<i>") == std::string::npos
                                             && markup.find("</div> ") == std::string::npos);
    try {
        const Reader read(markup);
        const std::string whole(nasty);
        checks.Expect("hostile: caption text", read.Id("Label11")->text, whole);
        checks.Expect("hostile: caption name", Attribute(read.Id("Label11"), "aria-label"), whole);
        checks.Expect("hostile: button text", read.Id("Button1")->text, whole);
        checks.Expect("hostile: button description",
                      Attribute(read.Id("Button1"), "aria-description"), whole);
        checks.Expect("hostile: field name", Attribute(read.Id("Edit9"), "aria-label"), whole);
        checks.Expect("hostile: field description", Attribute(read.Id("Edit9"), "aria-description"),
                      whole);
        checks.Expect("hostile: number role", Attribute(read.Id("Numer1"), "aria-label"), whole);
        const Node &label = read.nodes[read.Id("more")->parent];
        checks.Expect("hostile: radio caption", label.text, whole);
        checks.Expect("hostile: radio hidden with its caption",
                      label.attributes.contains("hidden") && label.tag == "label");
        const Node &field = *read.Id("Edit9");
        checks.Expect("hostile: field inside its group", Attribute(&read.nodes[field.parent], "id"),
                      "sos");
        bool legend = false;
        for (const Node &node : read.nodes)
            legend = legend || (node.tag == "legend" && node.text == whole);
        checks.Expect("hostile: group title", legend);
        checks.Expect("hostile: ids in reading order",
                      read.Ids()
                          == std::vector<std::string>{"Label11", "Button1", "Numer1", "sos",
                                                      "Edit9", "more"});
    } catch (const std::exception &error) {
        checks.Expect("hostile: well formed", error.what(), "");
    }
}

// The page's own markup: each control once, in reading order, with what its row says.
void CheckWindow(Checks &checks)
{
    try {
        const Reader read(page::Markup(controls::kTable, controls::kReadingOrder));
        std::vector<std::string> order;
        for (const Control control : controls::kReadingOrder)
            order.emplace_back(Name(control));
        checks.Expect("window: ids in reading order", read.Ids() == order);
        for (const ControlEntry &entry : controls::kTable) {
            const std::string name(entry.name);
            const Node *node = read.Id(name);
            if (!node) {
                checks.Expect(name + " is in the markup", false);
                continue;
            }
            // What shows and hides: a radio button's caption, any other control itself.
            const Node &shown = entry.kind == Kind::Radio ? read.nodes[node->parent] : *node;
            checks.Expect(name + " hidden", shown.attributes.contains("hidden") == !entry.shown);
            const std::string place =
                "left:" + std::to_string(entry.left) + "px;top:" + std::to_string(entry.top) + "px";
            checks.Expect(name + " place", Attribute(&shown, "style").starts_with(place));
            const std::string group =
                entry.group ? std::string(Name(*entry.group)) : std::string("(none)");
            const Node *parent = shown.parent >= 0 ? &read.nodes[shown.parent] : nullptr;
            checks.Expect(name + " group", Attribute(parent, "id"), group);
            if (const int tab = controls::TabPlace(entry.control))
                checks.Expect(name + " tab", Attribute(node, "tabindex"), std::to_string(tab));
            if (entry.kind == Kind::Field || entry.kind == Kind::Result)
                checks.Expect(name + " longest text", Attribute(node, "maxlength"), "32767");
            if (entry.kind == Kind::Field)
                checks.Expect(name + " keypad", Attribute(node, "inputmode"),
                              entry.digits ? "numeric" : "(none)");
        }
    } catch (const std::exception &error) {
        checks.Expect("window: well formed", error.what(), "");
    }
}

// Tables the page cannot show: refused, saying which control is wrong.
void CheckRefused(Checks &checks)
{
    using namespace controls;
    using C = Control;
    const ControlEntry label = Caption(C::Label11, 0, 0, "a");
    const ControlEntry group = Group(C::sos, 0, 0, "g");
    struct Row
    {
        std::string_view name;
        std::vector<ControlEntry> table;
        std::vector<Control> order;
        // A part of the expected message, so the wording around it may change freely.
        std::string_view error;
    };
    const std::vector<Row> rows = {
        {"missing from the order", {label, group}, {C::sos}, "Label11 is missing"},
        {"twice in the order", {label, group}, {C::sos, C::Label11, C::Label11}, "Label11 is more"},
        {"not in the table", {label}, {C::Label11, C::Edit1}, "a control the table lacks"},
        {"a caption of no class",
         {Caption(C::Label11, 0, 0, "a", 20)},
         {C::Label11},
         "no caption of 20px"},
        {"in a caption",
         {label, Field(C::Edit9, 0, 0, "").In(C::Label11)},
         {C::Label11, C::Edit9},
         "Edit9 lies in Label11, which is no group"},
        {"a group in a group",
         {group, Group(C::GroupBox1, 0, 0, "h").In(C::sos)},
         {C::sos, C::GroupBox1},
         "GroupBox1 is a group inside a group"},
    };
    for (const Row &row : rows) {
        // Stays so when Markup accepts the table, and the check then fails showing "(none)". Only
        // invalid_argument counts as a refusal; another exception would leave main and end the
        // program.
        std::string error = "(none)";
        try {
            page::Markup(row.table, row.order);
        } catch (const std::invalid_argument &refused) {
            error = refused.what();
        }
        // When the expected part is found, it is compared with itself and passes. Otherwise the
        // whole message is handed over, so the failed check has what was really said.
        checks.Expect("refused: " + std::string(row.name),
                      error.find(row.error) != std::string::npos ? std::string(row.error) : error,
                      std::string(row.error));
    }
}

// The style's text sizes follow the browser's default size: each in rem, a sixteenth of its
// pixels, written exactly; the flowing layout's places apply only under its root class, with no
// more weight than a media query's rules.
void CheckStyleFromTable(Checks &checks)
{
    const std::string sizes = page::Sizes();
    for (const auto &[name, rem] : std::array<std::pair<std::string_view, std::string_view>, 5>{
             {{"--window-text", "0.6875rem"},
              {"--field-text", "0.8125rem"},
              {"--smallest-result-text", "0.625rem"},
              {"--intro-text", "0.8125rem"},
              {"--sign-text", "1rem"}}})
        checks.Expect("sizes: " + std::string(name),
                      sizes.find(std::string(name) + ": " + std::string(rem) + ";")
                          != std::string::npos);
    checks.Expect("sizes: no text size in pixels", sizes.find("-pixels") == std::string::npos);

    const std::string places = page::FlowPlaces(controls::kTable);
    std::size_t rules = 0, underFlowing = 0;
    for (std::size_t at = 0; (at = places.find('{', at)) != std::string::npos; ++at)
        ++rules;
    for (std::size_t at = 0; (at = places.find(page::kFlowing, at)) != std::string::npos; ++at)
        ++underFlowing;
    checks.Expect("places: every rule under the flowing layout", std::to_string(underFlowing),
                  std::to_string(rules));
    checks.Expect(
        "places: a number's place",
        places.find(std::string(page::kFlowing) + " #Numer1 { grid-row: 4; grid-column: 2; }")
            != std::string::npos);
    checks.Expect(
        "places: a radio button's, by its caption",
        places.find(std::string(page::kFlowing) + " #Fm > .radio:has(#more) { grid-row: 8; }")
            != std::string::npos);
    checks.Expect("places: no media query", places.find("@media") == std::string::npos);
}

} // namespace

int main()
{
    Checks checks;
    CheckEscaping(checks);
    CheckHostileTexts(checks);
    CheckWindow(checks);
    CheckRefused(checks);
    CheckStyleFromTable(checks);
    return checks.Result("tst_markup");
}
