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
    int tab = 0;       // its place in the tab order, from 1; 0: out of it
    bool shown = true; // at the start
    OnEnter enter = OnEnter::Default;
    std::optional<Control> enterTo{}; // the field Enter moves to, or the button it presses
    bool digits = false;              // a touch screen offers the digit keypad
    // Where the page's layout for fingers puts a control of the window (not of a group): its
    // first row, how many rows it spans, and its column (0: the whole width).
    int touchRow = 0, touchRows = 1, touchColumn = 0;
    // What a field's description says Enter does when Enter leads here ("passe au diviseur",
    // "calcule le quotient"): a field's description is made from where its Enter goes.
    std::string_view enterWords{};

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
    constexpr ControlEntry Tab(int place) const { return With(&ControlEntry::tab, place); }
    constexpr ControlEntry Hidden() const { return With(&ControlEntry::shown, false); }
    constexpr ControlEntry In(Control frame) const { return With(&ControlEntry::group, frame); }
    constexpr ControlEntry EnterMoves(Control to) const
    {
        return With(&ControlEntry::enter, OnEnter::Focus).With(&ControlEntry::enterTo, to);
    }
    constexpr ControlEntry EnterPresses(Control button) const
    {
        return With(&ControlEntry::enter, OnEnter::Press).With(&ControlEntry::enterTo, button);
    }
    constexpr ControlEntry Digits() const { return With(&ControlEntry::digits, true); }
    constexpr ControlEntry Touch(int row, int column = 0, int rows = 1) const
    {
        return With(&ControlEntry::touchRow, row)
            .With(&ControlEntry::touchRows, rows)
            .With(&ControlEntry::touchColumn, column);
    }
    constexpr ControlEntry ReachedBy(std::string_view words) const
    {
        return With(&ControlEntry::enterWords, words);
    }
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
// A field's description is made from where Enter goes from it (see kTable).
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

