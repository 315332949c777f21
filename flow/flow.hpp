// What each handler of the window reads, decides, says and shows, written once for every window
// that implements FlowWindow: the Qt window and the web page (no toolkit).
#pragma once

#include "exercise.hpp"
#include "window.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quiborant {

// What Enter does in a control: what the window does there anyway; nothing, the key being the
// flow's (a held key, a button the flow hides); the focus moved to a field as Tab moves it, its
// text selected; or a button pressed as a click presses it.
struct EnterAnswer
{
    enum Step { Default, Ignore, Focus, Press } step;
    Control to;
};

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
    // Both boxes are modal: they return once the learner has closed them. A handler reads
    // everything it needs before its first box: a window may hold what the handler does after a
    // box until the box is closed, but never what it reads. An error's text comes ready to show:
    // the field text it quotes is already isolated (see ReportError).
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

    // The handler a control's activation runs (a button clicked, a radio button becoming
    // checked); a control with none, or one the flow hides, does nothing.
    void Activate(Control control);
    // What Enter does in a control, once the window has told it the key (held: a repeat).
    EnterAnswer Enter(Control from, bool repeat) const;
    // Whether the flow shows a control (what a window draws may lag behind, as a page does while
    // a control leaves).
    bool Shows(Control control) const { return m_shown[static_cast<std::size_t>(control)]; }

    void Button1Click();
    void Button2Click();
    void validClick();
    void moreClick();
    void nomoreClick();
    void Button3Click();
    void Button4Click();

private:
    std::int32_t Read(Control field) const;
    void Show(Control control, bool shown);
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
    std::array<bool, kControlCount> m_shown;
};

} // namespace quiborant
