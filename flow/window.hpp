// The window's 36 controls, described once for every window that shows them: each control's
// name, kind, place and size, text, what a screen reader is told, tab order, group, whether it
// shows at the start, and where Enter goes from it. The Qt window makes its widgets from this
// table and the page's markup is generated from it; neither writes a control's place or text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quiborant {

// The window's controls, in creation order: each name written once, here. The list makes the
// Control enumeration, the names (the Qt window's object names, the page elements' ids) and the
// Qt window's members (ui/jouer.hpp).
// clang-format off
#define QUIBORANT_CONTROLS(X)                                                                     \
    X(Label1) X(Label2) X(Label3) X(Label5) X(Numer1) X(Denom1) X(Numer2) X(Denom2) X(Label6)     \
    X(sign1) X(sign2) X(Label11) X(Label13) X(Edit1) X(Button1) X(Button2) X(Edit2) X(Edit3)      \
    X(Edit4) X(valid) X(sos) X(Label12) X(Label10) X(Button3) X(Edit9) X(Edit10) X(Edit11)        \
    X(GroupBox1) X(Label14) X(Label15) X(Button4) X(Edit12) X(Edit13) X(Edit14) X(more) X(nomore)

#define QUIBORANT_ENUMERATOR(name) name,
enum class Control { QUIBORANT_CONTROLS(QUIBORANT_ENUMERATOR) };
#undef QUIBORANT_ENUMERATOR

#define QUIBORANT_NAME(name) std::string_view(#name),
inline constexpr std::array kControlNames = {QUIBORANT_CONTROLS(QUIBORANT_NAME)};
#undef QUIBORANT_NAME
// clang-format on

inline constexpr std::size_t kControlCount = kControlNames.size();

enum class Kind {
    Caption, // a label sized to its text
    Number,  // one of the drawn terms: a fixed box, its text centred
    Field,   // a field the learner types into
    Result,  // a calculator's read-only result, drawn smaller when long
    Button,
    Group, // a frame with a title, around a calculator
    Radio,
};

// What Enter does in a control: whatever the toolkit does there, move the focus to the next
// field, or press a button.
enum class OnEnter { Default, Focus, Press };

// The window's client area.
inline constexpr int kWindowWidth = 583;
inline constexpr int kWindowHeight = 345;
// The window's own text size, in pixels; a field's, a number's and a result's largest.
inline constexpr int kWindowPixels = 11;
inline constexpr int kFieldPixels = 13;
// A long result is drawn smaller, down to this size, before it is cut.
inline constexpr int kSmallestResultPixels = 10;
// The longest text a field takes.
inline constexpr int kLongestText = 32767;
// Each kind's size, where its row does not give one: a drawn term, a field, a result, a button's
// and a radio button's height, a calculator's frame.
inline constexpr int kNumberWidth = 41, kNumberHeight = 18;
inline constexpr int kFieldWidth = 41, kFieldHeight = 26, kResultWidth = 49;
inline constexpr int kButtonHeight = 25, kRadioHeight = 17;
inline constexpr int kGroupWidth = 273, kGroupHeight = 65;

// The rows of the page's flowing layout (for fingers, narrow windows and larger text), top to
// bottom. A control names the row it starts in; a new row is one more name here, where it goes,
// and moves no other control. A kept row keeps its height while what fills it is hidden, so that
// nothing jumps under a finger as the exercise goes on.
// clang-format off
#define QUIBORANT_FLOW_ROWS(X)                                                                    \
    X(Title, false) X(Introduction, false) X(NewExercise, true) X(Numerators, true)               \
    X(Bars, false) X(Denominators, true) X(Check, true) X(CanSimplify, false)                     \
    X(CannotSimplify, false) X(Multiplication, false) X(Division, false) X(Quit, false)

#define QUIBORANT_ENUMERATOR(name, kept) name,
enum class FlowRow { None, QUIBORANT_FLOW_ROWS(QUIBORANT_ENUMERATOR) };
#undef QUIBORANT_ENUMERATOR
#define QUIBORANT_KEPT(name, kept) kept,
inline constexpr std::array kFlowRowKept = {QUIBORANT_FLOW_ROWS(QUIBORANT_KEPT)};
#undef QUIBORANT_KEPT
// clang-format on

