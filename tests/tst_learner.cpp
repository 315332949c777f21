// A learner who does everything wrong: seeded random clicks, typing, pasting and keys on the
// real window, each checked against a model of the exercise written apart from the program
// (learner_model.hpp, which the web page's learner shares).
//
//   QUIBORANT_LEARNER_ACTIONS  how many actions to play (10000 when unset)
//   QUIBORANT_LEARNER_SEED     the seed to replay (drawn from the clock when unset; printed)
//   QUIBORANT_LEARNER_TRACE    when set, prints every action and the boxes it should show
#include "drive.hpp"
#include "fakes.hpp"
#include "jouer.hpp"
#include "learner_model.hpp"
#include "reference.hpp"
#include "stages.hpp"
#include "testmain.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <random>

using namespace quiborant;

namespace {

using learner::Model;

// Plays a long run of random actions on the real window and compares the window with a model after
// each one. Learner::Act picks an action, sends it as mouse and key events and applies the same
// step to the model; Learner::Check then compares boxes, visible controls, texts, labels, radio
// buttons and focus. SeenDialogs takes the place of blocking message boxes and collects their
// texts. The draw is the one thing the model cannot foresee, so it is read back from the labels.
// One seed drives both the learner's choices and the window's own random source, and a failure
// reports it with the last actions.
const QStringList kControls = {"Label1",  "Label2", "Label3",  "Label5",    "Numer1",  "Denom1",
                               "Numer2",  "Denom2", "Label6",  "sign1",     "sign2",   "Label11",
                               "Label13", "Edit1",  "Button1", "Button2",   "Edit2",   "Edit3",
                               "Edit4",   "valid",  "sos",     "Label12",   "Label10", "Button3",
                               "Edit9",   "Edit10", "Edit11",  "GroupBox1", "Label14", "Label15",
                               "Button4", "Edit12", "Edit13",  "Edit14",    "more",    "nomore"};
// The names come from the model, so the typed fields and the model's entries go by the same names.
const QStringList kFields = QtList(learner::kFields);

// The model's UTF-8 texts as Qt strings.
QString Qt8(const std::string &text)
{
    return QString::fromStdString(text);
}

// The window's random source, seeded from the learner's seed so that a run replays.
class SeededRandom final : public RandomSource
{
public:
    explicit SeededRandom(std::uint64_t seed) : m_engine(seed) {}
    std::uint32_t Below(std::uint32_t range) override
    {
        // The remainder is taken by hand because the sequence of mt19937_64 is fixed by the C++
        // standard while that of the standard distributions is not; a seed thus gives the same
        // numbers with another library. The range must not be 0.
        return static_cast<std::uint32_t>(m_engine() % range);
    }

private:
    std::mt19937_64 m_engine;
};

// Records every box as RecordingDialogs does, and makes each as the learner would see it, to
// check what it shows: the text as given, as plain text, and a long text all inside the screen
// with its "OK" in reach.
class SeenDialogs final : public Dialogs
{
public:
    void ShowMessage(const QString &text) override { See(BoxKind::Message, text); }
    void ShowError(const QString &text) override { See(BoxKind::Error, text); }
    // Empties the list as it returns it, so a box is counted for one action only.
    QStringList Take() { return std::exchange(shown, {}); }

    QStringList shown;
    // Faults in how a box looks, kept apart from the texts; Check moves them into its own report.
    QStringList problems;

private:
    // Builds the box but does not run it modally, so the action that raised it goes on at once,
    // with no one needed to press OK.
    void See(BoxKind kind, const QString &text)
    {
        // The prefix keeps an error apart from a message with the same text; the model's box texts
        // are compared in this form, and the test counts conversion errors by it.
        shown << (kind == BoxKind::Error ? QStringLiteral("error: ") : QString()) + text;
        const auto box = MakeBox(nullptr, QStringLiteral("quiborant"), kind, text);
        const auto *view = box->findChild<QPlainTextEdit *>();
        // This is the object name QMessageBox itself gives to the label that holds its text.
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        // isHidden is used since the box has not been shown yet: isVisible would be false for a
        // view that is going to appear.
        const bool inView = view && !view->isHidden();
        const QString seen = inView ? view->toPlainText() : label->text();
        if (box->textFormat() != Qt::PlainText || (!inView && label->textFormat() != Qt::PlainText))
            problems << "a box shows its text as markup: " + text.left(80);
        if (seen != text)
            problems << "a box shows " + seen.left(80) + " for " + text.left(80);
        // Size and position mean something only once the box is on screen, so a text of more than
        // 200 characters has its box really shown.
        if (text.size() > 200) {
            // Noted before show, which may pass the activation to the box.
            QWidget *active = QApplication::activeWindow();
            box->show();
            // The available area leaves out panels and docks, and frameGeometry below includes the
            // title bar, so the whole box must fit in the usable part.
            const QRect area = box->screen()->availableGeometry();
            const QAbstractButton *ok = box->button(QMessageBox::Ok);
            if (!area.contains(box->frameGeometry())
                || !area.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())))
                problems << QStringLiteral("a box of %1 characters is not inside the screen")
                                .arg(text.size());
            box->close();
            // A real box gives the window back its focus as it closes; so does this one.
            if (active) {
                // Activation is only a request to the window system. Without the wait, the next
                // action could find no focused widget and take another path than the model.
                active->activateWindow();
                if (!QTest::qWaitForWindowActive(active))
                    problems << QStringLiteral("the window did not come back after a box");
            }
        }
    }
};

