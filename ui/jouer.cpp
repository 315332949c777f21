// The main window: the exercise row, the two calculators and their handlers.
#include "jouer.hpp"

#include "calculators.hpp"
#include "numbers.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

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

// The window reads as a window to a screen reader (a frame), not as a bare pane, which is
// what Qt makes of a top-level QWidget.
QAccessibleInterface *FormAccessible(const QString &, QObject *object)
{
    auto *form = dynamic_cast<TFm *>(object);
    if (form && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

// Qt will not uncheck the checked button of an exclusive pair from code; lifting the
// exclusivity for the moment lets it, and emits no "checked" for the other button.
void Uncheck(QRadioButton *button)
{
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

void ShowNumber(QLabel *label, int value)
{
    const QString text = QString::number(value);
    label->setText(text);
    // A screen reader reads the term's role and its value.
    const QString role = label->accessibleName().section(QStringLiteral(" : "), 0, 0);
    label->setAccessibleName(role + QStringLiteral(" : ") + text);
}

// Empties a field. Unlike QLineEdit::clear(), which is an edit Ctrl+Z undoes, setting the text
// also drops the field's undo history: an earlier exercise's answer cannot come back, and the
// history does not grow with every exercise for as long as the program runs.
void Empty(QLineEdit *field)
{
    field->setText(QString());
}

} // namespace

TFm::TFm(Dialogs *dialogs, std::unique_ptr<RandomSource> random, QWidget *parent)
    : QWidget(parent), m_dialogs(dialogs), m_random(std::move(random))
{
    setObjectName(QStringLiteral("Fm"));
    setWindowTitle(QStringLiteral("QUIBORANT"));
    QFont::insertSubstitution(kFontFamily, QStringLiteral("Comic Neue"));
    static const bool accessibleWindow = (QAccessible::installFactory(FormAccessible), true);
    Q_UNUSED(accessibleWindow);
    SetPixelSize(this, 11);
    if (!m_dialogs)
        m_dialogs = &m_messageBoxes.emplace(
            this, ApplicationTitle(QCoreApplication::applicationFilePath()));
    // A field lays out its empty text in the application's font as it is made, before it takes
    // the window's: with the window's font standing in meanwhile, the start loads one typeface
    // instead of two. The message boxes keep the application's own font.
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font());
    CreateControls();
    QApplication::setFont(applicationFont);
    PlaceOnScreen();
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
    Numer1 = Number(this, "Numer1", 32, 112, QStringLiteral("Numérateur de la première fraction"));
    Denom1 =
        Number(this, "Denom1", 32, 144, QStringLiteral("Dénominateur de la première fraction"));
    Numer2 = Number(this, "Numer2", 88, 112, QStringLiteral("Numérateur de la deuxième fraction"));
    Denom2 =
        Number(this, "Denom2", 88, 144, QStringLiteral("Dénominateur de la deuxième fraction"));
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
}

void TFm::OnClick(QPushButton *button, void (TFm::*handler)())
{
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded(*m_dialogs, [&] { (this->*handler)(); }); });
}

// A radio button's handler runs only when it becomes checked, by the learner or by code.
void TFm::OnChecked(QRadioButton *button, void (TFm::*handler)())
{
    connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
        if (checked)
            Guarded(*m_dialogs, [&] { (this->*handler)(); });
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
}

void TFm::FormCreate()
{
    if (!m_random)
        m_random = std::make_unique<ClockRandom>();
}

void TFm::Message(const QString &text)
{
    m_dialogs->ShowMessage(text);
}

void TFm::Button1Click()
{
    DrawExercise(m_exercise, *m_random);
    ShowExercise();
}