// The flowing layout's columns, as the page's style lays them out: the whole width, or one of
// the exercise's (the two fractions drawn, the product and the simplified fraction typed, each
// with the sign before it).
enum class FlowColumn {
    Whole,
    FirstFraction = 2,
    Times,
    SecondFraction,
    Equals,
    Product,
    IsEqualTo,
    Simplified
};

// What a control is to the page's style and scripts, which name no control: a fraction bar, a
// typed answer (lying over its bar), the title, the check, the way out, and a calculator's parts.
enum class Role {
    None,
    Title,
    Bar,
    Answer,
    Check,
    Quit,
    FirstTerm,
    Operator,
    SecondTerm,
    EqualsSign,
    Quotient
};

struct ControlEntry
{
    Control control;
    std::string_view name; // the Qt window's object name, the page element's id
    Kind kind;
    // The group the control lies in, its place then counted from the group's corner.
    std::optional<Control> group{};
    int left = 0, top = 0;
    int width = 0, height = 0; // a caption's are its text's
    int pixels = 0;            // its text's size; 0: the window's
    std::string_view text{};   // a caption's, a button's, a radio button's or a group's title
    // What a screen reader names the control by, where its text does not (for a number, its role:
    // it is read with its value), and what else it is told of it.
    std::string_view accessibleName{};
    std::string_view description{};
    bool shown = true; // at the start
    OnEnter enter = OnEnter::Default;
    std::optional<Control> enterTo{}; // the field Enter moves to, or the button it presses
    // What a field's description says Enter does there ("passe au diviseur", "calcule le
    // quotient"): a field is described by where its Enter goes.
    std::string_view enterWords{};
    bool digits = false; // a touch screen offers the digit keypad
    // Where the page's flowing layout puts a control of the window (not of a group): its first
    // row, how many rows it spans, and its column.
    FlowRow flowRow = FlowRow::None;
    int flowRows = 1;
    FlowColumn flowColumn = FlowColumn::Whole;
    Role role = Role::None;

    // The row with one more of its fields given (the builders below).
    template <typename Field, typename Value>
    constexpr ControlEntry With(Field ControlEntry::*field, Value value) const
    {
        ControlEntry copy = *this;
        copy.*field = value;
        return copy;
    }
    constexpr ControlEntry Named(std::string_view to) const
    {
        return With(&ControlEntry::accessibleName, to);
    }
    constexpr ControlEntry Described(std::string_view to) const
    {
        return With(&ControlEntry::description, to);
    }
    constexpr ControlEntry Hidden() const { return With(&ControlEntry::shown, false); }
    constexpr ControlEntry In(Control frame) const { return With(&ControlEntry::group, frame); }
    // Enter in a field moves to the next field, or presses a button; words: what the field's
    // description says it does ("passe au dénominateur").
    constexpr ControlEntry EnterMoves(Control to, std::string_view words) const
    {
        return With(&ControlEntry::enter, OnEnter::Focus)
            .With(&ControlEntry::enterTo, to)
            .With(&ControlEntry::enterWords, words);
    }
    constexpr ControlEntry EnterPresses(Control button, std::string_view words = {}) const
    {
        return With(&ControlEntry::enter, OnEnter::Press)
            .With(&ControlEntry::enterTo, button)
            .With(&ControlEntry::enterWords, words);
    }
    constexpr ControlEntry Digits() const { return With(&ControlEntry::digits, true); }
    constexpr ControlEntry Flows(FlowRow row, FlowColumn column = FlowColumn::Whole,
                                 int rows = 1) const
    {
        return With(&ControlEntry::flowRow, row)
            .With(&ControlEntry::flowRows, rows)
            .With(&ControlEntry::flowColumn, column);
    }
    constexpr ControlEntry As(Role what) const { return With(&ControlEntry::role, what); }
};