// Keeps the window, the model and the random choices together. Act must be followed by Check
// before the next Act: Check collects the boxes of that one action and uses up the expected focus.
class Learner
{
public:
    explicit Learner(std::uint64_t seed) : m_random(seed)
    {
        // Both engines are of the same kind, so with equal seeds the window would draw the very
        // numbers that choose the learner's actions. The xor gives it another sequence that still
        // follows from the one seed.
        form = std::make_unique<TFm>(&dialogs,
                                     std::make_unique<SeededRandom>(seed ^ 0x9E3779B97F4A7C15u));
        for (const QString &name : kControls) {
            QWidget *control = form->findChild<QWidget *>(name);
            // A control that was renamed or removed stops the run here, rather than as a null
            // pointer somewhere in the middle.
            if (!control)
                qFatal("no control %s", qPrintable(name));
            // The pointers belong to the form and are valid as long as it lives; hiding and
            // showing it does not change them.
            m_controls[name] = control;
        }
        // The model writes quotients with the decimal sign of the system locale, the same one the
        // window is expected to use.
        model.separator = QLocale::system().decimalPoint().toStdString();
        Show();
    }

    bool Show()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus checks need an active window, because QApplication::focusWidget is null while the
        // application has none.
        return QTest::qWaitForWindowActive(form.get());
    }

    // Plays one action and returns what it was; the model follows it.
    QString Act()
    {
        // One roll in 100 shares out the actions: 45 follow the exercise, 15 click anywhere, 20
        // type, 7 press Enter, 5 Tab, 5 Space and 2 use a calculator. The last one quits one time
        // in ten, so 10000 actions hide the window about 10 times.
        const int roll = Below(100);
        if (roll < 45)
            return Purposeful();
        if (roll < 60)
            return ClickAny();
        if (roll < 80)
            return TypeInto(Pick(VisibleFields()), RandomText());
        if (roll < 87)
            return Enter();
        if (roll < 92)
            return TabAway();
        if (roll < 97)
            return SpaceOnFocus();
        if (roll < 99)
            return Calculate();
        return Below(10) == 0 ? Quit() : ClickAny();
    }

    // Compares what the learner sees with the model; returns what differs, or nothing.
    QString Check()
    {
        QStringList problems;
        const QStringList boxes = lastBoxes = dialogs.Take();
        problems << std::exchange(dialogs.problems, {});
        // A wrong number of boxes fills boxProblem at once, which keeps the loop from running and
        // from indexing past the end of model.boxes.
        std::string boxProblem =
            boxes.size() == qsizetype(model.boxes.size()) ? "" : "not as many boxes";
        for (qsizetype i = 0; boxProblem.empty() && i < boxes.size(); ++i)
            boxProblem = learner::BoxProblem(boxes[i].toStdString(), model.boxes[size_t(i)]);
        if (!boxProblem.empty())
            problems << Qt8(boxProblem) + ": boxes " + Quote(boxes) + " instead of "
                            + Quote(QtList(model.boxes));
        // The model only appends its boxes, so they are dropped here, once compared, to leave an
        // empty list for the next action.
        model.boxes.clear();
        if (form->isVisible() != model.windowShown)
            problems << QStringLiteral("window shown: %1").arg(form->isVisible());
        // A box or menu opened without going through the dialogs object would show up here.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != form.get() && window->isVisible())
                problems << "another window: "
                                + QString::fromLatin1(window->metaObject()->className()) + " "
                                + window->windowTitle();
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            problems << QStringLiteral("a modal or popup widget is open");

        QStringList shown;
        // isVisibleTo asks whether a control would show if the form did, so the comparison still
        // holds right after the form was hidden by Button2.
        for (const auto &[name, control] : m_controls)
            if (control->isVisibleTo(form.get()))
                shown << name;
        shown.sort();
        const QStringList expectedShown = QtList(model.Shown());
        // The lists are compared in order, not as sets, which is why the names are sorted first.
        if (shown != expectedShown)
            problems << "shown " + Quote(shown) + " instead of " + Quote(expectedShown);
        // Hidden fields are compared too: text left behind in one would count again when it
        // reappears.
        for (const auto &[name, expectedText] : model.text) {
            const QString actual = Field(Qt8(name))->text();
            const QString expected = Qt8(expectedText);
            if (actual != expected)
                problems << Qt8(name) + " holds " + Quote({actual}) + " instead of "
                                + Quote({expected});
        }
        // In the model 0 stands for a term not drawn yet, and the label must then be empty. Drawn
        // terms start at 1, so the two cases cannot be confused.
        const auto number = [](int value) { return value ? QString::number(value) : QString(); };
        const std::pair<const char *, int> labels[] = {{"Numer1", model.num1},
                                                       {"Denom1", model.den1},
                                                       {"Numer2", model.num2},
                                                       {"Denom2", model.den2}};
        for (const auto &[name, value] : labels)
            if (Label(name)->text() != number(value))
                problems << QString::fromLatin1(name) + " shows " + Label(name)->text();
        if (Radio("more")->isChecked() != model.moreChecked
            || Radio("nomore")->isChecked() != model.nomoreChecked)
            problems << QStringLiteral("radio buttons checked: more %1, nomore %2")
                            .arg(Radio("more")->isChecked())
                            .arg(Radio("nomore")->isChecked());
        // The form's flag must be set in the product stage and in no other.
        if (form->Exercise().productStep != (model.stage == Stage::Product))
            problems << QStringLiteral("productStep is %1").arg(form->Exercise().productStep);
        // A hidden control that kept the focus would go on receiving keys the learner cannot see.
        if (QWidget *focus = QApplication::focusWidget();
            focus && model.windowShown && !focus->isVisible())
            problems << "the focus is on the hidden " + focus->objectName();
        // Set only by actions that must move the focus to a known field; when empty, the focus may
        // be anywhere visible.
        if (!m_expectedFocus.isEmpty() && Focused() != m_expectedFocus)
            problems << "the focus is on " + Focused() + " instead of " + m_expectedFocus;
        m_expectedFocus.clear();
        return problems.join(QStringLiteral("\n  "));
    }

    // Lets the window paint and deliver what it posted; nothing may change meanwhile.
    void Settle() { QCoreApplication::processEvents(); }

    // Declared before the form, so it is destroyed after it: the form was given a pointer to it.
    SeenDialogs dialogs;
    QStringList lastBoxes; // what the last action showed
    std::unique_ptr<TFm> form;
    // Public because the test loop reads the stage, the boxes and whether the window is shown.
    Model model;

