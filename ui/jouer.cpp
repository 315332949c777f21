// The main window: its controls made from the window's table, and the flow's window interface
// on them.
#include "jouer.hpp"

#include "accessibility.hpp"
#include "placement.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

using namespace quiborant;

namespace {

// The family the window's fonts name: its own typeface where installed, else its stand-in
// named directly, so that fontconfig never sorts every installed font by likeness to find it.
const QString &WindowFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        const auto has = [&installed](const QString &name) {
            return installed.contains(name, Qt::CaseInsensitive);
        };
        const QString own = QString::fromLatin1(kWindowTypeface);
        const QString standIn = QString::fromLatin1(kStandInTypeface);
        return has(own) || !has(standIn) ? own : standIn;
    }();
    return family;
}

void SetPixelSize(QWidget *control, int pixels)
{
    QFont font(WindowFamily());
    font.setPixelSize(pixels);
    control->setFont(font);
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A control as the table describes it, at a place in its parent's coordinates.
QWidget *Make(const ControlEntry &entry, QWidget *parent, QPoint at)
{
    QWidget *control = nullptr;
    switch (entry.kind) {
    case Kind::Caption:
        control = new QLabel(FromUtf8(entry.text), parent);
        break;
    case Kind::Number:
        control = new QLabel(parent);
        static_cast<QLabel *>(control)->setAlignment(Qt::AlignCenter);
        break;
    case Kind::Field:
    case Kind::Result: {
        auto *field = entry.kind == Kind::Result ? new ResultField(parent, entry.pixels)
                                                 : new QLineEdit(parent);
        field->setMaxLength(kLongestText);
        control = field;
        break;
    }
    case Kind::Button:
        control = new QPushButton(FromUtf8(entry.text), parent);
        break;
    case Kind::Group:
        control = new QGroupBox(FromUtf8(entry.text), parent);
        break;
    case Kind::Radio:
        control = new QRadioButton(FromUtf8(entry.text), parent);
        break;
    }
    control->setObjectName(QLatin1String(entry.name.data(), qsizetype(entry.name.size())));
    if (entry.pixels)
        SetPixelSize(control, entry.pixels);
    if (entry.width) {
        control->setGeometry(QRect(at, QSize(entry.width, entry.height)));
    } else {
        // A caption is as large as its text.
        control->move(at);
        control->adjustSize();
    }
    if (!entry.accessibleName.empty())
        control->setAccessibleName(FromUtf8(entry.accessibleName));
    if (const controls::MadeText description = controls::Description(entry);
        !description.View().empty())
        control->setAccessibleDescription(FromUtf8(description.View()));
    // A field reports its first caret position even where the caret stays at 0. Reported
    // here, it cannot come with the first focus instead, where a screen reader would take it
    // for the focus and then stay silent when the focus itself arrives.
    if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setCursorPosition(0);
    return control;
}

// The application's font, for as long as this lives.
class ApplicationFont
{
public:
    explicit ApplicationFont(const QFont &font) : m_saved(QApplication::font())
    {
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(m_saved); }
    ApplicationFont(const ApplicationFont &) = delete;
    ApplicationFont &operator=(const ApplicationFont &) = delete;

private:
    QFont m_saved;
};

// Qt will not uncheck the checked button of an exclusive pair from code; lifting the
// exclusivity for the moment lets it, and emits no "checked" for the other button.
void Uncheck(QRadioButton *button)
{
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

} // namespace

TFm::TFm(Dialogs *dialogs, std::unique_ptr<RandomSource> random, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("Fm"));
    setWindowTitle(QStringLiteral("QUIBORANT"));
    SetPixelSize(this, kWindowPixels);
    if (!m_dialogs)
        m_dialogs = &m_messageBoxes.emplace(
            this, ApplicationTitle(QCoreApplication::applicationFilePath()));
    // A field lays out its empty text in the application's font as it is made, before it takes
    // the window's: with the window's font standing in meanwhile, the start loads one typeface
    // instead of two. The message boxes keep the application's own font.
    {
        const ApplicationFont standIn(font());
        CreateControls();
    }
    // The window opens where it was designed, unless part of it would be off the screen.
    PlaceOnScreen(this, QPoint(243, 173));
    m_announcement = AnnouncementOf(this);
    BindEvents();
    // The flow holds the exercise and the random source, seeded here from the clock once.
    if (!random)
        random = std::make_unique<ClockRandom>();
    m_flow.emplace(static_cast<FlowWindow &>(*this), std::move(random));
}

TFm::~TFm() = default;

