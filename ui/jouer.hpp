// The main window: its controls made from the window's table, and the flow's window interface
// on them.
#pragma once

#include "boxes.hpp"
#include "exercise.hpp"
#include "flow.hpp"
#include "resultfield.hpp"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>
#include <type_traits>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The window's typeface, and what it becomes where it is not installed, as on Debian.
inline constexpr char kWindowTypeface[] = "Comic Sans MS";
inline constexpr char kStandInTypeface[] = "Comic Neue";

// The widget that shows each kind of control: a caption or a drawn term is a label.
template <quiborant::Kind kind>
constexpr auto KindWidget()
{
    using quiborant::Kind;
    if constexpr (kind == Kind::Field)
        return std::type_identity<QLineEdit>{};
    else if constexpr (kind == Kind::Result)
        return std::type_identity<ResultField>{};
    else if constexpr (kind == Kind::Button)
        return std::type_identity<QPushButton>{};
    else if constexpr (kind == Kind::Group)
        return std::type_identity<QGroupBox>{};
    else if constexpr (kind == Kind::Radio)
        return std::type_identity<QRadioButton>{};
    else
        return std::type_identity<QLabel>{};
}
template <quiborant::Kind kind>
using WidgetOf = typename decltype(KindWidget<kind>())::type;

// The window's handlers are the flow's: the window only says how its controls are read, changed
// and focused, how a box shows and how a screen reader is told.
class TFm : public QWidget, private quiborant::FlowWindow
{
    Q_OBJECT

public:
    // Without dialogs the window shows real message boxes; without a random source it seeds
    // its own from the clock when it is created.
    explicit TFm(Dialogs *dialogs = nullptr,
                 std::unique_ptr<quiborant::RandomSource> random = nullptr,
                 QWidget *parent = nullptr);
    ~TFm() override;

    const quiborant::ExerciseState &Exercise() const { return m_flow->Exercise(); }

    // The controls, in creation order, one member each, named and typed as the window's table
    // has them; each bears its name as its object name.
#define QUIBORANT_MEMBER(name) WidgetOf<quiborant::EntryOf(quiborant::Control::name).kind> *name{};
    QUIBORANT_CONTROLS(QUIBORANT_MEMBER)
#undef QUIBORANT_MEMBER

private:
    void CreateControls();
    void BindEvents();
    QWidget *Widget(quiborant::Control control) const;
    void Activate(quiborant::Control control);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What the flow asks of the window.
    std::string Text(quiborant::Control control) const override;
    void SetText(quiborant::Control control, std::string_view text) override;
    void SetVisible(quiborant::Control control, bool visible) override;
    bool IsChecked(quiborant::Control radio) const override;
    void Uncheck(quiborant::Control radio) override;
    void Focus(quiborant::Control control) override;
    void ShowMessage(std::string_view text) override;
    void ShowError(std::string_view text) override;
    // Has a screen reader speak the text where the focus is, without moving it.
    void Announce(std::string_view text) override;
    std::string DecimalSeparator() const override;
    void Close() override;

    std::array<QWidget *, quiborant::kControlCount> m_controls{};
    std::optional<MessageBoxes> m_messageBoxes;
    Dialogs *m_dialogs = nullptr;
    std::optional<quiborant::Flow> m_flow;
    QWidget *m_announcement = nullptr;
};
