// The main window: the exercise row, the two calculators and their handlers.
#include "jouer.hpp"

#include "calculators.hpp"
#include "numbers.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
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

template <typename Control>
Control *Create(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(left, top, width, height);
    return control;
}

void SetPixelSize(QWidget *control, int pixels)
{
    QFont font(kFontFamily);
    font.setPixelSize(pixels);
    control->setFont(font);
}

// A label sized to its caption.
QLabel *Caption(QWidget *parent, const char *name, int left, int top, const QString &text,
                int pixels = 0)
{
    auto *label = Create<QLabel>(parent, name, left, top, 0, 0);
    if (pixels)
        SetPixelSize(label, pixels);
    label->setText(text);
    label->adjustSize();
    return label;
}

// One of the four number labels: a fixed box with its text centred.
QLabel *Number(QWidget *parent, const char *name, int left, int top, const QString &role)
{
    auto *label = Create<QLabel>(parent, name, left, top, 41, 18);
    SetPixelSize(label, 13);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(role);
    return label;
}

template <typename Edit = QLineEdit, typename... Extra>
Edit *Field(QWidget *parent, const char *name, int left, int top, int width,
            const QString &accessibleName, const QString &description, Extra... extra)
{
    auto *field = new Edit(parent, extra...);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(left, top, width, 26);
    SetPixelSize(field, 13);
    field->setAccessibleName(accessibleName);
    field->setAccessibleDescription(description);
    // A field reports its first caret position even where the caret stays at 0. Reported
    // here, it cannot come with the first focus instead, where a screen reader would take it
    // for the focus and then stay silent when the focus itself arrives.
    field->setCursorPosition(0);
    return field;
}

ResultField *Result(QWidget *parent, const char *name, int left, int top,
                    const QString &accessibleName, const QString &description)
{
    return Field<ResultField>(parent, name, left, top, 49, accessibleName, description, 13);
}

