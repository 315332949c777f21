// The handlers' flow against a window that records what it is told: what each handler reads, in
// which order, which boxes it shows with which texts, and what it shows, hides, empties and
// focuses. A plain program, run by the desktop build and, under Node.js, by the web build.
#include "check.hpp"
#include "flow.hpp"

#include <array>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quiborant;

namespace {

// A window that keeps its controls' state and logs every call, one line each: "read Edit2",
// "Edit1 = ''", "show valid", "hide more", "uncheck more", "focus Edit1", "message: ...",
// "error: ...", "say: ...", "close".
class RecordingWindow final : public FlowWindow
{
public:
    // This starting state must agree with what Shown({Button1}, false) lists, since WholeExercises
    // compares the two before the first click. Button1 stays visible because the draw needs it.
    RecordingWindow()
    {
        visible.fill(true);
        for (const Control hidden :
             {Control::Label1, Control::Label2, Control::Label3, Control::Label5, Control::Label6,
              Control::sign1, Control::sign2, Control::Edit1, Control::Edit2, Control::Edit3,
              Control::Edit4, Control::valid, Control::more, Control::nomore})
            visible[Index(hidden)] = false;
    }

    std::string Text(Control control) const override
    {
        // Read runs first and leaves no line in the log. It only notes the read when a box has
        // already been shown in the same activation.
        Read(control);
        Log("read " + std::string(Name(control)));
        return texts[Index(control)];
    }
    void SetText(Control control, std::string_view text) override
    {
        Log(std::string(Name(control)) + " = '" + std::string(text) + "'");
        texts[Index(control)] = text;
    }
    void SetVisible(Control control, bool shown) override
    {
        Log((shown ? "show " : "hide ") + std::string(Name(control)));
        visible[Index(control)] = shown;
    }
    bool IsChecked(Control radio) const override
    {
        // Asking for a radio button's state goes through Read but is not logged, so the expected
        // sequences have no line for it.
        Read(radio);
        return checked[Index(radio)];
    }
    void Uncheck(Control radio) override
    {
        Log("uncheck " + std::string(Name(radio)));
        checked[Index(radio)] = false;
    }
    void Focus(Control control) override
    {
        Log("focus " + std::string(Name(control)));
        focus = control;
    }
    void ShowMessage(std::string_view text) override
    {
        boxShown = true;
        Log("message: " + std::string(text));
    }
    void ShowError(std::string_view text) override
    {
        // The flag, the log line and the stored text are all written before the possible throw, so
        // a test with a failing box can still see which error was to be shown.
        boxShown = true;
        Log("error: " + std::string(text));
        errors.emplace_back(text);
        if (errorBoxFails)
            throw std::runtime_error("no error box");
    }
    void Announce(std::string_view text) override { Log("say: " + std::string(text)); }
    std::string DecimalSeparator() const override
    {
        // The separator belongs to no control, so a request for it that comes after a box is
        // recorded under Edit14's name. Like IsChecked, it adds nothing to the log.
        Read(Control::Edit14);
        return separator;
    }
    void Close() override { Log("close"); }

    // A click on a control, or a radio button becoming checked: the handler it runs.
    void Click(Flow &flow, Control control)
    {
        // Each activation starts with no box shown, so a read counts as late only when it follows
        // a box of the same handler. Calling flow.Activate directly would carry over the flag from
        // the previous click.
        boxShown = false;
        flow.Activate(control);
    }

    // What the learner does, unlogged: typing replaces a field's text; checking a radio button
    // unchecks the other.
    void Type(Control field, std::string text) { texts[Index(field)] = std::move(text); }
    void Check(Control radio)
    {
        // Both states come from the one argument, so checking either radio button clears the
        // other. This runs no handler: a test calls Check and then Click, in that order, to act as
        // a learner would.
        checked[Index(Control::more)] = radio == Control::more;
        checked[Index(Control::nomore)] = radio == Control::nomore;
    }

    // The log since the last call, one line each.
    std::string TakeLog() { return std::exchange(log, {}); }
    // Just the boxes and what was said.
    std::string TakeSaid()
    {
        // Cuts the log into lines and keeps those that start with one of the three prefixes. A
        // text that itself holds line breaks loses everything after its first line here, because
        // the rest carries no prefix; tests of such texts use the errors list instead.
        std::string said;
        std::size_t at = 0;
        while (at < log.size()) {
            // Log ends each entry with a line break, so the search succeeds for every line, and
            // the loop stops when the position reaches the log's size.
            const std::size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end - at);
            // Searching backwards from position 0 can only match at the very start, so this is a
            // prefix test. A field whose text merely contains "error: " is not picked up.
            if (line.rfind("message: ", 0) == 0 || line.rfind("error: ", 0) == 0
                || line.rfind("say: ", 0) == 0)
                said += line + "\n";
            at = end + 1;
        }
        // The whole log goes, including the reads, shows and hides that were left out of the
        // result. A test therefore takes either the log or what was said for a given step, not
        // both.
        log.clear();
        return said;
    }
    const std::string &TextOf(Control control) const { return texts[Index(control)]; }
    bool Checked(Control radio) const { return checked[Index(radio)]; }
    bool Shows(Control control) const { return visible[Index(control)]; }

