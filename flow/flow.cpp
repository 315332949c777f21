// What each handler of the window reads, decides, says and shows (no toolkit).
#include "flow.hpp"

#include "calculators.hpp"
#include "errors.hpp"
#include "numbers.hpp"

#include <array>
#include <stdexcept>

namespace quiborant {

namespace {

// What a screen reader is told beyond the controls' names: "2 sur 3 multiplié par 5 sur 7".
std::string SpokenExercise(const ExerciseState &exercise)
{
    return IntToStr(exercise.num1) + " sur " + IntToStr(exercise.den1) + " multiplié par "
           + IntToStr(exercise.num2) + " sur " + IntToStr(exercise.den2);
}

// An error box's text with the field text it quotes isolated.
std::string IsolateFieldText(std::string_view errorText)
{
    const std::string tail = std::string(kNotAnIntegerTail) + ".";
    if (errorText.size() < 1 + tail.size() || errorText.front() != '\''
        || errorText.substr(errorText.size() - tail.size()) != tail)
        return std::string(errorText);
    const std::string_view typed = errorText.substr(1, errorText.size() - 1 - tail.size());
    // An isolate typed in the field and left open would hold the sentence after the quote, and a
    // pop typed with no isolate open would close ours early: each gets one of ours to match, so
    // that ours holds the whole quote and every isolate closes.
    constexpr std::string_view open = "\u2068", close = "\u2069";
    std::size_t depth = 0, strayPops = 0;
    for (std::size_t at = 0; at < typed.size(); ++at) {
        // U+2066 to U+2069: E2 81 A6 to E2 81 A9.
        if (typed.compare(at, 2, "\xE2\x81") != 0 || at + 2 >= typed.size())
            continue;
        const auto last = static_cast<unsigned char>(typed[at + 2]);
        if (last >= 0xA6 && last <= 0xA8)
            ++depth;
        else if (last == 0xA9 && depth > 0)
            --depth;
        else if (last == 0xA9)
            ++strayPops;
    }
    std::string shown = "'";
    for (std::size_t i = 0; i < 1 + strayPops; ++i)
        shown += open;
    shown += typed;
    for (std::size_t i = 0; i < 1 + depth; ++i)
        shown += close;
    return shown + tail;
}

} // namespace

std::string ErrorBoxText(std::string_view message)
{
    // Compared as unsigned bytes: the last byte of any character beyond ASCII sorts after ".".
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

void ReportError(FlowWindow &window, std::exception_ptr error) noexcept
{
    try {
        std::string message;
        try {
            std::rethrow_exception(error);
        } catch (const Exception &e) {
            message = e.Message();
        } catch (const std::exception &e) {
            message = e.what();
        } catch (...) {
            message = "Unknown error";
        }
        window.ShowError(IsolateFieldText(ErrorBoxText(message)));
    } catch (...) {
        // Nothing is left to report with: the program goes on rather than ending here.
    }
}

Flow::Flow(FlowWindow &window, std::unique_ptr<RandomSource> random)
    : m_window(window), m_random(std::move(random))
{
    for (const ControlEntry &entry : controls::kTable)
        m_shown[static_cast<std::size_t>(entry.control)] = entry.shown;
    // Each window seeds its own source: the desktop from the clock, the page from the browser.
    if (!m_random)
        throw std::invalid_argument("the flow needs a random source");
}

void Flow::Activate(Control control)
{
    // Never what no learner can do: a control the flow hides is not activated, even while a
    // window still draws it or an assistive technology still offers it.
    if (!Shows(control))
        return;
    switch (control) {
    case Control::Button1:
        return Button1Click();
    case Control::Button2:
        return Button2Click();
    case Control::valid:
        return validClick();
    case Control::more:
        return moreClick();
    case Control::nomore:
        return nomoreClick();
    case Control::Button3:
        return Button3Click();
    case Control::Button4:
        return Button4Click();
    default:
        return;
    }
}

EnterAnswer Flow::Enter(Control from, bool repeat) const
{
    const ControlEntry &entry = EntryOf(from);
    if (entry.enter == OnEnter::Default || !entry.enterTo)
        return {EnterAnswer::Default, from};
    const Control to = *entry.enterTo;
    if (entry.enter == OnEnter::Focus)
        return {EnterAnswer::Focus, to};
    // Never more than a click could do: a button the flow hides is not pressed, even while a
    // window still draws it; and held down, Enter presses once, as Space does.
    if (repeat || !Shows(to))
        return {EnterAnswer::Ignore, to};
    return {EnterAnswer::Press, to};
}

void Flow::Show(Control control, bool shown)
{
    m_shown[static_cast<std::size_t>(control)] = shown;
    m_window.SetVisible(control, shown);
}

std::int32_t Flow::Read(Control field) const
{
    return ReadInt(m_window.Text(field));
}

void Flow::Button1Click()
{
    Guarded(m_window, [this] {
        DrawExercise(m_exercise, *m_random);
        ShowExercise();
    });
}

void Flow::ShowExercise()
{
    for (const Control control :
         {Control::Numer1, Control::Numer2, Control::Denom1, Control::Denom2, Control::Label1,
          Control::Label2, Control::Label5, Control::Label6, Control::sign1})
        Show(control, true);
    m_window.SetText(Control::Numer1, IntToStr(m_exercise.num1));
    m_window.SetText(Control::Numer2, IntToStr(m_exercise.num2));
    m_window.SetText(Control::Denom1, IntToStr(m_exercise.den1));
    m_window.SetText(Control::Denom2, IntToStr(m_exercise.den2));
    m_window.Announce(SpokenExercise(m_exercise));
    Show(Control::Edit1, true);
    Show(Control::Edit2, true);
    // The focus goes in before the field is emptied: a screen reader told of a change in the
    // field it finds focused takes it for the focus, and then says nothing when it arrives.
    m_window.Focus(Control::Edit1);
    m_window.SetText(Control::Edit1, "");
    m_window.SetText(Control::Edit2, "");
    Show(Control::more, false);
    HideSimplifiedRow();
    m_window.Uncheck(Control::more);
    Show(Control::valid, true);
    Show(Control::Button1, false);
}

void Flow::HideSimplifiedRow()
{
    for (const Control control : {Control::sign2, Control::Edit3, Control::Edit4, Control::Label3})
        Show(control, false);
    m_exercise.productStep = true;
}

void Flow::Button2Click()
{
    Guarded(m_window, [this] { m_window.Close(); });
}

void Flow::validClick()
{
    Guarded(m_window, [this] {
        if (m_exercise.productStep)
            CheckProduct();
        else
            CheckSimplified();
    });
}

void Flow::CheckProduct()
{
    // The denominator is read first: where both fields are wrong, the error box quotes the
    // denominator's text.
    const std::int32_t den = Read(Control::Edit2);
    const std::int32_t num = Read(Control::Edit1);
    if (!EqualsProduct(m_exercise, num, den)) {
        m_window.ShowMessage("Non, calcul à revoir.");
        return;
    }
    // The verdict first: the window holds what follows until its box is closed, and a screen
    // reader then meets the choices with the focus.
    m_window.ShowMessage("Bonne réponse !");
    Show(Control::more, true);
    Show(Control::nomore, true);
    m_exercise.productStep = false;
    Show(Control::valid, false);
    m_window.Focus(Control::more);
}

void Flow::CheckSimplified()
{
    // The denominator first, as for the product: it decides which text an error box quotes.
    const std::int32_t denS = Read(Control::Edit4);
    const std::int32_t numS = Read(Control::Edit3);
    if (!EqualsProduct(m_exercise, numS, denS)) {
        m_window.ShowMessage("Les fractions ne sont pas égales.");
        return;
    }
    // The fields are read again, the simplified numerator before the product's; the
    // denominators only when the numerators pass: a field changed meanwhile cannot be, but the
    // order decides which error a field that no longer reads gives.
    const std::int32_t a = Read(Control::Edit3);
    const std::int32_t b = Read(Control::Edit1);
    const bool simpler = IsSimpler(a, b, [this] {
        const std::int32_t c = Read(Control::Edit4);
        const std::int32_t d = Read(Control::Edit2);
        return std::pair{c, d};
    });
    if (!simpler) {
        m_window.ShowMessage("Ce n'est pas plus simple.");
        return;
    }
    m_window.ShowMessage("Bonne réponse !");
    Show(Control::more, false);
    Show(Control::nomore, false);
    Show(Control::valid, false);
    ShowNewExerciseButton();
}

void Flow::ShowNewExerciseButton()
{
    Show(Control::Button1, true);
    m_window.Focus(Control::Button1);
}

// Whether the fraction typed for the product can be reduced; the denominator is read first, so
// that where both fields are wrong the error box quotes the denominator.
bool Flow::TypedProductIsReducible() const
{
    const std::int32_t den = Read(Control::Edit2);
    const std::int32_t num = Read(Control::Edit1);
    return Gcd(num, den) != 1;
}

void Flow::ShowSimplifiedRow()
{
    m_window.SetText(Control::sign2, "=");
    for (const Control control : {Control::sign2, Control::Edit3, Control::Edit4, Control::Label3})
        Show(control, true);
    // The focus goes in first, as in ShowExercise.
    m_window.Focus(Control::Edit3);
    m_window.SetText(Control::Edit3, "");
    m_window.SetText(Control::Edit4, "");
    Show(Control::valid, true);
}

void Flow::EndChoice()
{
    Show(Control::more, false);
    Show(Control::nomore, false);
    m_window.Uncheck(Control::more);
    m_window.Uncheck(Control::nomore);
}

void Flow::moreClick()
{
    Guarded(m_window, [this] {
        if (!m_window.IsChecked(Control::more))
            return;
        if (TypedProductIsReducible()) {
            ShowSimplifiedRow();
        } else {
            m_window.ShowMessage(
                "Non, cette fraction ne peut pas être simplifiée. Passez à un autre calcul.");
            ShowNewExerciseButton();
        }
        // The choices go last, once the focus has moved on: a radio button hidden with the
        // focus would leave a screen reader nowhere.
        EndChoice();
    });
}

void Flow::nomoreClick()
{
    Guarded(m_window, [this] {
        if (!m_window.IsChecked(Control::nomore))
            return;
        if (TypedProductIsReducible()) {
            m_window.ShowMessage("Erreur, cette fraction peut être simplifiée");
            ShowSimplifiedRow();
        } else {
            m_window.ShowMessage("En effet, vous pouvez passer à un autre calcul.");
            ShowNewExerciseButton();
        }
        EndChoice();
    });
}

void Flow::Button3Click()
{
    Guarded(m_window, [this] {
        if (m_window.Text(Control::Edit9).empty() || m_window.Text(Control::Edit10).empty()) {
            m_window.SetText(Control::Edit11, "");
            return;
        }
        // The first factor first: where both are wrong, the error box quotes it.
        const std::int32_t a = Read(Control::Edit9);
        const std::int32_t b = Read(Control::Edit10);
        const std::string product = IntToStr(Multiply(a, b));
        m_window.SetText(Control::Edit11, product);
        m_window.Announce("Produit : " + product);
    });
}

void Flow::Button4Click()
{
    Guarded(m_window, [this] {
        if (m_window.Text(Control::Edit12).empty() || m_window.Text(Control::Edit13).empty()) {
            m_window.SetText(Control::Edit14, "");
            return;
        }
        // The dividend first: where both are wrong, the error box quotes it.
        const std::int32_t a = Read(Control::Edit12);
        const std::int32_t b = Read(Control::Edit13);
        const std::string quotient = QuotientToStr(Divide(a, b), m_window.DecimalSeparator());
        m_window.SetText(Control::Edit14, quotient);
        m_window.Announce("Quotient : " + quotient);
    });
}

} // namespace quiborant