private:
    int Below(int range)
    {
        // Gives 0 to range - 1; the range must be positive. All choices of the learner go through
        // m_random, so adding or removing a call changes the actions played for a given seed.
        return static_cast<int>(m_random() % static_cast<std::uint64_t>(range));
    }
    // The result refers into the list, so the list must outlive its use; a temporary one lasts
    // until the call it is passed to has returned. An empty list is not allowed, since it would
    // ask for Below(0).
    template <typename T>
    const T &Pick(const QList<T> &list)
    {
        return list.at(Below(static_cast<int>(list.size())));
    }

    // An unknown name throws from at(). The typed helpers below cast without a check, so the name
    // must be that of a control of the right class.
    QWidget *Control(const QString &name) const { return m_controls.at(name); }
    QLineEdit *Field(const QString &name) const { return static_cast<QLineEdit *>(Control(name)); }
    QLabel *Label(const QString &name) const { return static_cast<QLabel *>(Control(name)); }
    QRadioButton *Radio(const QString &name) const
    {
        return static_cast<QRadioButton *>(Control(name));
    }
    bool Visible(const QString &name) const { return Control(name)->isVisibleTo(form.get()); }

    static QString Quote(const QStringList &texts)
    {
        QStringList quoted;
        // A pasted text may hold a NUL, which would cut the report short where it is printed as a
        // C string, so it is written as \0. The loop copies each text because replace changes it
        // in place.
        for (QString text : texts)
            quoted << "\"" + text.replace(QChar(0), QStringLiteral("\\0")) + "\"";
        return "[" + quoted.join(", ") + "]";
    }

    QString Focused() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QString();
    }

    QStringList VisibleFields() const
    {
        QStringList fields;
        for (const QString &name : kFields)
            if (Visible(name))
                fields << name;
        return fields;
    }

    // What the learner aims at when playing the exercise as meant, more or less.
    QString Purposeful()
    {
        switch (model.stage) {
        case Stage::Start:
        case Stage::Ended:
            // Three times in four a new exercise starts; otherwise a calculator is used in
            // between.
            return Below(4) ? Click("Button1") : Calculate();
        case Stage::Product:
            // A third of the turns submit whatever the fields hold, finished or not, half by the
            // button and half by Enter in the second field.
            if (Below(3) == 0)
                return Below(2) ? Click("valid") : Enter("Edit2");
            if (Below(2))
                return TypeAnswer("Edit1") + ", " + TypeAnswer("Edit2");
            // Retyping one field alone leaves the other from an earlier answer, perhaps with
            // another factor, which makes a wrong product.
            return TypeAnswer(Below(2) ? "Edit1" : "Edit2");
        case Stage::Choice:
            // Changes a product that was already accepted, so the choice that follows is judged on
            // the new text.
            if (Below(6) == 0)
                return TypeAnswer(Below(2) ? "Edit1" : "Edit2");
            if (Below(12) == 0) // a zero denominator, whole or in its low 16 bits
                return TypeInto("Edit2",
                                QStringList{"0", "-0", "$0", "65536", "-65536"}.at(Below(5)), true);
            return Click(Below(2) ? "more" : "nomore");
        case Stage::Simplification:
            if (Below(3) == 0)
                return Below(2) ? Click("valid") : Enter("Edit4");
            if (Below(12) == 0)
                return TypeAnswer(Below(2) ? "Edit1" : "Edit2");
            if (Below(3)) {
                // Zero makes the first of the two calls choose a new divisor; the second finds it
                // set and uses it again, so that both terms are divided alike. Retyping a single
                // term keeps the divisor of the last pair.
                m_divisor = 0;
                return TypeSimplified("Edit3") + ", " + TypeSimplified("Edit4");
            }
            return TypeSimplified(Below(2) ? "Edit3" : "Edit4");
        }
        return {};
    }

    // A product answer near the right one: the product times the exercise's factor, now and
    // then a bit off; written in decimal, with blanks or a sign, or in hexadecimal.
    QString TypeAnswer(const QString &field)
    {
        // Called only in stages that follow a draw, so the terms are not 0 and the divisor below
        // is not either.
        const std::int64_t p = std::int64_t{model.num1} * model.num2;
        const std::int64_t q = std::int64_t{model.den1} * model.den2;
        const auto g = static_cast<std::int64_t>(reference::GreatestDivisor(p, q));
        // A factor rolled between the two fields gives terms that do not belong together, one
        // source of wrong answers.
        if (Below(10) == 0)
            RollFactor();
        // For 3/4 x 5/9, p = 15, q = 36 and g = 3, so the lowest terms are 5 and 12; with factor 2
        // the learner types 10 and 24.
        std::int64_t value = (field == "Edit1" ? p / g : q / g) * m_factor;
        if (Below(10) == 0)
            value += Below(3) - 1;
        return TypeInto(field, Written(value), true);
    }

    void RollFactor()
    {
        // Factor 1 gives a fraction that cannot be simplified, 2 to 4 and 100 one that can, the
        // negative ones a fraction with both signs turned, and 0 gives 0/0. Small factors are
        // listed twice to come up more often.
        static constexpr std::array<std::int64_t, 10> factors = {1, 1, 2, 2, 3, 4, -2, -1, 100, 0};
        m_factor = factors.at(static_cast<std::size_t>(Below(10)));
    }

    // A simplified answer: the typed product's terms divided by one of their common divisors
    // (1 now and then, which is not simpler), both terms by the same one.
    QString TypeSimplified(const QString &field)
    {
        // Starts from the texts the model holds, not from the drawn fractions, because the learner
        // simplifies what was typed.
        const auto num = reference::ReadWhole(model.text["Edit1"]);
        const auto den = reference::ReadWhole(model.text["Edit2"]);
        // With no valid product there is nothing to simplify, so the asked field is left alone and
        // one of the product's terms is typed instead.
        if (!num || !den || !model.EqualsProduct(*num, *den))
            return TypeAnswer(Below(2) ? "Edit1" : "Edit2");
        const std::uint64_t g =
            reference::GreatestDivisor(reference::Magnitude(*num), reference::Magnitude(*den));
        // The divisor is kept while it still divides both terms; after the product was retyped it
        // may not, and then a new one is chosen.
        if (m_divisor == 0 || g % m_divisor != 0) {
            // The 1 stands first so that the choice below can skip it. For 40/84, g = 4 and the
            // list is 1, 4, 2, which leads to 10/21 or 20/42. For g = 1 it is 1, 1, and the only
            // choice is 1. The search stops at 1000 to stay short for large typed numbers.
            QList<std::uint64_t> divisors = {1, g};
            for (std::uint64_t d = 2; d <= std::min<std::uint64_t>(g / 2, 1000); ++d)
                if (g % d == 0)
                    divisors << d;
            m_divisor =
                Below(5) == 0 ? 1 : divisors.at(1 + Below(static_cast<int>(divisors.size()) - 1));
        }
        // The division leaves no remainder, as m_divisor divides both terms. The cast keeps it
        // signed: with an unsigned divisor a negative term would turn into a huge positive one.
        const std::int64_t value =
            (field == "Edit3" ? *num : *den) / static_cast<std::int64_t>(m_divisor);
        return TypeInto(field, Written(value), true);
    }

    // Writes a value plainly in 8 cases of 14 and in a variant otherwise. The two hexadecimal
    // forms show the 32-bit pattern, so -10 becomes $fffffff6 or 0xFFFFFFF6. The leading zeros go
    // before a minus sign as well, giving 00-10, which is not the same number written otherwise.
    QString Written(std::int64_t value)
    {
        const QString text = QString::number(value);
        switch (Below(14)) {
        case 0:
            return "  " + text;
        case 1:
            return value >= 0 ? "+" + text : text;
        case 2:
            return "$" + QString::number(static_cast<std::uint32_t>(value), 16);
        case 3:
            return "0x" + QString::number(static_cast<std::uint32_t>(value), 16).toUpper();
        case 4:
            return text + " ";
        case 5:
            return "00" + text;
        default:
            return text;
        }
    }

    // A third of the texts come from the fixed list of odd ones; each of the four other kinds gets
    // a sixth.
    QString RandomText()
    {
        static const QStringList odd = {
            "", " ", "   ", "-", "+", "--1", "+-2", "$", "0x", "x", "X", "$ff", "xG", "0X1f", "1,5",
            "1.5", "½", "²", "é", "à12", "12ç", "Ê", "€", "abc", "ï", "0", "-0", "00", "2147483647",
            "2147483648", "-2147483648", "-2147483649", "$FFFFFFFF", "$100000000", "$80000000",
            "4294967296", "65536", "-65536", "1 2", "12 ", " 12", "ÿ", "漢",
            // What a box must show as written, in order.
            "<b>1</b>", "&lt;3", "<img src=\"/usr/share/icons\">",
            "<a href=\"file:///etc/passwd\">lien</a>", "\u202Eabc", "שלום", "\u200F12",
            "\u2069\u202E1", "١٢", "\u2068x", "\u2067שלום"};
        switch (Below(6)) {
        case 0:
        case 1:
            return Pick(odd);
        case 2: { // digits, maybe signed
            QString digits;
            for (int n = 1 + Below(6); n > 0; --n)
                digits += QChar('0' + Below(10));
            return QStringList{"", "-", "+"}.at(Below(3)) + digits;
        }
        case 3: { // huge numbers
            // The first digit is not 0, and 9 to 28 more follow, so the text has 10 to 29 digits:
            // the shortest may still fit 32 bits, the longest are far beyond 64.
            QString digits = QString(QChar('1' + Below(9)));
            for (int n = 9 + Below(20); n > 0; --n)
                digits += QChar('0' + Below(10));
            return (Below(2) ? "-" : "") + digits;
        }
        case 4: // near the 32-bit limits
            // Lands within 2 of either limit, on both sides: 2147483645 to 2147483649, or
            // -2147483650 to -2147483646. The LL suffix matters, since some of these do not fit an
            // int.
            return QString::number(Below(2) ? 2147483647LL - Below(3) + Below(3)
                                            : -2147483648LL - Below(3) + Below(3));
        default: { // a mixture of everything a keyboard gives
            static const QString keys = QStringLiteral("0123456789  -+$xXaéàç.,e");
            QString text;
            // One to five characters; the space stands twice in the list and so comes up twice as
            // often.
            for (int n = 1 + Below(5); n > 0; --n)
                text += keys.at(Below(static_cast<int>(keys.size())));
            return text;
        }
        }
    }

    // Clicks the field, then replaces, appends to, erases the end of, or pastes over its text.
    QString TypeInto(const QString &field, const QString &typed, bool replace = false)
    {
        QLineEdit *edit = Field(field);
        // The click itself is an action for the model as well, which is why it goes through Click
        // and not straight to the widget.
        Click(field);
        // A read-only field gets the same keys, but the model's text stays as it was, so Check
        // finds out if one of them changed the field.
        const bool editable = !edit->isReadOnly();
        QString text = Qt8(model.text[field.toStdString()]);
        // Of the seven outcomes 1 appends, 2 erases and 3 pastes; the other four replace the text,
        // as replace asks for outright.
        int how = replace ? 0 : Below(7);
        // Beyond 40 characters the text is replaced rather than extended, so that repeated
        // appending, or a huge paste before it, does not grow without end.
        if (how == 1 && text.size() + typed.size() > 40)
            how = 0;
        QString action;
        switch (how) {
        case 1:
            QTest::keyClick(edit, Qt::Key_End);
            TypeKeys(edit, typed);
            if (editable)
                text += typed;
            action = "append " + Quote({typed}) + " to " + field;
            break;
        case 2: {
            const int erased = 1 + Below(3);
            QTest::keyClick(edit, Qt::Key_End);
            for (int i = 0; i < erased; ++i)
                QTest::keyClick(edit, Qt::Key_Backspace);
            // chop empties a text shorter than the count, just as further Backspace presses do
            // nothing in an empty field.
            if (editable)
                text.chop(erased);
            action = QStringLiteral("erase %1 at the end of ").arg(erased) + field;
            break;
        }
        case 3: { // pasted text may hold what no key types
            // The first text is 1, NUL, 2; its length is passed because the NUL would otherwise
            // end it. The two long ones have 32767 characters, the default limit of QLineEdit:
            // 10922 x 3 + 1 = 32767 for the second.
            static const QStringList pasted = {QString::fromUtf8("1\0002", 3), "12\t", "\t12",
                                               "3\n", "2147483647", "１２", "-\u00a012",
                                               // The longest texts a field takes.
                                               QString(32767, '9'),
                                               QString("12 ").repeated(10922) + "1"};
            const QString clip = Below(2) ? Pick(pasted) : typed;
            QApplication::clipboard()->setText(clip);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            // The field is expected to hold the clipboard's text character for character, with its
            // tabs, line ends and NUL.
            if (editable)
                text = clip;
            action = "paste " + Quote({clip}) + " over " + field;
            break;
        }
        default:
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            // Erases the selection by itself, because typing would not do so when the new text is
            // empty.
            QTest::keyClick(edit, Qt::Key_Backspace);
            TypeKeys(edit, typed);
            if (editable)
                text = typed;
            action = "type " + Quote({typed}) + " into " + field;
            break;
        }
        if (editable)
            model.text[field.toStdString()] = text.toStdString();
        return action;
    }

    // One key press for each character, as a keyboard sends them.
    static void TypeKeys(QWidget *widget, const QString &typed)
    {
        for (const QChar c : typed) {
            const char16_t u = c.toUpper().unicode();
            // Qt's key codes match Latin-1 capitals below 0x100. The capital of ÿ is U+0178,
            // outside that range, so it is sent as an unknown key; the field takes the character
            // from the event's text, not from the code.
            const auto key = u < 0x100 ? Qt::Key(u) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
        }
    }

    // The model follows a click on a control, or a key that presses it.
    void Press(const QString &name) { model.Press(name.toStdString()); }

    QString Click(const QString &name)
    {
        ClickAsALearner(Control(name));
        // Button1 draws new fractions, which the model cannot work out, so they are read from the
        // window instead of being passed to Press.
        if (name == "Button1")
            ReadTheDraw();
        else
            Press(name);
        return "click " + name;
    }

    QString ClickAny()
    {
        QStringList visible;
        for (const QString &name : kControls)
            if (name != "Button2" && Visible(name))
                visible << name;
        return Click(Pick(visible));
    }

    // Enter in the focused control (or in a given field, clicked first).
    QString Enter(const QString &field = {})
    {
        if (!field.isEmpty())
            Click(field);
        // Taken before the key press, which may move the focus: what Enter does depends on where
        // it was pressed.
        const QString focused = Focused();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        // Key_Return is the main key and Key_Enter the one on the keypad; both must act alike.
        QTest::keyClick(target, Below(4) ? Qt::Key_Return : Qt::Key_Enter);
        // In the first field of a pair, Enter only moves on to the second. Nothing is pressed in
        // the model, just the focus is foreseen.
        static const std::map<QString, QString> next = {
            {"Edit1", "Edit2"}, {"Edit3", "Edit4"}, {"Edit9", "Edit10"}, {"Edit12", "Edit13"}};
        if (const auto to = next.find(focused); to != next.end())
            m_expectedFocus = to->second;
        else if ((focused == "Edit2" || focused == "Edit4")
                 && QtList(model.Shown()).contains("valid"))
            Press("valid");
        else if (focused == "Edit10")
            Press("Button3");
        else if (focused == "Edit13")
            Press("Button4");
        // On a push button Enter presses it, as Space does.
        else if (focused == "Button1")
            ReadTheDraw();
        else if (qobject_cast<QPushButton *>(target))
            Press(focused);
        return "Enter in " + (focused.isEmpty() ? QStringLiteral("the window") : focused);
    }

    QString TabAway()
    {
        // Noted before the key, for the report. The model is not told of a Tab, so any change of
        // text or stage it caused shows up in Check.
        const QString from = Focused();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        const bool back = Below(3) == 0;
        QTest::keyClick(target, back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        // Tab reaches only tab stops: never a result field.
        if (Focused() == "Edit11" || Focused() == "Edit14")
            m_problem = "Tab gave the focus to the result field " + Focused();
        return (back ? "Shift+Tab from " : "Tab from ") + from;
    }

    // Space presses the focused button or checks the focused radio button.
    QString SpaceOnFocus()
    {
        QWidget *focus = QApplication::focusWidget();
        // With the focus on a field or nowhere, Space would press nothing, so a click is played
        // instead.
        if (!focus || !qobject_cast<QAbstractButton *>(focus))
            return ClickAny();
        // Read before the key press, as the press may hide the button and move the focus.
        const QString name = focus->objectName();
        QTest::keyClick(focus, Qt::Key_Space);
        if (name == "Button1")
            ReadTheDraw();
        else
            Press(name);
        return "Space on " + name;
    }

    QString Calculate()
    {
        const bool multiply = Below(2);
        const QString first = multiply ? "Edit9" : "Edit12";
        const QString second = multiply ? "Edit10" : "Edit13";
        QStringList done;
        for (const QString &field : {first, second}) {
            // Of ten cases, four type any int, two an odd text, three a number from 0 to 3, which
            // makes division by zero common, and one leaves the field as it is.
            const int kind = Below(10);
            if (kind < 4)
                done << TypeInto(field, QString::number(static_cast<int>(m_random())), true);
            else if (kind < 6)
                done << TypeInto(field, RandomText(), true);
            else if (kind < 9)
                done << TypeInto(field, QString::number(Below(4)), true);
        }
        // Enter in the second field must give the same result as the button, so it is used one
        // time in four.
        done << (Below(4) ? Click(multiply ? "Button3" : "Button4") : Enter(second));
        return done.join(", ");
    }

    QString Quit()
    {
        Click("Button2");
        return "click Button2";
    }

    // The draw is the program's to make: the model takes the shown fractions and checks that
    // they obey the draw's rules.
    void ReadTheDraw()
    {
        // An empty or unreadable label gives 0, which the range checks below refuse.
        const auto value = [this](const char *name) { return Label(name)->text().toInt(); };
        const int n1 = value("Numer1"), d1 = value("Denom1"), n2 = value("Numer2"),
                  d2 = value("Denom2");
        const bool drawOk = d1 >= 2 && d1 <= 19 && d2 >= 2 && d2 <= 19 && n1 >= 1 && n1 <= 19
                            && n2 >= 1 && n2 <= 19 && reference::GreatestDivisor(n1, d1) == 1
                            && reference::GreatestDivisor(n2, d2) == 1 && (n1 * n2) % d1 != 0;
        if (!drawOk)
            m_problem = QStringLiteral("the draw %1/%2 x %3/%4 breaks its rules")
                            .arg(n1)
                            .arg(d1)
                            .arg(n2)
                            .arg(d2);
        // Even a draw that breaks the rules is handed on, so that the model stays in step; the
        // fault is reported through Problem.
        model.NewExercise(n1, d1, n2, d2);
        RollFactor();
        // The old divisor belonged to the old product.
        m_divisor = 0;
        m_expectedFocus = QStringLiteral("Edit1");
    }

public:
    // What went wrong inside an action that the window's state cannot show afterwards.
    QString Problem() { return std::exchange(m_problem, QString()); }
    void Reshow()
    {
        // The model is changed here directly because showing the window again is the test's doing,
        // not an action of the learner.
        model.windowShown = true;
        Show();
    }

private:
    std::mt19937_64 m_random;
    std::map<QString, QWidget *> m_controls;
    // What both terms of the typed product are multiplied by; kept between calls so that the two
    // fields agree.
    std::int64_t m_factor = 1;
    // What both terms were last divided by; 0 means none is chosen yet.
    std::uint64_t m_divisor = 0;
    // Name of the field that must have the focus at the next Check, which then clears it.
    QString m_expectedFocus;
    QString m_problem;
};