    // The names of the visible controls, in creation order.
    std::string Visible() const
    {
        std::string names;
        // The enumerators serve as indexes from 0 to kControlCount - 1. Each name is followed by a
        // space, the last one too, which is the form Shown builds for comparison.
        for (std::size_t i = 0; i < kControlCount; ++i)
            if (visible[i])
                names += std::string(Name(static_cast<Control>(i))) + " ";
        return names;
    }

    // The three arrays are indexed by the control's enumerator value. Type and Check write them
    // directly, so what the learner does leaves no trace in the log.
    std::array<std::string, kControlCount> texts;
    std::array<bool, kControlCount> visible{};
    std::array<bool, kControlCount> checked{};
    // Empty until the flow first sets the focus. Comparing an empty value with a control gives
    // false, so a focus check fails if no call to Focus was made.
    std::optional<Control> focus;
    std::string separator = ",";
    bool errorBoxFails = false;
    // Every error box's text, whole: the log is cut at line breaks.
    std::vector<std::string> errors;

    // Every read a handler made after its first box: a window may hold what follows a box until
    // it is closed, so a handler reads all it needs first.
    static inline std::string readsAfterABox;

private:
    static std::size_t Index(Control control) { return static_cast<std::size_t>(control); }
    // Adds to a static string shared by all windows, because the tests create many short-lived
    // windows and main checks the record once. It is const so that the const overrides can call
    // it.
    void Read(Control control) const
    {
        if (boxShown)
            readsAfterABox += std::string(Name(control)) + " read after a box\n";
    }
    void Log(const std::string &line) const { log += line + "\n"; }

    // Mutable because reading a control's text is a const operation that still has to be logged.
    mutable std::string log;
    bool boxShown = false;
};

std::string Lines(std::initializer_list<std::string_view> lines)
{
    // Each line gets a line break, the last one too, to match what Log writes. An empty list gives
    // an empty string.
    std::string text;
    for (const std::string_view line : lines)
        text += std::string(line) + "\n";
    return text;
}

// The error box of a conversion: the field text between isolates.
std::string NotAnInteger(std::string_view typed)
{
    // U+2068 opens an isolate and U+2069 closes it. The typed text is inserted as it is, so this
    // helper fits only texts without isolate characters of their own; Isolation spells out the
    // others by hand.
    return "error: '\u2068" + std::string(typed) + "\u2069' is not a valid integer value.";
}

// The controls a learner sees, in creation order: those that show whatever the stage, the
// exercise row once drawn, and the others given.
std::string Shown(std::initializer_list<Control> besides, bool exerciseRow = true)
{
    // The set sorts by enumerator value and drops duplicates, so the order in which controls are
    // listed here or passed in does not matter, and the names come out in the same order as in
    // Visible.
    std::set<Control> shown = {
        Control::Numer1,  Control::Denom1,  Control::Numer2,  Control::Denom2,  Control::Label11,
        Control::Label13, Control::Button2, Control::sos,     Control::Label12, Control::Label10,
        Control::Button3, Control::Edit9,   Control::Edit10,  Control::Edit11,  Control::GroupBox1,
        Control::Label14, Control::Label15, Control::Button4, Control::Edit12,  Control::Edit13,
        Control::Edit14};
    // These stay visible once an exercise has been drawn, including after it has ended. Only the
    // state before the first draw is described without them.
    if (exerciseRow)
        shown.insert({Control::Label1, Control::Label2, Control::Label5, Control::Label6,
                      Control::sign1, Control::Edit1, Control::Edit2});
    shown.insert(besides);
    std::string names;
    for (const Control control : shown)
        names += std::string(Name(control)) + " ";
    return names;
}

// A flow whose first draw is 2/3 x 5/7 and second 1/2 x 1/2, and its window.
struct Fixture
{
    // The window has to be declared before the flow: members are initialised in the order of
    // declaration, and the flow is given the window when it is constructed.
    RecordingWindow window;
    // The draws take their numbers from this list. A list that runs short ends in an error box, as
    // the one-number list in Errors shows, so a test that draws more often may need a longer one.
    Flow flow{window,
              std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{1, 5, 1, 4, 0, 0, 0, 0})};

    void Click(Control control) { window.Click(flow, control); }

    // Draws the exercise and forgets the log.
    Fixture &Drawn()
    {
        window.Click(flow, Control::Button1);
        window.TakeLog();
        return *this;
    }
    // Product 20/42 accepted, then "nomore": the simplified answer is awaited.
    Fixture &SimplificationAwaited()
    {
        // The product is 2 x 5 = 10 over 3 x 7 = 21. Answering 20/42 is equal to it but shares the
        // factor 2, so the answer is accepted and "nomore" is then wrong, which opens the
        // simplified row.
        Drawn();
        window.Type(Control::Edit1, "20");
        window.Type(Control::Edit2, "42");
        window.Click(flow, Control::valid);
        // The radio button has to be checked before its handler runs, since Click only activates
        // the control and does not change its state.
        window.Check(Control::nomore);
        window.Click(flow, Control::nomore);
        window.TakeLog();
        return *this;
    }
};