void TFm::ShowExercise()
{
    for (QWidget *control : std::initializer_list<QWidget *>{Numer1, Numer2, Denom1, Denom2, Label1,
                                                             Label2, Label5, Label6, sign1})
        control->show();
    ShowNumber(Numer1, m_exercise.num1);
    ShowNumber(Numer2, m_exercise.num2);
    ShowNumber(Denom1, m_exercise.den1);
    ShowNumber(Denom2, m_exercise.den2);
    Edit1->show();
    Edit2->show();
    Empty(Edit1);
    Empty(Edit2);
    more->hide();
    HideSimplifiedRow();
    Uncheck(more);
    valid->show();
    Button1->hide();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFm::HideSimplifiedRow()
{
    for (QWidget *control : std::initializer_list<QWidget *>{sign2, Edit3, Edit4, Label3})
        control->hide();
    m_exercise.productStep = true;
}

void TFm::Button2Click()
{
    close();
}

void TFm::validClick()
{
    if (m_exercise.productStep) {
        // The denominator is read first.
        const std::int32_t den = ReadInt(Edit2);
        const std::int32_t num = ReadInt(Edit1);
        if (!EqualsProduct(m_exercise, num, den)) {
            Message(QStringLiteral("Non, calcul à revoir."));
            return;
        }
        Message(QStringLiteral("Bonne réponse !"));
        more->show();
        nomore->show();
        m_exercise.productStep = false;
        valid->hide();
        more->setFocus(Qt::OtherFocusReason);
        return;
    }

    const std::int32_t denS = ReadInt(Edit4);
    const std::int32_t numS = ReadInt(Edit3);
    if (!EqualsProduct(m_exercise, numS, denS)) {
        Message(QStringLiteral("Les fractions ne sont pas égales."));
        return;
    }
    // The fields are read again; the denominators only when the numerators pass.
    const std::int32_t a = ReadInt(Edit3);
    const std::int32_t b = ReadInt(Edit1);
    const bool simpler = IsSimpler(a, b, [this] {
        const std::int32_t c = ReadInt(Edit4);
        const std::int32_t d = ReadInt(Edit2);
        return std::pair{c, d};
    });
    if (!simpler) {
        Message(QStringLiteral("Ce n'est pas plus simple."));
        return;
    }
    Message(QStringLiteral("Bonne réponse !"));
    more->hide();
    nomore->hide();
    valid->hide();
    ShowNewExerciseButton();
}

void TFm::ShowNewExerciseButton()
{
    Button1->show();
    Button1->setFocus(Qt::OtherFocusReason);
}

// Whether the fraction typed for the product can be reduced; the denominator is read first.
bool TFm::TypedProductIsReducible() const
{
    const std::int32_t den = ReadInt(Edit2);
    const std::int32_t num = ReadInt(Edit1);
    return Gcd(num, den) != 1;
}

void TFm::ShowSimplifiedRow()
{
    sign2->setText(QStringLiteral("="));
    for (QWidget *control : std::initializer_list<QWidget *>{sign2, Edit3, Edit4, Label3})
        control->show();
    Empty(Edit3);
    Empty(Edit4);
    valid->show();
    Edit3->setFocus(Qt::OtherFocusReason);
}

void TFm::EndChoice()
{
    more->hide();
    nomore->hide();
    Uncheck(more);
    Uncheck(nomore);
}

void TFm::moreClick()
{
    if (!more->isChecked())
        return;
    if (TypedProductIsReducible()) {
        ShowSimplifiedRow();
    } else {
        Message(QStringLiteral(
            "Non, cette fraction ne peut pas être simplifiée. Passez à un autre calcul."));
        ShowNewExerciseButton();
    }
    EndChoice();
}

void TFm::nomoreClick()
{
    if (!nomore->isChecked())
        return;
    if (TypedProductIsReducible()) {
        Message(QStringLiteral("Erreur, cette fraction peut être simplifiée"));
        ShowSimplifiedRow();
    } else {
        Message(QStringLiteral("En effet, vous pouvez passer à un autre calcul."));
        ShowNewExerciseButton();
    }
    EndChoice();
}

void TFm::Button3Click()
{
    if (Edit9->text().isEmpty() || Edit10->text().isEmpty()) {
        Empty(Edit11);
        return;
    }
    const std::int32_t a = ReadInt(Edit9);
    const std::int32_t b = ReadInt(Edit10);
    Edit11->setText(QString::fromStdString(IntToStr(Multiply(a, b))));
}

void TFm::Button4Click()
{
    if (Edit12->text().isEmpty() || Edit13->text().isEmpty()) {
        Empty(Edit14);
        return;
    }
    const std::int32_t a = ReadInt(Edit12);
    const std::int32_t b = ReadInt(Edit13);
    const long double quotient = Divide(a, b);
    const QString separator = QLocale::system().decimalPoint();
    Edit14->setText(QString::fromStdString(QuotientToStr(quotient, separator.toStdString())));
}