using C = Control;
// Each control as it is written: its place, texts, group, start, where Enter goes and where the
// page's layout for fingers puts it (its grid's rows and columns: page.css). Names, tab
// places and the fields' descriptions are added below, from the lists that follow.
inline constexpr std::array<ControlEntry, kControlCount> kRows = {
    Caption(C::Label1, 148, 124, "_______").Named(kBar).Hidden().Touch(5, 6),
    Caption(C::Label2, 36, 124, "_____").Named(kBar).Hidden().Touch(5, 2),
    Caption(C::Label3, 220, 124, "_______").Named(kBar).Hidden().Touch(5, 8),
    Caption(C::Label5, 92, 124, "_____").Named(kBar).Hidden().Touch(5, 4),
    Number(C::Numer1, 32, 112, "Numérateur de la première fraction").Touch(4, 2),
    Number(C::Denom1, 32, 144, "Dénominateur de la première fraction").Touch(6, 2),
    Number(C::Numer2, 88, 112, "Numérateur de la deuxième fraction").Touch(4, 4),
    Number(C::Denom2, 88, 144, "Dénominateur de la deuxième fraction").Touch(6, 4),
    Caption(C::Label6, 134, 123, "=", kSignPixels).Named(kEquals).Hidden().Touch(4, 5, 3),
    Caption(C::sign1, 78, 123, "x", kSignPixels).Named(kTimes).Hidden().Touch(4, 3, 3),
    Caption(C::sign2, 198, 123, "=", kSignPixels).Named(kEquals).Hidden().Touch(4, 7, 3),
    Caption(C::Label11, 24, 16, "Entraînez-vous à calculer des produits de fractions.",
            kIntroPixels)
        .Touch(1),
    Caption(C::Label13, 24, 48, "Cliquez sur Nouveau Calcul pour commencer.", kIntroPixels)
        .Touch(2),
    Field(C::Edit1, 149, 104, "Numérateur du produit")
        .Hidden()
        .EnterMoves(C::Edit2)
        .Digits()
        .Touch(4, 6),
    Button(C::Button1, 352, 16, 97, "Nouveau calcul", "Tire deux nouvelles fractions à multiplier")
        .EnterPresses(C::Button1)
        .Touch(3),
    Button(C::Button2, 464, 16, 89, "Quitter", "Ferme QUIBORANT")
        .EnterPresses(C::Button2)
        .Touch(12),
    Field(C::Edit2, 149, 144, "Dénominateur du produit")
        .Hidden()
        .EnterPresses(C::valid)
        .Digits()
        .ReachedBy("passe au dénominateur")
        .Touch(6, 6),
    Field(C::Edit3, 221, 104, "Numérateur de la fraction simplifiée")
        .Hidden()
        .EnterMoves(C::Edit4)
        .Digits()
        .Touch(4, 8),
    Field(C::Edit4, 221, 144, "Dénominateur de la fraction simplifiée")
        .Hidden()
        .EnterPresses(C::valid)
        .Digits()
        .ReachedBy("passe au dénominateur")
        .Touch(6, 8),
    Button(C::valid, 432, 120, 73, "Valider", "Vérifie la réponse tapée")
        .Hidden()
        .EnterPresses(C::valid)
        .ReachedBy("fait vérifier la réponse")
        .Touch(7),
    Group(C::sos, 8, 272, "Calculette à multiplication").Touch(10),
    Caption(C::Label12, 128, 24, "=", kSignPixels).Named(kEquals).In(C::sos),
    Caption(C::Label10, 65, 24, "x", kSignPixels).Named(kTimes).In(C::sos),
    Button(C::Button3, 200, 24, 57, "Exécuter", "Calcule le produit des deux facteurs")
        .In(C::sos)
        .EnterPresses(C::Button3)
        .ReachedBy("calcule le produit"),
    Field(C::Edit9, 16, 24, "Premier facteur").In(C::sos).EnterMoves(C::Edit10),
    Field(C::Edit10, 80, 24, "Second facteur")
        .In(C::sos)
        .EnterPresses(C::Button3)
        .ReachedBy("passe au second facteur"),
    Result(C::Edit11, 144, 24, "Produit", "Calculette à multiplication : le résultat").In(C::sos),
    Group(C::GroupBox1, 296, 272, "Calculette à division").Touch(11),
    Caption(C::Label14, 128, 24, "=", kSignPixels).Named(kEquals).In(C::GroupBox1),
    Caption(C::Label15, 67, 24, ":", kSignPixels).Named("divisé par").In(C::GroupBox1),
    Button(C::Button4, 200, 24, 57, "Exécuter", "Calcule le quotient du dividende par le diviseur")
        .In(C::GroupBox1)
        .EnterPresses(C::Button4)
        .ReachedBy("calcule le quotient"),
    Field(C::Edit12, 16, 24, "Dividende").In(C::GroupBox1).EnterMoves(C::Edit13),
    Field(C::Edit13, 80, 24, "Diviseur")
        .In(C::GroupBox1)
        .EnterPresses(C::Button4)
        .ReachedBy("passe au diviseur"),
    Result(C::Edit14, 144, 24, "Quotient", "Calculette à division : le résultat").In(C::GroupBox1),
    Radio(C::more, 152, 192, 305, "Je peux proposer une forme simplifiée").Hidden().Touch(8),
    Radio(C::nomore, 152, 224, 297, "Je ne peux pas proposer une forme simplifiée")
        .Hidden()
        .Touch(9),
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

// A text made when the program is compiled, kept for as long as it runs.
struct MadeText
{
    std::array<char, 112> chars{};
    std::size_t size = 0;

    constexpr void Append(std::string_view text)
    {
        for (const char c : text)
            chars.at(size++) = c; // too long: not a constant expression, so it does not build
    }
    constexpr std::string_view View() const { return {chars.data(), size}; }
};

// What a field's description says: its calculator's title, then what Enter does there, in the
// words of the control Enter leads to: "Calculette à division. Entrée passe au diviseur".
constexpr MadeText EnterDescription(const ControlEntry &field)
{
    MadeText made;
    if (field.kind != Kind::Field || !field.enterTo || *field.enterTo == field.control)
        return made;
    if (field.group) {
        made.Append(kRows[static_cast<std::size_t>(*field.group)].text);
        made.Append(". ");
    }
    made.Append("Entrée ");
    made.Append(kRows[static_cast<std::size_t>(*field.enterTo)].enterWords);
    return made;
}

constexpr std::array<MadeText, kControlCount> MakeDescriptions()
{
    std::array<MadeText, kControlCount> made{};
    for (std::size_t i = 0; i < kControlCount; ++i)
        made[i] = EnterDescription(kRows[i]);
    return made;
}
inline constexpr std::array<MadeText, kControlCount> kEnterDescriptions = MakeDescriptions();

constexpr int TabPlace(Control control)
{
    for (std::size_t i = 0; i < kTabOrder.size(); ++i)
        if (kTabOrder[i] == control)
            return static_cast<int>(i) + 1;
    return 0;
}

// The rows whole: each with its tab place, and a field with its description.
constexpr std::array<ControlEntry, kControlCount> MakeTable()
{
    std::array<ControlEntry, kControlCount> table = kRows;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        table[i].tab = TabPlace(table[i].control);
        if (!kEnterDescriptions[i].View().empty())
            table[i].description = kEnterDescriptions[i].View();
    }
    return table;
}
inline constexpr std::array<ControlEntry, kControlCount> kTable = MakeTable();