void Names(Checks &checks)
{
    bool roundTrip = true;
    // Looking each name up again also catches two controls sharing one name, because the lookup
    // could give back only one of them.
    for (std::size_t i = 0; i < kControlCount; ++i)
        roundTrip =
            roundTrip && ControlNamed(Name(static_cast<Control>(i))) == static_cast<Control>(i);
    checks.Expect("every control's name gives the control back", roundTrip);
    checks.Expect("no control named Edit5", !ControlNamed("Edit5"));
    checks.Expect("names are as in the window",
                  std::string(Name(Control::GroupBox1)) + " " + std::string(Name(Control::nomore)),
                  "GroupBox1 nomore");

    // A full stop after a letter, a digit or a character beyond ASCII, not after punctuation.
    const struct
    {
        // The slash is the punctuation mark here that still gets a full stop; the quote, the
        // bracket and the exclamation mark do not. A final "é" counts as a letter although it
        // takes more than one byte in UTF-8, and an empty message stays empty.
        std::string message, shown;
    } errors[] = {
        {"Division by zero", "Division by zero."},
        {"Error 7", "Error 7."},
        {"ends with a full stop.", "ends with a full stop."},
        {"Bonne réponse !", "Bonne réponse !"},
        {"Oops!", "Oops!"},
        {"'x'", "'x'"},
        {"ends in a bracket)", "ends in a bracket)"},
        {"ends in a slash/", "ends in a slash/."},
        {"'é' is not a valid integer value", "'é' is not a valid integer value."},
        {"ends in é", "ends in é."},
        {"", ""},
    };
    for (const auto &row : errors)
        checks.Expect("error box text of \"" + row.message + "\"", ErrorBoxText(row.message),
                      row.shown);
}

// The whole sequence of calls of the main paths: what either window is told, in order.
void Sequences(Checks &checks)
{
    {
        Fixture f;
        f.Click(Control::Button1);
        // The comparison is exact, so an added, missing or moved call fails it. The exercise is
        // spoken once all four numbers are in place, Edit1 is shown before it gets the focus, and
        // Button1 is hidden last, after the focus has moved away from it.
        checks.Expect("draw 2/3 x 5/7", f.window.TakeLog(),
                      Lines({"show Numer1",  "show Numer2",
                             "show Denom1",  "show Denom2",
                             "show Label1",  "show Label2",
                             "show Label5",  "show Label6",
                             "show sign1",   "Numer1 = '2'",
                             "Numer2 = '5'", "Denom1 = '3'",
                             "Denom2 = '7'", "say: 2 sur 3 multiplié par 5 sur 7",
                             "show Edit1",   "show Edit2",
                             "focus Edit1",  "Edit1 = ''",
                             "Edit2 = ''",   "hide more",
                             "hide sign2",   "hide Edit3",
                             "hide Edit4",   "hide Label3",
                             "uncheck more", "show valid",
                             "hide Button1"}));
        // This flag tells the two uses of "valid" apart: while it is set the button checks the
        // product, afterwards the simplified answer.
        checks.Expect("after the draw, the product is awaited", f.flow.Exercise().productStep);
    }
    {
        Fixture f;
        f.Drawn();
        f.window.Type(Control::Edit1, "10");
        f.window.Type(Control::Edit2, "21");
        f.Click(Control::valid);
        // The denominator is read before the numerator, which decides which field an error names
        // when both are wrong. The controls change only after the box, and the focus moves to
        // "more" once that is visible.
        checks.Expect("product 10/21: the box first, then the choice", f.window.TakeLog(),
                      Lines({"read Edit2", "read Edit1", "message: Bonne réponse !", "show more",
                             "show nomore", "hide valid", "focus more"}));
        checks.Expect("product accepted", !f.flow.Exercise().productStep);
    }
    {
        Fixture f;
        f.Drawn();
        f.window.Type(Control::Edit1, "10");
        f.window.Type(Control::Edit2, "20");
        f.Click(Control::valid);
        // 10/20 is not equal to 10/21. Nothing is hidden, emptied or focused, so the learner can
        // correct the fields and press "valid" again.
        checks.Expect("product 10/20: only the box", f.window.TakeLog(),
                      Lines({"read Edit2", "read Edit1", "message: Non, calcul à revoir."}));
        checks.Expect("product still awaited", f.flow.Exercise().productStep);
    }
    {
        Fixture f;
        f.Drawn();
        f.window.Type(Control::Edit1, "20");
        f.window.Type(Control::Edit2, "42");
        f.Click(Control::valid);
        f.window.TakeLog();
        f.window.Check(Control::more);
        f.Click(Control::more);
        // The product fields are read again instead of being remembered from the accepted answer.
        // 20 and 42 share the factor 2, so "more" is right, and the row for the simplified
        // fraction opens without a box.
        checks.Expect(
            "20/42 and \"more\": no box, the simplified row", f.window.TakeLog(),
            Lines({"read Edit2", "read Edit1", "sign2 = '='", "show sign2", "show Edit3",
                   "show Edit4", "show Label3", "focus Edit3", "Edit3 = ''", "Edit4 = ''",
                   "show valid", "hide more", "hide nomore", "uncheck more", "uncheck nomore"}));
    }
    {
        Fixture f;
        f.Drawn();
        f.window.Type(Control::Edit1, "10");
        f.window.Type(Control::Edit2, "21");
        f.Click(Control::valid);
        f.window.TakeLog();
        f.window.Check(Control::nomore);
        f.Click(Control::nomore);
        // 10 and 21 have no common factor, so "nomore" is right and the exercise ends here.
        // "valid" is not hidden again, because accepting the product already did that.
        checks.Expect(
            "10/21 and \"nomore\": the box, then the end", f.window.TakeLog(),
            Lines({"read Edit2", "read Edit1",
                   "message: En effet, vous pouvez passer à un autre calcul.", "show Button1",
                   "focus Button1", "hide more", "hide nomore", "uncheck more", "uncheck nomore"}));
    }
    {
        Fixture f;
        f.SimplificationAwaited();
        f.window.Type(Control::Edit3, "10");
        f.window.Type(Control::Edit4, "21");
        f.Click(Control::valid);
        // The typed fraction is read once as a whole, denominator first, and then term by term
        // against the product: 10 with 20, then 21 with 42. Both terms have to be smaller, and
        // Errors shows that the second pair is skipped when the first fails.
        checks.Expect("simplified 10/21 of 20/42", f.window.TakeLog(),
                      Lines({"read Edit4", "read Edit3", "read Edit3", "read Edit1", "read Edit4",
                             "read Edit2", "message: Bonne réponse !", "hide more", "hide nomore",
                             "hide valid", "show Button1", "focus Button1"}));
    }
    {
        // The calculators work without an exercise having been drawn, so this fixture starts with
        // no call to Drawn.
        Fixture f;
        f.window.Type(Control::Edit12, "10");
        f.window.Type(Control::Edit13, "4");
        f.Click(Control::Button4);
        checks.Expect("10 : 4", f.window.TakeLog(),
                      Lines({"read Edit12", "read Edit13", "read Edit12", "read Edit13",
                             "Edit14 = '2,5'", "say: Quotient : 2,5"}));
        // The separator is changed between two presses of the same button, so the flow has to ask
        // the window for it each time; a value kept from the first press would give "2,5" again.
        f.window.separator = ".";
        f.Click(Control::Button4);
        checks.Expect("10 : 4 with a decimal point", f.window.TextOf(Control::Edit14), "2.5");
        // 65536 x 65536 is 2 to the power 32, one more than an unsigned 32-bit number can hold, so
        // the product has to be computed in a wider type; in 32 bits it would wrap to 0.
        f.window.Type(Control::Edit9, "65536");
        f.window.Type(Control::Edit10, "65536");
        f.window.TakeLog();
        f.Click(Control::Button3);
        checks.Expect("65536 x 65536", f.window.TakeSaid(), Lines({"say: Produit : 4294967296"}));
        checks.Expect("65536 x 65536 shown", f.window.TextOf(Control::Edit11), "4294967296");
        f.Click(Control::Button2);
        checks.Expect("Quitter closes the window", f.window.TakeLog(), Lines({"close"}));
    }
}

