// What each handler of the window reads, decides, says and shows, written once for every window
// that implements FlowWindow: the Qt window and the web page (no toolkit).
#pragma once

#include "exercise.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quiborant {

// The window's 36 controls, in creation order.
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

// A control's name ("Edit1"): the Qt window's object name, the page element's id.
std::string_view Name(Control control);
std::optional<Control> ControlNamed(std::string_view name);

// What the flow needs of a window. Texts are UTF-8.
class FlowWindow
{
public:
    virtual ~FlowWindow() = default;

    virtual std::string Text(Control control) const = 0;
    virtual void SetText(Control control, std::string_view text) = 0;
    virtual void SetVisible(Control control, bool visible) = 0;
    virtual bool IsChecked(Control radio) const = 0;
    // Never runs the radio button's handler.
    virtual void Uncheck(Control radio) = 0;
    virtual void Focus(Control control) = 0;
    // Both boxes are modal: they return once the learner has closed them. An error's text
    // comes ready to show: the field text it quotes is already isolated (see ReportError).
    virtual void ShowMessage(std::string_view text) = 0;
    virtual void ShowError(std::string_view text) = 0;
    // Has a screen reader say a text that no control's name or value says.
    virtual void Announce(std::string_view text) = 0;
    // The decimal separator of the learner's language.
    virtual std::string DecimalSeparator() const = 0;
    virtual void Close() = 0;
};

// An error's message as the error box shows it: a "." is added when the last character sorts
// after ".".
std::string ErrorBoxText(std::string_view message);

// Shows the error box for the exception in flight; called only from Guarded. The field text a
// conversion error quotes goes between Unicode isolates (U+2068 ... U+2069), so that
// right-to-left text cannot reorder the sentence around it; any other text is shown unchanged.
void ReportError(FlowWindow &window, std::exception_ptr error) noexcept;

// Runs a handler's body to its end or to its first error, which the error box then reports;
// nothing is thrown from here.
template <typename Body>
void Guarded(FlowWindow &window, Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportError(window, std::current_exception());
    }
}

// The exercise and the two calculators, behind the window's handlers. Each handler runs in the
// guard: an error ends it where it is raised, whatever it changed before stays changed.
class Flow
{
public:
    // The window outlives the flow; the random source draws the exercises and is never null.
    Flow(FlowWindow &window, std::unique_ptr<RandomSource> random);

    const ExerciseState &Exercise() const { return m_exercise; }

    void Button1Click();
    void Button2Click();
    void validClick();
    void moreClick();
    void nomoreClick();
    void Button3Click();
    void Button4Click();

private:
    std::int32_t Read(Control field) const;
    void ShowExercise();
    void HideSimplifiedRow();
    void CheckProduct();
    void CheckSimplified();
    bool TypedProductIsReducible() const;
    void ShowSimplifiedRow();
    void ShowNewExerciseButton();
    void EndChoice();

    FlowWindow &m_window;
    std::unique_ptr<RandomSource> m_random;
    ExerciseState m_exercise;
};

} // namespace quiborant
