// The window's 36 controls, described once for every window that shows them: each control's
// name, kind, place and size, text, what a screen reader is told, tab order, group, whether it
// shows at the start, and where Enter goes from it. The Qt window makes its widgets from this
// table and the page's markup is generated from it; neither writes a control's place or text.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quiborant {

// The window's controls, in creation order.
enum class Control {
    Label1,
    Label2,
    Label3,
    Label5,
    Numer1,
    Denom1,
    Numer2,
    Denom2,
    Label6,
    sign1,
    sign2,
    Label11,
    Label13,
    Edit1,
    Button1,
    Button2,
    Edit2,
    Edit3,
    Edit4,
    valid,
    sos,
    Label12,
    Label10,
    Button3,
    Edit9,
    Edit10,
    Edit11,
    GroupBox1,
    Label14,
    Label15,
    Button4,
    Edit12,
    Edit13,
    Edit14,
    more,
    nomore
};

inline constexpr std::size_t kControlCount = 36;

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

    constexpr ControlEntry Named(std::string_view to) const
    {
        ControlEntry copy = *this;
        copy.accessibleName = to;
        return copy;
    }
    constexpr ControlEntry Described(std::string_view to) const
    {
        ControlEntry copy = *this;
        copy.description = to;
        return copy;
    }
    constexpr ControlEntry Tab(int place) const
    {
        ControlEntry copy = *this;
        copy.tab = place;
        return copy;
    }
    constexpr ControlEntry Hidden() const
    {
        ControlEntry copy = *this;
        copy.shown = false;
        return copy;
    }
    constexpr ControlEntry In(Control frame) const
    {
        ControlEntry copy = *this;
        copy.group = frame;
        return copy;
    }
    constexpr ControlEntry EnterMoves(Control to) const
    {
        ControlEntry copy = *this;
        copy.enter = OnEnter::Focus;
        copy.enterTo = to;
        return copy;
    }
    constexpr ControlEntry EnterPresses(Control button) const
    {
        ControlEntry copy = *this;
        copy.enter = OnEnter::Press;
        copy.enterTo = button;
        return copy;
    }
    constexpr ControlEntry Digits() const
    {
        ControlEntry copy = *this;
        copy.digits = true;
        return copy;
    }
};