// A learner's whole exercises: the boxes, what shows and where the focus is after each step.
void WholeExercises(Checks &checks)
{
    {
        Fixture f;
        checks.Expect("start", f.window.Visible(), Shown({Control::Button1}, false));
        f.Drawn();
        checks.Expect("product awaited", f.window.Visible(), Shown({Control::valid}));
        checks.Expect("focus on the product's numerator", f.window.focus == Control::Edit1);
        f.window.Type(Control::Edit1, "20");
        f.window.Type(Control::Edit2, "42");
        f.Click(Control::valid);
        checks.Expect("choice", f.window.Visible(), Shown({Control::more, Control::nomore}));
        f.window.Check(Control::nomore);
        f.Click(Control::nomore);
        // The log was not taken after the product was accepted, so the boxes of both clicks appear
        // here, in order.
        checks.Expect("20/42 can be simplified", f.window.TakeSaid(),
                      Lines({"message: Bonne réponse !",
                             "message: Erreur, cette fraction peut être simplifiée"}));
        checks.Expect("simplification awaited", f.window.Visible(),
                      Shown({Control::sign2, Control::Edit3, Control::Label3, Control::Edit4,
                             Control::valid}));
        // The flow unchecks both buttons when it moves on, so that the next exercise's choice
        // starts with neither selected.
        checks.Expect("neither radio button checked",
                      !f.window.Checked(Control::more) && !f.window.Checked(Control::nomore));
        // 20/42 is equal but no smaller. 10/20 is smaller but not equal to 10/21. 30/63 is equal,
        // since 30 x 21 = 63 x 10 = 630, but larger. -10/-21 is equal and both its terms are below
        // 20 and 42. The accepted try has to come last, because it hides "valid" and later clicks
        // would do nothing.
        const struct
        {
            const char *num, *den, *said;
        } tries[] = {{"20", "42", "message: Ce n'est pas plus simple."},
                     {"10", "20", "message: Les fractions ne sont pas égales."},
                     {"30", "63", "message: Ce n'est pas plus simple."},
                     {"-10", "-21", "message: Bonne réponse !"}};
        for (const auto &attempt : tries) {
            f.window.Type(Control::Edit3, attempt.num);
            f.window.Type(Control::Edit4, attempt.den);
            f.Click(Control::valid);
            checks.Expect(std::string("simplified ") + attempt.num + "/" + attempt.den,
                          f.window.TakeSaid(), Lines({attempt.said}));
        }
        // The simplified row stays on view after the end, and Button1 takes the place of "valid".
        // The next draw is what hides the row.
        checks.Expect("ended", f.window.Visible(),
                      Shown({Control::sign2, Control::Edit3, Control::Label3, Control::Edit4,
                             Control::Button1}));
        checks.Expect("focus on Nouveau calcul", f.window.focus == Control::Button1);
        f.Click(Control::Button1);
        checks.Expect("the second draw", f.window.TakeSaid(),
                      Lines({"say: 1 sur 2 multiplié par 1 sur 2"}));
        // Edit1 and Edit2 still held 20 and 42 from the exercise that has just ended, so finding
        // them empty shows that the draw cleared them.
        checks.Expect("a new exercise empties the answers",
                      f.window.TextOf(Control::Edit1).empty()
                          && f.window.TextOf(Control::Edit2).empty());
        checks.Expect("a new exercise hides the simplified row", f.window.Visible(),
                      Shown({Control::valid}));
    }
    {
        Fixture f;
        f.Drawn();
        f.window.Type(Control::Edit1, "10");
        f.window.Type(Control::Edit2, "21");
        f.Click(Control::valid);
        f.window.Check(Control::more);
        f.Click(Control::more);
        // A wrong "more" ends the exercise just as a right "nomore" does: the fraction is already
        // in lowest terms, so there is nothing left to simplify.
        checks.Expect("10/21 and \"more\"", f.window.TakeSaid(),
                      Lines({"message: Bonne réponse !",
                             "message: Non, cette fraction ne peut pas être simplifiée. Passez "
                             "à un autre calcul."}));
        checks.Expect("ended without the simplified row", f.window.Visible(),
                      Shown({Control::Button1}));
    }
}