// A wrong table does not build.
constexpr std::size_t Times(std::span<const Control> list, Control control)
{
    std::size_t times = 0;
    for (const Control listed : list)
        times += listed == control;
    return times;
}
constexpr bool InCreationOrder()
{
    for (std::size_t i = 0; i < kControlCount; ++i)
        if (static_cast<std::size_t>(kRows[i].control) != i)
            return false;
    return true;
}
static_assert(InCreationOrder(), "the table lists every control once, in creation order");
constexpr bool EveryoneReadOnce()
{
    for (std::size_t i = 0; i < kControlCount; ++i)
        if (Times(kReadingOrder, static_cast<Control>(i)) != 1)
            return false;
    return true;
}
static_assert(EveryoneReadOnce(), "the reading order names every control once");
// Tab reaches each control a learner acts on, once; never a caption, a number, a group or a
// result, which Tab skips.
constexpr bool TabReachesWhatIsActedOn()
{
    for (const ControlEntry &entry : kRows) {
        const bool actedOn =
            entry.kind == Kind::Field || entry.kind == Kind::Button || entry.kind == Kind::Radio;
        if (Times(kTabOrder, entry.control) != (actedOn ? 1u : 0u))
            return false;
    }
    return true;
}
static_assert(TabReachesWhatIsActedOn(), "the tab order names each field, button and radio once");
// On the page's layout for fingers, each control of the window has its place (a control of a
// group flows inside its group's frame).
constexpr bool PlacedForFingers()
{
    for (const ControlEntry &entry : kRows)
        if ((entry.touchRow > 0) == entry.group.has_value())
            return false;
    return true;
}
static_assert(PlacedForFingers(), "each control of the window has its place for fingers");
// Enter goes only where it can: to a field from a field, or to a button; a control it leads to
// elsewhere says, in its words, what Enter does.
constexpr bool EnterGoesWhereItCan()
{
    for (const ControlEntry &entry : kRows) {
        if (!entry.enterTo)
            continue;
        const ControlEntry &to = kRows[static_cast<std::size_t>(*entry.enterTo)];
        if (entry.enter == OnEnter::Focus && to.kind != Kind::Field)
            return false;
        if (entry.enter == OnEnter::Press && to.kind != Kind::Button)
            return false;
        if (entry.kind == Kind::Field && to.enterWords.empty())
            return false;
    }
    return true;
}
static_assert(EnterGoesWhereItCan(),
              "Enter moves to a field or presses a button, whose row says what that does");

} // namespace controls

// A control's row of the table.
constexpr const ControlEntry &EntryOf(Control control)
{
    return controls::kTable[static_cast<std::size_t>(control)];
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