namespace controls {

constexpr std::string_view NameOf(Control c)
{
    return kControlNames[static_cast<std::size_t>(c)];
}

constexpr ControlEntry Caption(Control c, int left, int top, std::string_view text, int pixels = 0)
{
    return {.control = c,
            .name = NameOf(c),
            .kind = Kind::Caption,
            .left = left,
            .top = top,
            .pixels = pixels,
            .text = text};
}
constexpr ControlEntry Number(Control c, int left, int top, std::string_view role)
{
    return {.control = c,
            .name = NameOf(c),
            .kind = Kind::Number,
            .left = left,
            .top = top,
            .width = kNumberWidth,
            .height = kNumberHeight,
            .pixels = kFieldPixels,
            .accessibleName = role};
}
// A field is described by where its Enter goes (see Description).
constexpr ControlEntry Field(Control c, int left, int top, std::string_view accessibleName)
{
    return {.control = c,
            .name = NameOf(c),
            .kind = Kind::Field,
            .left = left,
            .top = top,
            .width = kFieldWidth,
            .height = kFieldHeight,
            .pixels = kFieldPixels,
            .accessibleName = accessibleName};
}
constexpr ControlEntry Result(Control c, int left, int top, std::string_view accessibleName,
                              std::string_view description)
{
    ControlEntry field = Field(c, left, top, accessibleName).Described(description);
    field.kind = Kind::Result;
    field.width = kResultWidth;
    return field;
}
constexpr ControlEntry Button(Control c, int left, int top, int width, std::string_view text,
                              std::string_view description)
{
    return {.control = c,
            .name = NameOf(c),
            .kind = Kind::Button,
            .left = left,
            .top = top,
            .width = width,
            .height = kButtonHeight,
            .text = text,
            .description = description};
}
constexpr ControlEntry Group(Control c, int left, int top, std::string_view title)
{
    return {.control = c,
            .name = NameOf(c),
            .kind = Kind::Group,
            .left = left,
            .top = top,
            .width = kGroupWidth,
            .height = kGroupHeight,
            .text = title};
}
constexpr ControlEntry Radio(Control c, int left, int top, int width, std::string_view text)
{
    return {.control = c,
            .name = NameOf(c),
            .kind = Kind::Radio,
            .left = left,
            .top = top,
            .width = width,
            .height = kRadioHeight,
            .text = text,
            .description = "La fraction tapée pour le produit peut-elle être simplifiée ?"};
}

// The signs read as words; the bars say nothing a screen reader should repeat.
inline constexpr std::string_view kBar = "barre de fraction", kTimes = "multiplié par",
                                  kEquals = "égale";
inline constexpr int kSignPixels = 16, kIntroPixels = 13;

// A fraction bar: its underscores, told as a bar, hidden until an exercise is drawn, and a line
// across its column of the flowing layout.
constexpr ControlEntry Bar(Control c, int left, int top, std::string_view underscores,
                           FlowColumn column)
{
    return Caption(c, left, top, underscores)
        .Named(kBar)
        .Hidden()
        .Flows(FlowRow::Bars, column)
        .As(Role::Bar);
}

using C = Control;
using R = FlowRow;
using F = FlowColumn;
// Each control as it is written: its place, texts, group, start, where Enter goes and what its
// description says of it, where the page's flowing layout puts it, and what it is to the page.
// This is the table both windows read.
inline constexpr std::array<ControlEntry, kControlCount> kTable = {
    Bar(C::Label1, 148, 124, "_______", F::Product),
    Bar(C::Label2, 36, 124, "_____", F::FirstFraction),
    Bar(C::Label3, 220, 124, "_______", F::Simplified),
    Bar(C::Label5, 92, 124, "_____", F::SecondFraction),
    Number(C::Numer1, 32, 112, "Numérateur de la première fraction")
        .Flows(R::Numerators, F::FirstFraction),
    Number(C::Denom1, 32, 144, "Dénominateur de la première fraction")
        .Flows(R::Denominators, F::FirstFraction),
    Number(C::Numer2, 88, 112, "Numérateur de la deuxième fraction")
        .Flows(R::Numerators, F::SecondFraction),
    Number(C::Denom2, 88, 144, "Dénominateur de la deuxième fraction")
        .Flows(R::Denominators, F::SecondFraction),
    Caption(C::Label6, 134, 123, "=", kSignPixels)
        .Named(kEquals)
        .Hidden()
        .Flows(R::Numerators, F::Equals, 3),
    Caption(C::sign1, 78, 123, "x", kSignPixels)
        .Named(kTimes)
        .Hidden()
        .Flows(R::Numerators, F::Times, 3),
    Caption(C::sign2, 198, 123, "=", kSignPixels)
        .Named(kEquals)
        .Hidden()
        .Flows(R::Numerators, F::IsEqualTo, 3),
    Caption(C::Label11, 24, 16, "Entraînez-vous à calculer des produits de fractions.",
            kIntroPixels)
        .Flows(R::Title)
        .As(Role::Title),
    Caption(C::Label13, 24, 48, "Cliquez sur Nouveau Calcul pour commencer.", kIntroPixels)
        .Flows(R::Introduction),
    Field(C::Edit1, 149, 104, "Numérateur du produit")
        .Hidden()
        .EnterMoves(C::Edit2, "passe au dénominateur")
        .Digits()
        .Flows(R::Numerators, F::Product)
        .As(Role::Answer),
    Button(C::Button1, 352, 16, 97, "Nouveau calcul", "Tire deux nouvelles fractions à multiplier")
        .EnterPresses(C::Button1)
        .Flows(R::NewExercise),
    Button(C::Button2, 464, 16, 89, "Quitter", "Ferme QUIBORANT")
        .EnterPresses(C::Button2)
        .Flows(R::Quit)
        .As(Role::Quit),
    Field(C::Edit2, 149, 144, "Dénominateur du produit")
        .Hidden()
        .EnterPresses(C::valid, "fait vérifier la réponse")
        .Digits()
        .Flows(R::Denominators, F::Product)
        .As(Role::Answer),
    Field(C::Edit3, 221, 104, "Numérateur de la fraction simplifiée")
        .Hidden()
        .EnterMoves(C::Edit4, "passe au dénominateur")
        .Digits()
        .Flows(R::Numerators, F::Simplified)
        .As(Role::Answer),
    Field(C::Edit4, 221, 144, "Dénominateur de la fraction simplifiée")
        .Hidden()
        .EnterPresses(C::valid, "fait vérifier la réponse")
        .Digits()
        .Flows(R::Denominators, F::Simplified)
        .As(Role::Answer),
    Button(C::valid, 432, 120, 73, "Valider", "Vérifie la réponse tapée")
        .Hidden()
        .EnterPresses(C::valid)
        .Flows(R::Check)
        .As(Role::Check),
    Group(C::sos, 8, 272, "Calculette à multiplication").Flows(R::Multiplication),
    Caption(C::Label12, 128, 24, "=", kSignPixels).Named(kEquals).In(C::sos).As(Role::EqualsSign),
    Caption(C::Label10, 65, 24, "x", kSignPixels).Named(kTimes).In(C::sos).As(Role::Operator),
    Button(C::Button3, 200, 24, 57, "Exécuter", "Calcule le produit des deux facteurs")
        .In(C::sos)
        .EnterPresses(C::Button3),
    Field(C::Edit9, 16, 24, "Premier facteur")
        .In(C::sos)
        .EnterMoves(C::Edit10, "passe au second facteur")
        .As(Role::FirstTerm),
    Field(C::Edit10, 80, 24, "Second facteur")
        .In(C::sos)
        .EnterPresses(C::Button3, "calcule le produit")
        .As(Role::SecondTerm),
    Result(C::Edit11, 144, 24, "Produit", "Calculette à multiplication : le résultat").In(C::sos),
    Group(C::GroupBox1, 296, 272, "Calculette à division").Flows(R::Division),
    Caption(C::Label14, 128, 24, "=", kSignPixels)
        .Named(kEquals)
        .In(C::GroupBox1)
        .As(Role::EqualsSign),
    Caption(C::Label15, 67, 24, ":", kSignPixels)
        .Named("divisé par")
        .In(C::GroupBox1)
        .As(Role::Operator),
    Button(C::Button4, 200, 24, 57, "Exécuter", "Calcule le quotient du dividende par le diviseur")
        .In(C::GroupBox1)
        .EnterPresses(C::Button4),
    Field(C::Edit12, 16, 24, "Dividende")
        .In(C::GroupBox1)
        .EnterMoves(C::Edit13, "passe au diviseur")
        .As(Role::FirstTerm),
    Field(C::Edit13, 80, 24, "Diviseur")
        .In(C::GroupBox1)
        .EnterPresses(C::Button4, "calcule le quotient")
        .As(Role::SecondTerm),
    Result(C::Edit14, 144, 24, "Quotient", "Calculette à division : le résultat")
        .In(C::GroupBox1)
        .As(Role::Quotient),
    Radio(C::more, 152, 192, 305, "Je peux proposer une forme simplifiée")
        .Hidden()
        .Flows(R::CanSimplify),
    Radio(C::nomore, 152, 224, 297, "Je ne peux pas proposer une forme simplifiée")
        .Hidden()
        .Flows(R::CannotSimplify),
};

// The tab order.
inline constexpr std::array kTabOrder = {C::Button1, C::Edit1,   C::Edit2,   C::Edit3,   C::Edit4,
                                         C::valid,   C::Edit9,   C::Edit10,  C::Button4, C::Edit12,
                                         C::Edit13,  C::Button3, C::Button2, C::more,    C::nomore};

// The order in which a page's reader meets the controls: the introduction and the buttons
// beside it, then each fraction from its numerator down, then the answer's choices and the
// calculators, each term before its sign.
inline constexpr std::array<Control, kControlCount> kReadingOrder = {
    C::Label11, C::Label13, C::Button1, C::Button2, C::Numer1,  C::Label2,    C::Denom1, C::sign1,
    C::Numer2,  C::Label5,  C::Denom2,  C::Label6,  C::Edit1,   C::Label1,    C::Edit2,  C::sign2,
    C::Edit3,   C::Label3,  C::Edit4,   C::valid,   C::more,    C::nomore,    C::sos,    C::Edit9,
    C::Label10, C::Edit10,  C::Label12, C::Edit11,  C::Button3, C::GroupBox1, C::Edit12, C::Label15,
    C::Edit13,  C::Label14, C::Edit14,  C::Button4};

constexpr const ControlEntry &RowOf(Control control)
{
    return kTable[static_cast<std::size_t>(control)];
}

// A control's place in the tab order, from 1; 0: Tab skips it.
constexpr int TabPlace(Control control)
{
    for (std::size_t i = 0; i < kTabOrder.size(); ++i)
        if (kTabOrder[i] == control)
            return static_cast<int>(i) + 1;
    return 0;
}

// A text made when the program is compiled, kept for as long as it runs; one too long for its
// room keeps its start, and says so (the table's check then refuses it).
struct MadeText
{
    std::array<char, 112> chars{};
    std::size_t size = 0;
    bool cut = false;

