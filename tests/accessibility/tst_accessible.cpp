// What the window tells assistive technology: every control's French name and description,
// the terms read with their drawn values, the window read as a window, a long box's text named.
#include "accessible.hpp"
#include "boxes.hpp"
#include "fakes.hpp"
#include "jouer.hpp"
#include "testmain.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Reads the name through the accessible interface rather than from the widget's own properties, so
// the tests compare what assistive technology would be given. An object without an interface ends
// the whole program in Accessible, not just the current test.
QString NameOf(QObject *object)
{
    return Accessible(object)->text(QAccessible::Name);
}

// 2/3 x 5/7, then 1/3 x 5/4.
std::unique_ptr<TFm> Form(RecordingDialogs &dialogs)
{
    // Each draw takes its numbers in the order den1, den2, num1, num2, with 2 added to a
    // denominator and 1 to a numerator. So 1, 5, 1, 4 gives 3, 7, 2, 5, that is 2/3 x 5/7, and 1,
    // 2, 0, 4 gives 3, 4, 1, 5, that is 1/3 x 5/4. Both meet the draw's constraints at once, so no
    // number is spent on drawing a term again.
    auto form =
        std::make_unique<TFm>(&dialogs, std::make_unique<quiborant::ScriptedRandom>(
                                            std::vector<std::uint32_t>{1, 5, 1, 4, 1, 2, 0, 4}));
    form->show();
    return form;
}

// Every control of the window: its object name, its accessible name and description.
struct Named
{
    const char *control;
    const char *name;
    // A row that leaves this out still checks it: the control's description must then be empty.
    const char *description = "";
};

const char *const kToDenominator = "Entrée passe au dénominateur";
const char *const kToCheck = "Entrée fait vérifier la réponse";
// Shared by the two radio buttons, whose names give only the answers; the description carries the
// question.
const char *const kChoice = "La fraction tapée pour le produit peut-elle être simplifiée ?";