QPushButton *Button(QWidget *parent, const char *name, int left, int top, int width,
                    const QString &text, const QString &description)
{
    auto *button = Create<QPushButton>(parent, name, left, top, width, 25);
    button->setText(text);
    button->setAccessibleDescription(description);
    return button;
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
    QFont::insertSubstitution(kFontFamily, QStringLiteral("Comic Neue"));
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

// The four terms of the exercise, as a screen reader names them.
const QString kNumer1Role = QStringLiteral("Numérateur de la première fraction");
const QString kDenom1Role = QStringLiteral("Dénominateur de la première fraction");
const QString kNumer2Role = QStringLiteral("Numérateur de la deuxième fraction");
const QString kDenom2Role = QStringLiteral("Dénominateur de la deuxième fraction");

struct Term
{
    Control control;
    const QString &role;
};
const Term kTerms[] = {{Control::Numer1, kNumer1Role},
                       {Control::Denom1, kDenom1Role},
                       {Control::Numer2, kNumer2Role},
                       {Control::Denom2, kDenom2Role}};

// A screen reader reads the term's role and its value.
void ShowNumber(QLabel *label, const QString &role, const QString &value)
{
    label->setText(value);
    label->setAccessibleName(role + QStringLiteral(" : ") + value);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(PrepareApplication)

TFm::TFm(Dialogs *dialogs, std::unique_ptr<RandomSource> random, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_random(std::move(random))
{
    setObjectName(QStringLiteral("Fm"));
    setWindowTitle(QStringLiteral("QUIBORANT"));
    SetPixelSize(this, 11);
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
    resize(583, 345);

    const QString bar5 = QStringLiteral("_____");
    const QString bar7 = QStringLiteral("_______");
    Label1 = Caption(this, "Label1", 148, 124, bar7);
    Label2 = Caption(this, "Label2", 36, 124, bar5);
    Label3 = Caption(this, "Label3", 220, 124, bar7);
    Label5 = Caption(this, "Label5", 92, 124, bar5);
    Numer1 = Number(this, "Numer1", 32, 112, kNumer1Role);
    Denom1 = Number(this, "Denom1", 32, 144, kDenom1Role);
    Numer2 = Number(this, "Numer2", 88, 112, kNumer2Role);
    Denom2 = Number(this, "Denom2", 88, 144, kDenom2Role);
    Label6 = Caption(this, "Label6", 134, 123, QStringLiteral("="), 16);
    sign1 = Caption(this, "sign1", 78, 123, QStringLiteral("x"), 16);
    sign2 = Caption(this, "sign2", 198, 123, QStringLiteral("="), 16);
    Label11 = Caption(this, "Label11", 24, 16,
                      QStringLiteral("Entraînez-vous à calculer des produits de fractions."), 13);
    Label13 = Caption(this, "Label13", 24, 48,
                      QStringLiteral("Cliquez sur Nouveau Calcul pour commencer."), 13);
    // The descriptions say what Enter does in each field.
    const QString toDenominator = QStringLiteral("Entrée passe au dénominateur");
    const QString toCheck = QStringLiteral("Entrée fait vérifier la réponse");
    Edit1 =
        Field(this, "Edit1", 149, 104, 41, QStringLiteral("Numérateur du produit"), toDenominator);
    Button1 = Button(this, "Button1", 352, 16, 97, QStringLiteral("Nouveau calcul"),
                     QStringLiteral("Tire deux nouvelles fractions à multiplier"));
    Button2 = Button(this, "Button2", 464, 16, 89, QStringLiteral("Quitter"),
                     QStringLiteral("Ferme QUIBORANT"));
    Edit2 = Field(this, "Edit2", 149, 144, 41, QStringLiteral("Dénominateur du produit"), toCheck);
    Edit3 = Field(this, "Edit3", 221, 104, 41,
                  QStringLiteral("Numérateur de la fraction simplifiée"), toDenominator);
    Edit4 = Field(this, "Edit4", 221, 144, 41,
                  QStringLiteral("Dénominateur de la fraction simplifiée"), toCheck);
    valid = Button(this, "valid", 432, 120, 73, QStringLiteral("Valider"),
                   QStringLiteral("Vérifie la réponse tapée"));

    sos = Create<QGroupBox>(this, "sos", 8, 272, 273, 65);
    sos->setTitle(QStringLiteral("Calculette à multiplication"));
    Label12 = Caption(sos, "Label12", 128, 24, QStringLiteral("="), 16);
    Label10 = Caption(sos, "Label10", 65, 24, QStringLiteral("x"), 16);
    Button3 = Button(sos, "Button3", 200, 24, 57, QStringLiteral("Exécuter"),
                     QStringLiteral("Calcule le produit des deux facteurs"));
    Edit9 = Field(this, "Edit9", 24, 296, 41, QStringLiteral("Premier facteur"),
                  QStringLiteral("Calculette à multiplication. Entrée passe au second facteur"));
    Edit10 = Field(this, "Edit10", 88, 296, 41, QStringLiteral("Second facteur"),
                   QStringLiteral("Calculette à multiplication. Entrée calcule le produit"));
    Edit11 = Result(this, "Edit11", 152, 296, QStringLiteral("Produit"),
                    QStringLiteral("Calculette à multiplication : le résultat"));

    GroupBox1 = Create<QGroupBox>(this, "GroupBox1", 296, 272, 273, 65);
    GroupBox1->setTitle(QStringLiteral("Calculette à division"));
    Label14 = Caption(GroupBox1, "Label14", 128, 24, QStringLiteral("="), 16);
    Label15 = Caption(GroupBox1, "Label15", 67, 24, QStringLiteral(":"), 16);
    Button4 = Button(GroupBox1, "Button4", 200, 24, 57, QStringLiteral("Exécuter"),
                     QStringLiteral("Calcule le quotient du dividende par le diviseur"));
    Edit12 = Field(this, "Edit12", 312, 296, 41, QStringLiteral("Dividende"),
                   QStringLiteral("Calculette à division. Entrée passe au diviseur"));
    Edit13 = Field(this, "Edit13", 376, 296, 41, QStringLiteral("Diviseur"),
                   QStringLiteral("Calculette à division. Entrée calcule le quotient"));
    Edit14 = Result(this, "Edit14", 440, 296, QStringLiteral("Quotient"),
                    QStringLiteral("Calculette à division : le résultat"));

    more = Create<QRadioButton>(this, "more", 152, 192, 305, 17);
    more->setText(QStringLiteral("Je peux proposer une forme simplifiée"));
    nomore = Create<QRadioButton>(this, "nomore", 152, 224, 297, 17);
    nomore->setText(QStringLiteral("Je ne peux pas proposer une forme simplifiée"));
    for (QRadioButton *choice : {more, nomore})
        choice->setAccessibleDescription(
            QStringLiteral("La fraction tapée pour le produit peut-elle être simplifiée ?"));

    // The signs read as words; the bars say nothing a screen reader should repeat.
    sign1->setAccessibleName(QStringLiteral("multiplié par"));
    Label10->setAccessibleName(QStringLiteral("multiplié par"));
    Label15->setAccessibleName(QStringLiteral("divisé par"));
    for (QLabel *equals : {Label6, sign2, Label12, Label14})
        equals->setAccessibleName(QStringLiteral("égale"));
    for (QLabel *bar : {Label1, Label2, Label3, Label5})
        bar->setAccessibleName(QStringLiteral("barre de fraction"));

    // The start state: only the introduction, the two buttons and the calculators show.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{Label1, Label2, Label3, Label5, Label6, sign1, sign2,
                                          Edit1, Edit2, Edit3, Edit4, valid, more, nomore})
        hidden->setVisible(false);

    // The calculators' fields lie inside the group boxes' frames but belong to the window, so
    // they are raised above the frames.
    for (QWidget *field :
         std::initializer_list<QWidget *>{Edit9, Edit10, Edit11, Edit12, Edit13, Edit14})
        field->raise();

    const QWidget *tabOrder[] = {Button1, Edit1,  Edit2,  Edit3,   Edit4,   valid, Edit9, Edit10,
                                 Button4, Edit12, Edit13, Button3, Button2, more,  nomore};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(const_cast<QWidget *>(tabOrder[i - 1]), const_cast<QWidget *>(tabOrder[i]));

    // The flow names the controls as the window does.
    for (QWidget *control : findChildren<QWidget *>())
        if (const auto named = ControlNamed(control->objectName().toStdString()))
            m_controls[std::size_t(*named)] = control;
    Q_ASSERT(std::find(m_controls.begin(), m_controls.end(), nullptr) == m_controls.end());
}

void TFm::OnClick(QPushButton *button, void (TFm::*handler)())
{
    connect(button, &QPushButton::clicked, this, handler);
}

// A radio button's handler runs only when it becomes checked, by the learner or by code.
void TFm::OnChecked(QRadioButton *button, void (TFm::*handler)())
{
    connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
        if (checked)
            (this->*handler)();
    });
}