namespace controls {

constexpr ControlEntry Caption(Control c, std::string_view name, int left, int top,
                               std::string_view text, int pixels = 0)
{
    return {.control = c,
            .name = name,
            .kind = Kind::Caption,
            .left = left,
            .top = top,
            .pixels = pixels,
            .text = text};
}
constexpr ControlEntry Number(Control c, std::string_view name, int left, int top,
                              std::string_view role)
{
    return {.control = c,
            .name = name,
            .kind = Kind::Number,
            .left = left,
            .top = top,
            .width = 41,
            .height = 18,
            .pixels = kFieldPixels,
            .accessibleName = role};
}
constexpr ControlEntry Field(Control c, std::string_view name, int left, int top,
                             std::string_view accessibleName, std::string_view description)
{
    return {.control = c,
            .name = name,
            .kind = Kind::Field,
            .left = left,
            .top = top,
            .width = 41,
            .height = 26,
            .pixels = kFieldPixels,
            .accessibleName = accessibleName,
            .description = description};
}
constexpr ControlEntry Result(Control c, std::string_view name, int left, int top,
                              std::string_view accessibleName, std::string_view description)
{
    ControlEntry field = Field(c, name, left, top, accessibleName, description);
    field.kind = Kind::Result;
    field.width = 49;
    return field;
}
constexpr ControlEntry Button(Control c, std::string_view name, int left, int top, int width,
                              std::string_view text, std::string_view description)
{
    return {.control = c,
            .name = name,
            .kind = Kind::Button,
            .left = left,
            .top = top,
            .width = width,
            .height = 25,
            .text = text,
            .description = description};
}
constexpr ControlEntry Group(Control c, std::string_view name, int left, int top,
                             std::string_view title)
{
    return {.control = c,
            .name = name,
            .kind = Kind::Group,
            .left = left,
            .top = top,
            .width = 273,
            .height = 65,
            .text = title};
}
constexpr ControlEntry Radio(Control c, std::string_view name, int left, int top, int width,
                             std::string_view text)
{
    return {.control = c,
            .name = name,
            .kind = Kind::Radio,
            .left = left,
            .top = top,
            .width = width,
            .height = 17,
            .text = text,
            .description = "La fraction tapée pour le produit peut-elle être simplifiée ?"};
}

// The signs read as words; the bars say nothing a screen reader should repeat.
inline constexpr std::string_view kBar = "barre de fraction", kTimes = "multiplié par",
                                  kEquals = "égale";
inline constexpr int kSignPixels = 16, kIntroPixels = 13;
// The descriptions say what Enter does in each field.
inline constexpr std::string_view kToDenominator = "Entrée passe au dénominateur",
                                  kToCheck = "Entrée fait vérifier la réponse";

using C = Control;
inline constexpr std::array<ControlEntry, kControlCount> kTable = {
    Caption(C::Label1, "Label1", 148, 124, "_______").Named(kBar).Hidden(),
    Caption(C::Label2, "Label2", 36, 124, "_____").Named(kBar).Hidden(),
    Caption(C::Label3, "Label3", 220, 124, "_______").Named(kBar).Hidden(),
    Caption(C::Label5, "Label5", 92, 124, "_____").Named(kBar).Hidden(),
    Number(C::Numer1, "Numer1", 32, 112, "Numérateur de la première fraction"),
    Number(C::Denom1, "Denom1", 32, 144, "Dénominateur de la première fraction"),
    Number(C::Numer2, "Numer2", 88, 112, "Numérateur de la deuxième fraction"),
    Number(C::Denom2, "Denom2", 88, 144, "Dénominateur de la deuxième fraction"),
    Caption(C::Label6, "Label6", 134, 123, "=", kSignPixels).Named(kEquals).Hidden(),
    Caption(C::sign1, "sign1", 78, 123, "x", kSignPixels).Named(kTimes).Hidden(),
    Caption(C::sign2, "sign2", 198, 123, "=", kSignPixels).Named(kEquals).Hidden(),
    Caption(C::Label11, "Label11", 24, 16, "Entraînez-vous à calculer des produits de fractions.",
            kIntroPixels),
    Caption(C::Label13, "Label13", 24, 48, "Cliquez sur Nouveau Calcul pour commencer.",
            kIntroPixels),
    Field(C::Edit1, "Edit1", 149, 104, "Numérateur du produit", kToDenominator)
        .Tab(2)
        .Hidden()
        .EnterMoves(C::Edit2)
        .Digits(),
    Button(C::Button1, "Button1", 352, 16, 97, "Nouveau calcul",
           "Tire deux nouvelles fractions à multiplier")
        .Tab(1)
        .EnterPresses(C::Button1),
    Button(C::Button2, "Button2", 464, 16, 89, "Quitter", "Ferme QUIBORANT")
        .Tab(13)
        .EnterPresses(C::Button2),
    Field(C::Edit2, "Edit2", 149, 144, "Dénominateur du produit", kToCheck)
        .Tab(3)
        .Hidden()
        .EnterPresses(C::valid)
        .Digits(),
    Field(C::Edit3, "Edit3", 221, 104, "Numérateur de la fraction simplifiée", kToDenominator)
        .Tab(4)
        .Hidden()
        .EnterMoves(C::Edit4)
        .Digits(),
    Field(C::Edit4, "Edit4", 221, 144, "Dénominateur de la fraction simplifiée", kToCheck)
        .Tab(5)
        .Hidden()
        .EnterPresses(C::valid)
        .Digits(),
    Button(C::valid, "valid", 432, 120, 73, "Valider", "Vérifie la réponse tapée")
        .Tab(6)
        .Hidden()
        .EnterPresses(C::valid),
    Group(C::sos, "sos", 8, 272, "Calculette à multiplication"),
    Caption(C::Label12, "Label12", 128, 24, "=", kSignPixels).Named(kEquals).In(C::sos),
    Caption(C::Label10, "Label10", 65, 24, "x", kSignPixels).Named(kTimes).In(C::sos),
    Button(C::Button3, "Button3", 200, 24, 57, "Exécuter", "Calcule le produit des deux facteurs")
        .In(C::sos)
        .Tab(12)
        .EnterPresses(C::Button3),
    Field(C::Edit9, "Edit9", 16, 24, "Premier facteur",
          "Calculette à multiplication. Entrée passe au second facteur")
        .In(C::sos)
        .Tab(7)
        .EnterMoves(C::Edit10),
    Field(C::Edit10, "Edit10", 80, 24, "Second facteur",
          "Calculette à multiplication. Entrée calcule le produit")
        .In(C::sos)
        .Tab(8)
        .EnterPresses(C::Button3),
    Result(C::Edit11, "Edit11", 144, 24, "Produit", "Calculette à multiplication : le résultat")
        .In(C::sos),
    Group(C::GroupBox1, "GroupBox1", 296, 272, "Calculette à division"),
    Caption(C::Label14, "Label14", 128, 24, "=", kSignPixels).Named(kEquals).In(C::GroupBox1),
    Caption(C::Label15, "Label15", 67, 24, ":", kSignPixels).Named("divisé par").In(C::GroupBox1),
    Button(C::Button4, "Button4", 200, 24, 57, "Exécuter",
           "Calcule le quotient du dividende par le diviseur")
        .In(C::GroupBox1)
        .Tab(9)
        .EnterPresses(C::Button4),
    Field(C::Edit12, "Edit12", 16, 24, "Dividende",
          "Calculette à division. Entrée passe au diviseur")
        .In(C::GroupBox1)
        .Tab(10)
        .EnterMoves(C::Edit13),
    Field(C::Edit13, "Edit13", 80, 24, "Diviseur",
          "Calculette à division. Entrée calcule le quotient")
        .In(C::GroupBox1)
        .Tab(11)
        .EnterPresses(C::Button4),
    Result(C::Edit14, "Edit14", 144, 24, "Quotient", "Calculette à division : le résultat")
        .In(C::GroupBox1),
    Radio(C::more, "more", 152, 192, 305, "Je peux proposer une forme simplifiée").Tab(14).Hidden(),
    Radio(C::nomore, "nomore", 152, 224, 297, "Je ne peux pas proposer une forme simplifiée")
        .Tab(15)
        .Hidden(),
};

// The order in which a page's reader meets the controls: the introduction and the buttons
// beside it, then each fraction from its numerator down, then the answer's choices and the
// calculators, each term before its sign.
inline constexpr std::array<Control, kControlCount> kReadingOrder = {
    C::Label11, C::Label13, C::Button1, C::Button2, C::Numer1,  C::Label2,    C::Denom1, C::sign1,
    C::Numer2,  C::Label5,  C::Denom2,  C::Label6,  C::Edit1,   C::Label1,    C::Edit2,  C::sign2,
    C::Edit3,   C::Label3,  C::Edit4,   C::valid,   C::more,    C::nomore,    C::sos,    C::Edit9,
    C::Label10, C::Edit10,  C::Label12, C::Edit11,  C::Button3, C::GroupBox1, C::Edit12, C::Label15,
    C::Edit13,  C::Label14, C::Edit14,  C::Button4};

constexpr bool Described(std::size_t i = 0)
{
    return i == kControlCount
           || (static_cast<std::size_t>(kTable[i].control) == i && Described(i + 1));
}
static_assert(Described(), "the table lists every control once, in creation order");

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