// Which field an error names, which fields are read at all, and what stays changed.
void Errors(Checks &checks)
{
    // In the first row both fields are wrong, and the one error quotes the empty text, so the
    // denominator was converted first. In the 0/0 row a plain cross-multiplication would accept
    // the answer, since 0 x 21 and 0 x 10 are both 0; it has to be refused all the same.
    const struct
    {
        const char *row;
        const char *edit1, *edit2;
        std::string said;
    } products[] = {
        {"empty denominator, read first", "x", "", NotAnInteger("")},
        {"wrong numerator", "1,5", "21", NotAnInteger("1,5")},
        {"markup stays text", "<b>1</b>", "21", NotAnInteger("<b>1</b>")},
        {"0/0 is the product", "0", "0", "message: Non, calcul à revoir."},
        {"both terms negated", "-10", "-21", "message: Bonne réponse !"},
    };
    for (const auto &row : products) {
        // Each row needs a fixture of its own, because an accepted product hides "valid" and the
        // next row's click would then do nothing.
        Fixture f;
        f.Drawn();
        f.window.Type(Control::Edit1, row.edit1);
        f.window.Type(Control::Edit2, row.edit2);
        f.Click(Control::valid);
        checks.Expect(std::string("product: ") + row.row, f.window.TakeSaid(), Lines({row.said}));
    }
    {
        // A denominator that is 0 in full but not in its low 16 bits, and 0 itself: the gcd is
        // taken with the typed fraction; the radio button stays checked and both stay shown.
        Fixture f;
        f.Drawn();
        f.window.Type(Control::Edit1, "-10");
        f.window.Type(Control::Edit2, "-21");
        f.Click(Control::valid);
        // The product fields can still change after the answer has been accepted. The choice
        // handler reads them again, so it has to cope with values that the product check never
        // saw.
        f.window.Type(Control::Edit2, "0");
        f.window.TakeLog();
        f.window.Check(Control::more);
        f.Click(Control::more);
        checks.Expect("\"more\" with a zero denominator", f.window.TakeLog(),
                      Lines({"read Edit2", "read Edit1", "error: Division by zero."}));
        // The error stops the handler before it hides or unchecks anything, so the learner can
        // mend the field and choose again.
        checks.Expect("\"more\" stays checked and shown", f.window.Checked(Control::more)
                                                              && f.window.Shows(Control::more)
                                                              && f.window.Shows(Control::nomore));
        // Checking "nomore" clears "more", which the failed attempt had left checked. Both buttons
        // are still shown, so the second handler does run and meets the text that is not a number.
        f.window.Type(Control::Edit2, "y");
        f.window.Check(Control::nomore);
        f.Click(Control::nomore);
        checks.Expect("\"nomore\" then names the wrong denominator", f.window.TakeSaid(),
                      Lines({NotAnInteger("y")}));
    }
    {
        // A wrong product denominator is not read when the numerators already fail.
        Fixture f;
        f.SimplificationAwaited();
        f.window.Type(Control::Edit2, "wrong");
        f.window.Type(Control::Edit3, "20");
        f.window.Type(Control::Edit4, "42");
        f.Click(Control::valid);
        // 20 is not smaller than 20, so the comparison ends at the numerators and the bad text in
        // Edit2 goes unnoticed.
        checks.Expect("not simpler, Edit2 unread", f.window.TakeLog(),
                      Lines({"read Edit4", "read Edit3", "read Edit3", "read Edit1",
                             "message: Ce n'est pas plus simple."}));
        // 10 is smaller than 20, so this time the denominators are compared as well, and
        // converting Edit2 fails.
        f.window.Type(Control::Edit3, "10");
        f.window.Type(Control::Edit4, "21");
        f.Click(Control::valid);
        checks.Expect("smaller numerator: Edit2 read and reported", f.window.TakeSaid(),
                      Lines({NotAnInteger("wrong")}));
    }
    {
        Fixture f;
        // The old product is put there so that clearing it can be seen, and the second factor is
        // no number, so that converting it would bring up an error box. Edit9 is left empty.
        f.window.Type(Control::Edit11, "42");
        f.window.Type(Control::Edit10, "not read");
        f.Click(Control::Button3);
        checks.Expect("empty first factor: result cleared, nothing reported", f.window.TakeSaid(),
                      "");
        checks.Expect("empty first factor clears the product", f.window.TextOf(Control::Edit11),
                      "");
        f.window.Type(Control::Edit12, "5");
        f.window.Type(Control::Edit13, "0");
        f.window.Type(Control::Edit14, "4");
        // Two presses share one check: 5 divided by 0 and then 0 divided by 0. They give different
        // messages, as floating-point arithmetic treats the first as a division by zero and the
        // second as an invalid operation.
        f.Click(Control::Button4);
        f.window.Type(Control::Edit12, "0");
        f.Click(Control::Button4);
        checks.Expect("division by zero", f.window.TakeSaid(),
                      Lines({"error: Floating point division by zero.",
                             "error: Invalid floating point operation."}));
        // The division fails before the result is written, so the 4 typed beforehand stays. This
        // differs from the empty factor above, which clears its result.
        checks.Expect("the quotient keeps its text", f.window.TextOf(Control::Edit14), "4");
    }
    {
        // Any error reaches the error box, and none leaves the flow, even when the box fails.
        RecordingWindow window;
        // Built without Fixture, whose random source holds enough numbers for a draw. With a
        // single number the draw fails partway.
        Flow flow(window, std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{1}));
        window.Click(flow, Control::Button1);
        checks.Expect("a failing random source", window.TakeSaid(),
                      Lines({"error: the draw asked for more numbers than were scripted."}));
        // From here ShowError throws after recording its text. Neither Click nor main catches
        // exceptions, so one that left the flow would end the program instead of failing a check.
        window.errorBoxFails = true;
        window.Type(Control::Edit9, "x");
        window.Type(Control::Edit10, "2");
        window.Click(flow, Control::Button3);
        checks.Expect("a failing error box", window.TakeSaid(), Lines({NotAnInteger("x")}));
    }
    {
        // A radio button's handler that finds it unchecked does nothing.
        Fixture f;
        f.Drawn();
        f.Click(Control::more);
        f.Click(Control::nomore);
        checks.Expect("unchecked radio buttons", f.window.TakeLog(), "");
    }
}