std::uint64_t SeedFromEnvironment()
{
    bool ok = false;
    // An unset variable and one that is no number both leave ok false and lead to the clock.
    const qulonglong seed = qEnvironmentVariable("QUIBORANT_LEARNER_SEED").toULongLong(&ok);
    if (ok)
        return seed;
    // The remainder keeps the printed seed to nine digits at most.
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
           % 1000000000u;
}

} // namespace

class TestLearner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void learnerWhoDoesEverythingWrong();
};

void TestLearner::initTestCase()
{
    // "Quitter" hides the window; the test shows it again and goes on.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void TestLearner::learnerWhoDoesEverythingWrong()
{
    const std::uint64_t seed = SeedFromEnvironment();
    bool ok = false;
    // Only a missing or unreadable value falls back to the default; a given 0 is taken as it is.
    int actions = qEnvironmentVariableIntValue("QUIBORANT_LEARNER_ACTIONS", &ok);
    if (!ok)
        actions = 10000;
    qInfo("learner: %d actions, seed %llu", actions, static_cast<unsigned long long>(seed));

    Learner learner(seed);
    QVERIFY(learner.form->isActiveWindow());
    std::deque<QString> recent;
    int exercisesEnded = 0;
    std::map<QString, int> boxesSeen;
    const bool trace = qEnvironmentVariableIsSet("QUIBORANT_LEARNER_TRACE");
    for (int i = 1; i <= actions; ++i) {
        // Kept from before the action, so that an exercise is counted once, on entering Ended, and
        // not at each action played while it lasts.
        const Stage before = learner.model.stage;
        recent.push_back(learner.Act());
        // Has to come before Check, which clears the model's boxes.
        if (trace)
            qInfo("%d: %s", i,
                  qPrintable(recent.back() + " -> " + QtList(learner.model.boxes).join(" | ")));
        if (recent.size() > 25)
            recent.pop_front();
        // Posted events are handled before the comparison, so that a late change made by one of
        // them is seen by the next Check.
        if (i % 64 == 0)
            learner.Settle();
        QString problem = learner.Check();
        if (const QString inside = learner.Problem(); !inside.isEmpty())
            problem += (problem.isEmpty() ? "" : "\n  ") + inside;
        // A conversion error begins by quoting the typed text and so differs nearly each time;
        // these are counted under one name to keep the summary short.
        for (const QString &box : learner.lastBoxes)
            ++boxesSeen[box.startsWith("error: '") ? QStringLiteral("error: conversion") : box];
        if (!problem.isEmpty()) {
            QStringList lastActions(recent.begin(), recent.end());
            // The replay asks for just i actions, so it ends at the one that failed; the
            // placeholder %1 stands in the text twice for this.
            const QString report =
                QStringLiteral("action %1 of %2 went wrong:\n  %3\nlast actions:\n  %4\n"
                               "replay with QUIBORANT_LEARNER_SEED=%5 QUIBORANT_LEARNER_ACTIONS=%1")
                    .arg(i)
                    .arg(actions)
                    .arg(problem, lastActions.join(QStringLiteral("\n  ")))
                    .arg(seed);
            QFAIL(qPrintable(report));
        }
        // Done only after Check, which must first see that the window really was hidden.
        if (!learner.model.windowShown) {
            learner.Reshow();
            QVERIFY(learner.form->isActiveWindow());
        }
        if (learner.model.stage == Stage::Ended && before != Stage::Ended)
            ++exercisesEnded;
    }
    qInfo("learner: %d actions played, %d exercises ended, seed %llu", actions, exercisesEnded,
          static_cast<unsigned long long>(seed));
    QStringList seen;
    for (const auto &[box, count] : boxesSeen)
        seen << QStringLiteral("%1 x %2").arg(count).arg(box);
    qInfo("learner: boxes shown: %s", qPrintable(seen.join(QStringLiteral("; "))));
    // The random actions must end exercises often and reach every verdict, or they test little.
    QVERIFY2(exercisesEnded >= actions / 200, qPrintable(QString::number(exercisesEnded)));
    // Some boxes need a rare chain of actions, so their absence counts as a failure only in runs
    // of at least 50000.
    if (actions >= 50000) {
        using namespace learner;
        for (const QString &box :
             QtList({kRight, kWrong, kCannot, kIndeed, kCan, kNotEqual, kNotSimpler,
                     "error: conversion", kByZero, kFloatByZero, kInvalidFloat}))
            QVERIFY2(boxesSeen.count(box), qPrintable("never shown: " + box));
    }
}

QUIBORANT_TEST_MAIN(TestLearner)
#include "tst_learner.moc"
