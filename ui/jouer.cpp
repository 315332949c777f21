// The main window: the exercise row, the two calculators and their handlers.
#include "jouer.hpp"

#include "calculators.hpp"
#include "numbers.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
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
#include <QScreen>

#include <algorithm>

using namespace quiborant;

namespace {

const QString kFontFamily = QStringLiteral("Comic Sans MS");
// What the window's typeface becomes where it is not installed, as on Debian.
const QString kStandInFamily = QStringLiteral("Comic Neue");

// The family the window's fonts name: its own typeface where installed, else its stand-in
// named directly. Named through the substitution instead, a font not found under its own name
// first has fontconfig sort every installed font by likeness (about 1.3 million instructions at
// each size); the typeface drawn is the same.
const QString &WindowFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        const auto has = [&installed](const QString &name) {
            return installed.contains(name, Qt::CaseInsensitive);
        };
        return has(kFontFamily) || !has(kStandInFamily) ? kFontFamily : kStandInFamily;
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
    if (!entry.description.empty())
        control->setAccessibleDescription(FromUtf8(entry.description));
    // A field reports its first caret position even where the caret stays at 0. Reported
    // here, it cannot come with the first focus instead, where a screen reader would take it
    // for the focus and then stay silent when the focus itself arrives.
    if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setCursorPosition(0);
    return control;
}

// Qt 6.4 has no call that makes a screen reader speak. A screen reader speaks a notification
// as it shows, and inside a status bar without naming its role. Neither widget ever shows on
// the screen: Announce tells of the notification showing once its name holds the text.
class StatusLine final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

class Announcement final : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

QWidget *AnnouncementOf(QWidget *form)
{
    auto *line = new StatusLine(form);
    line->setGeometry(0, 0, 0, 0);
    line->hide();
    auto *announcement = new Announcement(line);
    announcement->setGeometry(0, 0, 0, 0);
    announcement->hide();
    return announcement;
}

// The window reads as a window to a screen reader (a frame), not as a bare pane, which is
// what Qt makes of a top-level QWidget.
QAccessibleInterface *FormAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("TFm") && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("StatusLine"))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (className == QLatin1String("Announcement"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

// What every window of the program relies on, set once for the whole process as the
// application object is made, whichever program makes the window: the program or a test.
void PrepareApplication()
{
    QFont::insertSubstitution(kFontFamily, kStandInFamily);
    QAccessible::installFactory(FormAccessible);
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

Q_COREAPP_STARTUP_FUNCTION(PrepareApplication)

TFm::TFm(Dialogs *dialogs, std::unique_ptr<RandomSource> random, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_random(std::move(random))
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
    PlaceOnScreen();
    m_announcement = AnnouncementOf(this);
    BindEvents();
    FormCreate();
}

TFm::~TFm() = default;

QRect PlaceWindow(const QRect &designed, const QMargins &frame, const QRect &available)
{
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    const QSize size = designed.size().boundedTo(room);
    const QSize outer = size.grownBy(frame);
    const int x = std::clamp(designed.x(), available.left(), available.right() + 1 - outer.width());
    const int y =
        std::clamp(designed.y(), available.top(), available.bottom() + 1 - outer.height());
    return QRect(QPoint(x, y), size);
}

void TFm::PlaceOnScreen()
{
    // The window opens where it was designed, unless part of it would be off the screen.
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const QRect placed = PlaceWindow(QRect(QPoint(243, 173), size()), ExpectedFrame(this),
                                     shownOn->availableGeometry());
    move(placed.topLeft());
    resize(placed.size());
}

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

void TFm::FormCreate()
{
    // The flow holds the exercise and the random source, seeded here from the clock once.
    if (!m_random)
        m_random = std::make_unique<ClockRandom>();
    m_flow.emplace(static_cast<FlowWindow &>(*this), std::move(m_random));
}

// Each handler is the flow's; the flow reports any error in the error box itself.
void TFm::Button1Click()
{
    m_flow->Button1Click();
}

void TFm::Button2Click()
{
    m_flow->Button2Click();
}

void TFm::validClick()
{
    m_flow->validClick();
}

void TFm::moreClick()
{
    m_flow->moreClick();
}

void TFm::nomoreClick()
{
    m_flow->nomoreClick();
}

void TFm::Button3Click()
{
    m_flow->Button3Click();
}

void TFm::Button4Click()
{
    m_flow->Button4Click();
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
    const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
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
    m_dialogs->ShowMessage(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void TFm::ShowError(std::string_view text)
{
    m_dialogs->ShowError(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void TFm::Announce(std::string_view text)
{
    m_announcement->setAccessibleName(QString::fromUtf8(text.data(), qsizetype(text.size())));
    QAccessibleEvent shown(m_announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

std::string TFm::DecimalSeparator() const
{
    return QLocale::system().decimalPoint().toStdString();
}

void TFm::Close()
{
    close();
}

#include "jouer.moc"