// Where Enter goes from each control, as the exercise moves on: never to a button the flow hides,
// and held down, it presses nothing.
void EnterRouting(Checks &checks)
{
    // Turns an answer into text such as "press valid". The step is used as an index, so the words
    // have to follow the order of EnterAnswer's enumerators. For the default step the target
    // control is left out.
    const auto answer = [](const Flow &flow, Control from, bool repeat = false) {
        const EnterAnswer to = flow.Enter(from, repeat);
        static constexpr std::string_view steps[] = {"default", "ignore", "focus", "press"};
        return std::string(steps[to.step])
               + (to.step == EnterAnswer::Default ? "" : " " + std::string(Name(to.to)));
    };
    // One fixture goes through all the stages below, so the blocks depend on their order: start,
    // drawn, choice, simplified answer, end.
    Fixture f;
    // The second column is the answer before any draw, the third the answer after it. They differ
    // only where the target is "valid", which the draw shows, or Button1, which it hides. Edit4
    // presses "valid" once drawn even though it is still hidden itself.
    const struct
    {
        Control from;
        std::string start, drawn;
    } rows[] = {
        {Control::Edit1, "focus Edit2", "focus Edit2"},
        {Control::Edit2, "ignore valid", "press valid"},
        {Control::Edit3, "focus Edit4", "focus Edit4"},
        {Control::Edit4, "ignore valid", "press valid"},
        {Control::Edit9, "focus Edit10", "focus Edit10"},
        {Control::Edit10, "press Button3", "press Button3"},
        {Control::Edit12, "focus Edit13", "focus Edit13"},
        {Control::Edit13, "press Button4", "press Button4"},
        {Control::Button1, "press Button1", "ignore Button1"},
        {Control::Button2, "press Button2", "press Button2"},
        {Control::Button3, "press Button3", "press Button3"},
        {Control::valid, "ignore valid", "press valid"},
        {Control::Edit11, "default", "default"},
        {Control::Edit14, "default", "default"},
        {Control::more, "default", "default"},
        {Control::Label1, "default", "default"},
        {Control::sos, "default", "default"},
    };
    // The flow is taken as const here, so asking about all the rows does not move the exercise on,
    // and the same rows can be asked again after the draw.
    for (const auto &row : rows)
        checks.Expect("Enter in " + std::string(Name(row.from)) + " at the start",
                      answer(f.flow, row.from), row.start);
    f.Drawn();
    for (const auto &row : rows)
        checks.Expect("Enter in " + std::string(Name(row.from)) + " once drawn",
                      answer(f.flow, row.from), row.drawn);
    // A repeated key turns a press into "ignore" with the same target, while moving the focus is
    // still allowed.
    checks.Expect("held Enter presses nothing", answer(f.flow, Control::Edit2, true),
                  "ignore valid");
    checks.Expect("held Enter still moves on", answer(f.flow, Control::Edit1, true), "focus Edit2");
    // The product accepted: "Valider" hides while the answer's choice is asked for, and Enter
    // in the product's denominator, still drawn by a page for a moment, presses nothing.
    f.window.Type(Control::Edit1, "20");
    f.window.Type(Control::Edit2, "42");
    f.Click(Control::valid);
    // This asks the flow for its own account of what is visible; the check of Button1 further down
    // asks the window.
    checks.Expect("valid hidden with the choice", !f.flow.Shows(Control::valid));
    checks.Expect("Enter in Edit2 with valid hidden", answer(f.flow, Control::Edit2),
                  "ignore valid");
    f.window.Check(Control::nomore);
    f.Click(Control::nomore);
    checks.Expect("Enter in Edit4 once the simplified answer is awaited",
                  answer(f.flow, Control::Edit4), "press valid");
    // The exercise ended: "Nouveau calcul", shown and focused, is pressed as a click would.
    f.window.Type(Control::Edit3, "10");
    // 10/21 is the right simplification of 20/42, so this press ends the exercise, hides "valid"
    // and brings Button1 back.
    f.window.Type(Control::Edit4, "21");
    f.Click(Control::valid);
    checks.Expect("Button1 shown at the end", f.window.Shows(Control::Button1));
    checks.Expect("Enter on Button1 once the exercise has ended", answer(f.flow, Control::Button1),
                  "press Button1");
    checks.Expect("Enter in Edit4 once the exercise has ended", answer(f.flow, Control::Edit4),
                  "ignore valid");
}