// The names are those before any draw, so the four terms stand here without a value. Both table
// tests read these rows, and a new control with an object name needs one.
const Named kControls[] = {
    {"Label11", "Entraînez-vous à calculer des produits de fractions."},
    {"Label13", "Cliquez sur Nouveau Calcul pour commencer."},
    {"Button1", "Nouveau calcul", "Tire deux nouvelles fractions à multiplier"},
    {"Button2", "Quitter", "Ferme QUIBORANT"},
    {"Numer1", "Numérateur de la première fraction"},
    {"Denom1", "Dénominateur de la première fraction"},
    {"Numer2", "Numérateur de la deuxième fraction"},
    {"Denom2", "Dénominateur de la deuxième fraction"},
    {"Label1", "barre de fraction"},
    {"Label2", "barre de fraction"},
    {"Label3", "barre de fraction"},
    {"Label5", "barre de fraction"},
    {"sign1", "multiplié par"},
    {"Label6", "égale"},
    {"sign2", "égale"},
    {"Edit1", "Numérateur du produit", kToDenominator},
    {"Edit2", "Dénominateur du produit", kToCheck},
    {"Edit3", "Numérateur de la fraction simplifiée", kToDenominator},
    {"Edit4", "Dénominateur de la fraction simplifiée", kToCheck},
    {"valid", "Valider", "Vérifie la réponse tapée"},
    {"more", "Je peux proposer une forme simplifiée", kChoice},
    {"nomore", "Je ne peux pas proposer une forme simplifiée", kChoice},
    {"sos", "Calculette à multiplication"},
    {"Edit9", "Premier facteur", "Calculette à multiplication. Entrée passe au second facteur"},
    {"Label10", "multiplié par"},
    {"Edit10", "Second facteur", "Calculette à multiplication. Entrée calcule le produit"},
    {"Label12", "égale"},
    {"Edit11", "Produit", "Calculette à multiplication : le résultat"},
    {"Button3", "Exécuter", "Calcule le produit des deux facteurs"},
    {"GroupBox1", "Calculette à division"},
    {"Edit12", "Dividende", "Calculette à division. Entrée passe au diviseur"},
    {"Label15", "divisé par"},
    {"Edit13", "Diviseur", "Calculette à division. Entrée calcule le quotient"},
    {"Label14", "égale"},
    {"Edit14", "Quotient", "Calculette à division : le résultat"},
    {"Button4", "Exécuter", "Calcule le quotient du dividende par le diviseur"},
};

} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    void everyControlIsNamed_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // The object name doubles as the row's tag, so a failure tells which control is wrong.
        // Names and descriptions hold accented letters and are decoded as UTF-8; object names are
        // plain ASCII.
        for (const Named &control : kControls)
            QTest::newRow(control.control)
                << QString::fromLatin1(control.control) << QString::fromUtf8(control.name)
                << QString::fromUtf8(control.description);
    }

    void everyControlIsNamed()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        // Declared before the form, which is given its address, so that it is destroyed after the
        // form.
        RecordingDialogs dialogs;
        const auto form = Form(dialogs);
        auto *widget = form->findChild<QWidget *>(control);
        // A failed QVERIFY returns from the test, so a misspelt object name never reaches NameOf
        // as a null pointer.
        QVERIFY(widget);
        QCOMPARE(NameOf(widget), name);
        QCOMPARE(Accessible(widget)->text(QAccessible::Description), description);
    }

    // The table above holds every control of the window, so none is left unnamed.
    void everyControlIsListed()
    {
        RecordingDialogs dialogs;
        const auto form = Form(dialogs);
        QStringList controls;
        // The search goes through all descendants. Widgets without an object name, and Qt's
        // internal ones prefixed "qt_", are left out.
        for (const QWidget *widget : form->findChildren<QWidget *>())
            if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
                controls << widget->objectName();
        QStringList listed;
        for (const Named &control : kControls)
            listed << QString::fromLatin1(control.control);
        // The window's tree and the table list the controls in different orders. Sorting keeps
        // duplicates, so a control listed twice still fails.
        controls.sort();
        listed.sort();
        QCOMPARE(controls, listed);
        // A fixed total also catches a control removed from the window and the table together; it
        // changes with the table.
        QCOMPARE(listed.size(), 36);
    }

    // The window is not among its own descendants, so the table tests do not cover it.
    void windowReadsAsWindow()
    {
        RecordingDialogs dialogs;
        const auto form = Form(dialogs);
        QAccessibleInterface *window = Accessible(form.get());
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("QUIBORANT"));
    }

    // The four terms are read with the value drawn, and only the latest one.
    void termsAreReadWithTheirValues()
    {
        RecordingDialogs dialogs;
        const auto form = Form(dialogs);
        // Reads the four labels anew at each call, so the same lambda serves after both draws.
        const auto names = [&] {
            return QStringList{NameOf(form->Numer1), NameOf(form->Denom1), NameOf(form->Numer2),
                               NameOf(form->Denom2)};
        };
        form->Button1->click();
        QCOMPARE(names(), (QStringList{"Numérateur de la première fraction : 2",
                                       "Dénominateur de la première fraction : 3",
                                       "Numérateur de la deuxième fraction : 5",
                                       "Dénominateur de la deuxième fraction : 7"}));
        // 2 x 5 over 3 x 7 is 10/21, which has no simpler form, so "nomore" is the right choice
        // and the exercise is finished before the next draw.
        QTest::keyClicks(form->Edit1, QStringLiteral("10"));
        QTest::keyClicks(form->Edit2, QStringLiteral("21"));
        form->valid->click();
        form->nomore->click();
        form->Button1->click();
        // Whole names are compared, so a value left over from the first draw, as in " : 2 : 1",
        // would fail.
        QCOMPARE(names(), (QStringList{"Numérateur de la première fraction : 1",
                                       "Dénominateur de la première fraction : 3",
                                       "Numérateur de la deuxième fraction : 5",
                                       "Dénominateur de la deuxième fraction : 4"}));
        QCOMPARE(dialogs.Take(), (QStringList{"Bonne réponse !",
                                              "En effet, vous pouvez passer à un autre calcul."}));
    }

    // A text too tall for the box's label scrolls in a view of its own, which a screen reader
    // finds inside the box, named for what it holds, read only, reading the whole text.
    void longBoxTextIsNamed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << int(BoxKind::Message);
        QTest::newRow("error") << int(BoxKind::Error);
    }

    void longBoxTextIsNamed()
    {
        QFETCH(int, kind);
        QWidget window;
        window.show();
        // More lines than the screen is tall in pixels.
        const QString text =
            QStringLiteral("1\n").repeated(window.screen()->availableGeometry().height()) + "2";
        const std::unique_ptr<QMessageBox> box =
            MakeBox(&window, QStringLiteral("quiborant"), BoxKind(kind), text);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        auto *view = box->findChild<QPlainTextEdit *>();
        QVERIFY(view && view->isVisible());
        QAccessibleInterface *accessible = Accessible(view);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Texte du message"));
        QCOMPARE(accessible->text(QAccessible::Description), QString());
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().readOnly);
        QVERIFY(accessible->state().focusable);
        QAccessibleTextInterface *read = accessible->textInterface();
        QVERIFY(read);
        QCOMPARE(read->text(0, read->characterCount()), text);
        QCOMPARE(accessible->parent()->object(), box.get());
    }
};

// The test class is declared in a source file, so the moc output included after it supplies its
// meta-object code.
QUIBORANT_TEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