void TFm::BindEvents()
{
    OnClick(Button1, &TFm::Button1Click);
    OnClick(Button2, &TFm::Button2Click);
    OnClick(valid, &TFm::validClick);
    OnChecked(more, &TFm::moreClick);
    OnChecked(nomore, &TFm::nomoreClick);
    OnClick(Button3, &TFm::Button3Click);
    OnClick(Button4, &TFm::Button4Click);

    // Enter goes from a numerator to its denominator, and from a denominator presses
    // "Valider" when it is shown: never more than a click could do.
    const auto moveTo = [this](QLineEdit *from, QLineEdit *to) {
        connect(from, &QLineEdit::returnPressed, to, [to] { to->setFocus(Qt::TabFocusReason); });
    };
    const auto press = [this](QLineEdit *from, QPushButton *button) {
        connect(from, &QLineEdit::returnPressed, button, [button] {
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
    };
    moveTo(Edit1, Edit2);
    moveTo(Edit3, Edit4);
    press(Edit2, valid);
    press(Edit4, valid);
    moveTo(Edit9, Edit10);
    press(Edit10, Button3);
    moveTo(Edit12, Edit13);
    press(Edit13, Button4);

    // Enter presses the focused button, as Space does; outside a dialog Qt answers Space only.
    for (QPushButton *button : {Button1, Button2, valid, Button3, Button4})
        button->installEventFilter(this);
}

bool TFm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier) {
            // Space does not repeat a click while held: nor does Enter.
            if (!key->isAutoRepeat())
                static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
        const auto term = std::find_if(std::begin(kTerms), std::end(kTerms),
                                       [control](const Term &t) { return t.control == control; });
        if (term != std::end(kTerms))
            ShowNumber(label, term->role, shown);
        else
            label->setText(shown);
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