// Each control's activation runs its own handler, and only those with a handler run one.
void Dispatch(Checks &checks)
{
    // The fields of both calculators are filled before either button is pressed, so a button that
    // ran the wrong handler, or both, would show up in the other result or in what is said.
    Fixture f;
    f.window.Type(Control::Edit9, "6");
    f.window.Type(Control::Edit10, "7");
    f.window.Type(Control::Edit12, "9");
    f.window.Type(Control::Edit13, "2");
    f.Click(Control::Button3);
    checks.Expect("Button3 multiplies, and only that", f.window.TakeSaid(), "say: Produit : 42\n");
    checks.Expect("the quotient untouched", f.window.TextOf(Control::Edit14), "");
    f.Click(Control::Button4);
    checks.Expect("Button4 divides, and only that", f.window.TakeSaid(), "say: Quotient : 4,5\n");
    checks.Expect("the product untouched", f.window.TextOf(Control::Edit11), "42");
    // Goes through every control except buttons and radio buttons. The log was emptied by the
    // check before, so a single call made by any of them would make the next check fail.
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        if (EntryOf(control).kind == Kind::Button || EntryOf(control).kind == Kind::Radio)
            continue;
        f.Click(control);
    }
    checks.Expect("controls without a handler do nothing", f.window.TakeLog(), "");
    f.Click(Control::Button1);
    checks.Expect("Button1 draws", f.window.TextOf(Control::Numer1), "2");
    // A control the flow hides is activated by nothing a learner does, but a window may still
    // draw it for a moment, or an assistive technology offer it: it does nothing.
    f.window.TakeLog();
    for (const Control hidden : {Control::Button1, Control::more, Control::nomore}) {
        // The radio button is checked first, so that being unchecked cannot be the reason why
        // nothing happens; only its being hidden is left.
        if (hidden != Control::Button1)
            f.window.Check(hidden);
        f.Click(hidden);
        checks.Expect(std::string(Name(hidden)) + " hidden does nothing", f.window.TakeLog(), "");
    }
    // A second draw would have put 1 in Numer1, as the fixture's second exercise is 1/2 x 1/2, so
    // the 2 shows that the hidden Button1 did not draw.
    checks.Expect("the drawn exercise kept", f.window.TextOf(Control::Numer1), "2");
    f.window.Type(Control::Edit1, "20");
    f.window.Type(Control::Edit2, "42");
    f.Click(Control::valid);
    f.window.TakeLog();
    // The first press accepted 20/42 and hid "valid". The second one finds it hidden and must not
    // check the answer again or show another box.
    f.Click(Control::valid);
    checks.Expect("valid hidden does nothing", f.window.TakeLog(), "");
    f.Click(Control::Button2);
    checks.Expect("Button2 closes", f.window.TakeLog().ends_with("close\n"));
}