    constexpr void Append(std::string_view text)
    {
        for (const char c : text) {
            if (size == chars.size()) {
                cut = true;
                return;
            }
            chars[size++] = c;
        }
    }
    constexpr std::string_view View() const { return {chars.data(), size}; }
};

// What a screen reader is told of a control beyond its name. A field that Enter leaves is
// described by its calculator's title, then by what Enter does there in its own row's words:
// "Calculette à division. Entrée passe au diviseur".
constexpr MadeText Description(const ControlEntry &entry)
{
    MadeText made;
    if (entry.kind != Kind::Field || !entry.enterTo) {
        made.Append(entry.description);
        return made;
    }
    if (entry.group) {
        made.Append(RowOf(*entry.group).text);
        made.Append(". ");
    }
    made.Append("Entrée ");
    made.Append(entry.enterWords);
    return made;
}

// A wrong table does not build, and the compiler's message names the control whose row is
// wrong: each check below is asserted for every control, in a message of its own.
constexpr std::size_t Times(std::span<const Control> list, Control control)
{
    std::size_t times = 0;
    for (const Control listed : list)
        times += listed == control;
    return times;
}
constexpr bool InItsPlace(Control control)
{
    return RowOf(control).control == control;
}
constexpr bool ReadOnce(Control control)
{
    return Times(kReadingOrder, control) == 1;
}
// Tab reaches each control a learner acts on, once; never a caption, a number, a group or a
// result, which Tab skips.
constexpr bool TabbedAsActedOn(Control control)
{
    const Kind kind = RowOf(control).kind;
    const bool actedOn = kind == Kind::Field || kind == Kind::Button || kind == Kind::Radio;
    return Times(kTabOrder, control) == (actedOn ? 1u : 0u);
}
// In the flowing layout, each control of the window has its place (a control of a group flows
// inside its group's frame).
constexpr bool PlacedInTheFlow(Control control)
{
    const ControlEntry &entry = RowOf(control);
    return (entry.flowRow != FlowRow::None) != entry.group.has_value() && entry.flowRows >= 1;
}
// ... and no two share a cell: their rows or their columns are apart (the whole width meets
// every column).
constexpr bool AloneInItsCell(Control control)
{
    const ControlEntry &entry = RowOf(control);
    if (entry.flowRow == FlowRow::None)
        return true;
    const int first = static_cast<int>(entry.flowRow), last = first + entry.flowRows - 1;
    for (const ControlEntry &other : kTable) {
        if (other.control == control || other.flowRow == FlowRow::None)
            continue;
        const int otherFirst = static_cast<int>(other.flowRow);
        const int otherLast = otherFirst + other.flowRows - 1;
        const bool rowsMeet = first <= otherLast && otherFirst <= last;
        const bool columnsMeet = entry.flowColumn == FlowColumn::Whole
                                 || other.flowColumn == FlowColumn::Whole
                                 || entry.flowColumn == other.flowColumn;
        if (rowsMeet && columnsMeet)
            return false;
    }
    return true;
}
constexpr bool FlowsWithinItsRows(Control control)
{
    const ControlEntry &entry = RowOf(control);
    return static_cast<std::size_t>(entry.flowRow) + entry.flowRows - 1 <= kFlowRowKept.size();
}
// Enter goes only where it can: to a field from a field, or to a button; a field that Enter
// leaves says, in its row's words, what Enter does there.
constexpr bool EnterGoesWhereItCan(Control control)
{
    const ControlEntry &entry = RowOf(control);
    if (!entry.enterTo)
        return true;
    const Kind to = RowOf(*entry.enterTo).kind;
    if (entry.enter == OnEnter::Focus && to != Kind::Field)
        return false;
    if (entry.enter == OnEnter::Press && to != Kind::Button)
        return false;
    return entry.kind != Kind::Field || !entry.enterWords.empty();
}
// Its description fits the room made for it.
constexpr bool DescribedInFull(Control control)
{
    return !Description(RowOf(control)).cut;
}

// clang-format off
#define QUIBORANT_CHECK_ROW(name)                                                                 \
    static_assert(InItsPlace(C::name), #name ": its row is not in creation order, where the "      \
                  "list of controls has it");                                                     \
    static_assert(ReadOnce(C::name), #name ": the reading order does not name it exactly once");  \
    static_assert(TabbedAsActedOn(C::name), #name ": the tab order names a field, a button or "   \
                  "a radio button exactly once, and nothing else");                               \
    static_assert(PlacedInTheFlow(C::name), #name ": a control of the window needs its place in " \
                  "the flowing layout (Flows), and a control of a group none");                   \
    static_assert(FlowsWithinItsRows(C::name), #name ": it spans past the flowing layout's last " \
                  "row");                                                                         \
    static_assert(AloneInItsCell(C::name), #name ": it shares a cell of the flowing layout with " \
                  "another control");                                                             \
    static_assert(EnterGoesWhereItCan(C::name), #name ": Enter moves to a field or presses a "    \
                  "button, and a field says in its row's words what Enter does there");           \
    static_assert(DescribedInFull(C::name), #name ": its description is too long");
QUIBORANT_CONTROLS(QUIBORANT_CHECK_ROW)
#undef QUIBORANT_CHECK_ROW
// clang-format on

} // namespace controls

// A control's row of the table.
constexpr const ControlEntry &EntryOf(Control control)
{
    return controls::RowOf(control);
}

// A control's name ("Edit1"): the Qt window's object name, the page element's id.
constexpr std::string_view Name(Control control)
{
    return EntryOf(control).name;
}

constexpr std::optional<Control> ControlNamed(std::string_view name)
{
    for (const ControlEntry &entry : controls::kTable)
        if (entry.name == name)
            return entry.control;
    return std::nullopt;
}

// What a screen reader names a drawn term by: its role, then its value once there is one
// ("Numérateur de la première fraction : 2").
inline std::string NumberName(Control number, std::string_view value)
{
    std::string name(EntryOf(number).accessibleName);
    if (!value.empty())
        name.append(" : ").append(value);
    return name;
}

} // namespace quiborant