void TFm::CreateControls()
{
    // Every control lies inside this client area; the controls keep their places when the
    // window is resized.
    resize(kWindowWidth, kWindowHeight);
    for (const ControlEntry &entry : controls::kTable) {
        QWidget *group = entry.group ? Widget(*entry.group) : nullptr;
        // The calculators' fields lie inside the group boxes' frames but belong to the window,
        // so they are raised above the frames; the rest of a group belongs to it.
        const bool field = entry.kind == Kind::Field || entry.kind == Kind::Result;
        QWidget *parent = group && !field ? group : this;
        const QPoint at =
            QPoint(entry.left, entry.top) + (group && field ? group->pos() : QPoint());
        QWidget *control = Make(entry, parent, at);
        m_controls[std::size_t(entry.control)] = control;
        if (group && field)
            control->raise();
        // The start state: only the introduction, the two buttons and the calculators show.
        if (!entry.shown)
            control->setVisible(false);
    }

    for (std::size_t i = 1; i < controls::kTabOrder.size(); ++i)
        setTabOrder(Widget(controls::kTabOrder[i - 1]), Widget(controls::kTabOrder[i]));

        // Each named member is its control's widget, of the type its kind makes.
#define QUIBORANT_MEMBER(name) name = static_cast<decltype(name)>(Widget(Control::name));
    QUIBORANT_CONTROLS(QUIBORANT_MEMBER)
#undef QUIBORANT_MEMBER
}

QWidget *TFm::Widget(Control control) const
{
    return m_controls[std::size_t(control)];
}

void TFm::BindEvents()
{
    // A click runs the flow's handler for the control; a radio button's runs only when it
    // becomes checked, by the learner or by code.
    for (const ControlEntry &entry : controls::kTable) {
        const Control control = entry.control;
        if (auto *button = qobject_cast<QPushButton *>(Widget(control)))
            connect(button, &QPushButton::clicked, this, [this, control] { Activate(control); });
        else if (auto *radio = qobject_cast<QRadioButton *>(Widget(control)))
            connect(radio, &QRadioButton::toggled, this, [this, control](bool checked) {
                if (checked)
                    Activate(control);
            });
        // Where Enter goes is the flow's to say.
        if (entry.enter != OnEnter::Default)
            Widget(control)->installEventFilter(this);
    }
}

void TFm::Activate(Control control)
{
    m_flow->Activate(control);
}

bool TFm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    // A field takes Enter whatever the modifiers, as it would itself; a button, Enter alone (from
    // the keypad too), as Space.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const auto from = ControlNamed(watched->objectName().toStdString());
    if (!from || (qobject_cast<QPushButton *>(watched) && modifiers != Qt::NoModifier))
        return QWidget::eventFilter(watched, event);
    const EnterAnswer answer = m_flow->Enter(*from, key->isAutoRepeat());
    switch (answer.step) {
    case EnterAnswer::Default:
        return QWidget::eventFilter(watched, event);
    case EnterAnswer::Ignore:
        return true;
    case EnterAnswer::Focus:
        // As Tab does: the field's text is selected, so that what is typed replaces it.
        Widget(answer.to)->setFocus(Qt::TabFocusReason);
        return true;
    case EnterAnswer::Press:
        if (auto *button = qobject_cast<QAbstractButton *>(Widget(answer.to)))
            button->click();
        return true;
    }
    return true;
}

std::string TFm::Text(Control control) const
{
    if (const auto *field = qobject_cast<const QLineEdit *>(m_controls[std::size_t(control)]))
        return field->text().toStdString();
    if (const auto *label = qobject_cast<const QLabel *>(m_controls[std::size_t(control)]))
        return label->text().toStdString();
    return {};
}

void TFm::SetText(Control control, std::string_view text)
{
    const QString shown = FromUtf8(text);
    QWidget *widget = m_controls[std::size_t(control)];
    if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        // Unlike clear(), an edit Ctrl+Z undoes, setting the text drops the field's undo
        // history: an earlier exercise's answer cannot come back, and the history does not grow
        // with every exercise for as long as the program runs.
        field->setText(shown);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(shown);
        // A screen reader reads a drawn term's role and its value.
        if (EntryOf(control).kind == Kind::Number)
            label->setAccessibleName(FromUtf8(NumberName(control, text)));
    }
}

void TFm::SetVisible(Control control, bool visible)
{
    m_controls[std::size_t(control)]->setVisible(visible);
}

bool TFm::IsChecked(Control radio) const
{
    const auto *button = qobject_cast<const QRadioButton *>(m_controls[std::size_t(radio)]);
    return button && button->isChecked();
}

void TFm::Uncheck(Control radio)
{
    if (auto *button = qobject_cast<QRadioButton *>(m_controls[std::size_t(radio)]))
        ::Uncheck(button);
}

void TFm::Focus(Control control)
{
    m_controls[std::size_t(control)]->setFocus(Qt::OtherFocusReason);
}

void TFm::ShowMessage(std::string_view text)
{
    m_dialogs->ShowMessage(FromUtf8(text));
}

void TFm::ShowError(std::string_view text)
{
    m_dialogs->ShowError(FromUtf8(text));
}

void TFm::Announce(std::string_view text)
{
    ::Announce(m_announcement, FromUtf8(text));
}

std::string TFm::DecimalSeparator() const
{
    return QLocale::system().decimalPoint().toStdString();
}

void TFm::Close()
{
    close();
}