// Whatever a field holds, the error box quotes it whole, between isolates, so that no direction
// mark or right-to-left text in it reorders the sentence around it; each pop of an isolate it
// holds gets one more level, so that it cannot close the quote's isolate early.
void Isolation(Checks &checks)
{
    // For the rows whose text holds isolate characters and whose expected sentence is written out
    // in full.
    const std::string tail = "' is not a valid integer value.";
    // A pop without an opening adds one isolate in front: two stray pops give three openings, the
    // text, then one pop. An isolate left open adds one pop behind: two of them give one opening,
    // the text, then three pops. A matched pair adds nothing. Overrides and embeddings need no
    // closing mark, since the end of the isolate around them ends them too.
    const struct
    {
        const char *row;
        std::string typed, said;
    } rows[] = {
        {"bold tags", "<b>1</b>", NotAnInteger("<b>1</b>")},
        {"an entity", "&lt;3", NotAnInteger("&lt;3")},
        {"a picture", "<img src=\"x.png\">", NotAnInteger("<img src=\"x.png\">")},
        {"a link to a system file", "<a href=\"file:///etc/passwd\">lien</a>",
         NotAnInteger("<a href=\"file:///etc/passwd\">lien</a>")},
        {"a paragraph", "<p align=right>12</p>", NotAnInteger("<p align=right>12</p>")},
        {"60 digits", std::string(60, '7'), NotAnInteger(std::string(60, '7'))},
        {"lines", "1\n2\n3", NotAnInteger("1\n2\n3")},
        {"right-to-left override", "\u202Eabc", NotAnInteger("\u202Eabc")},
        {"right-to-left embedding", "\u202Babc", NotAnInteger("\u202Babc")},
        {"Hebrew", "שלום", NotAnInteger("שלום")},
        {"right-to-left mark", "\u200F12", NotAnInteger("\u200F12")},
        {"Arabic digits", "١٢", NotAnInteger("١٢")},
        {"an isolate typed whole", "\u2068x\u2069", "error: '\u2068\u2068x\u2069\u2069" + tail},
        {"a stray pop of an isolate", "\u2069\u202Ex",
         "error: '\u2068\u2068\u2069\u202Ex\u2069" + tail},
        {"two stray pops", "\u2069\u2069", "error: '\u2068\u2068\u2068\u2069\u2069\u2069" + tail},
        {"an isolate left open", "\u2068x", "error: '\u2068\u2068x\u2069\u2069" + tail},
        {"left-to-right and right-to-left isolates left open", "\u2066a\u2067b",
         "error: '\u2068\u2066a\u2067b\u2069\u2069\u2069" + tail},
        {"a pop before an isolate", "\u2069\u2068",
         "error: '\u2068\u2068\u2069\u2068\u2069\u2069" + tail},
    };
    for (const auto &row : rows) {
        Fixture f;
        f.window.Type(Control::Edit9, row.typed);
        f.window.Type(Control::Edit10, "2");
        f.Click(Control::Button3);
        // Uses the stored error texts because the row with line breaks would be cut in the log. A
        // count other than one gives a fixed text that matches no row, so a missing or a second
        // box fails the check.
        checks.Expect(std::string("isolated: ") + row.row,
                      f.window.errors.size() == 1 ? "error: " + f.window.errors[0] : "no one error",
                      row.said);
    }
    // The longest texts a field holds, with and without spaces, quoted whole.
    std::string spaced;
    // 10922 times three characters makes 32766, and the "1" added below brings it to 32767, the
    // same length as the row of nines.
    for (int i = 0; i < 10922; ++i)
        spaced += "12 ";
    for (const std::string &typed : {std::string(32767, '9'), spaced + "1"}) {
        Fixture f;
        // These go through the division's fields, while the rows above go through the
        // multiplication's, so the quoting is checked for both calculators.
        f.window.Type(Control::Edit12, typed);
        f.window.Type(Control::Edit13, "2");
        f.Click(Control::Button4);
        checks.Expect("isolated: the longest field text of " + typed.substr(0, 3) + "...",
                      f.window.errors.size() == 1
                          && "error: " + f.window.errors[0] == NotAnInteger(typed));
    }
}

} // namespace

int main()
{
    Checks checks;
    Names(checks);
    Sequences(checks);
    WholeExercises(checks);
    Errors(checks);
    EnterRouting(checks);
    Dispatch(checks);
    // The record is static and has gathered late reads from all the windows used above, so this
    // check has to come after the calls it judges.
    checks.Expect("no handler reads after its first box", RecordingWindow::readsAfterABox, "");
    Isolation(checks);
    // The result becomes the program's exit status, which is how whatever runs it learns the
    // outcome.
    return checks.Result("tst_flow");
}
