// The window driven as a learner drives it: clicks, typing and keys, the boxes recorded.
#include "drive.hpp"
#include "fakes.hpp"
#include "jouer.hpp"
#include "palettes.hpp"
#include "placement.hpp"
#include "stages.hpp"
#include "testmain.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace {

// The controls a learner sees at a stage named as in the tables below.
QStringList StageNamed(const QString &stage)
{
    // "ended simplified" is not a stage of its own: it is Stage::Ended with the second argument of
    // ShownAt set to true. It is answered before the lookup, so the map below can stay a plain
    // pairing of one name with one stage.
    if (stage == "ended simplified")
        return ShownAt(Stage::Ended, true);
    const std::map<QString, Stage> stages = {{"start", Stage::Start},
                                             {"product", Stage::Product},
                                             {"choice", Stage::Choice},
                                             {"simplification", Stage::Simplification},
                                             {"ended", Stage::Ended}};
    // A misspelt stage name in a test table stops the program here with a message, before at()
    // would throw on the missing key.
    if (!stages.count(stage))
        qFatal("unknown stage");
    return ShownAt(stages.at(stage));
}

// One window with recorded boxes and an exercise drawn as 2/3 x 5/7 every time.
class Learner
{
public:
    // OpenWindow is handed the recorder while the window is being built, so dialogs must already
    // exist by then. That depends on the order in which the two members are declared, not on the
    // order written here.
    Learner() : form(OpenWindow(dialogs)) {}

    // Control defaults to QWidget, which suits clicks and key presses. Ask for a narrower type to
    // reach its own methods.
    template <typename Control = QWidget>
    Control *Find(const QString &name) const
    {
        // The search goes through nested children too, so it also finds a button inside a group
        // box. It matches name and type together: a control that exists under this name but with
        // another type is reported as absent.
        auto *control = form->findChild<Control *>(name);
        if (!control)
            qFatal("no control %s", qPrintable(name));
        return control;
    }

    void Click(const QString &name) { ClickAsALearner(Find(name)); }

    // Works on line edits alone: the name of a button or a label ends the program in Find. The new
    // text takes the place of the old one, so a test need not empty the field first.
    void Type(const QString &name, const QString &text)
    {
        ReplaceAsALearner(Find<QLineEdit>(name), text);
    }

    // Plays "Edit1 10" (type), "Edit2 " (empty a field), "enter Edit2", or a control to click.
    void Play(const QString &action)
    {
        // "enter Edit2" is tried first and cut after its six leading characters, leaving "Edit2".
        // The comparison is case sensitive, so "Edit2 5" does not match here and falls to the
        // typing branch.
        if (action.startsWith("enter ")) {
            // The key event goes straight to the named control, whether or not it has the focus.
            // Tests that care where the focus is send their keys to QApplication::focusWidget()
            // instead.
            QTest::keyClick(Find(action.mid(6)), Qt::Key_Return);
        } else if (action.startsWith("Edit")) {
            // For "Edit1 10" the space is at index 5: left(5) gives "Edit1" and mid(6) gives "10".
            // "Edit2 " gives an empty text in the same way. The space is required even then:
            // without it indexOf returns -1, and the whole action would serve as both name and
            // text.
            const qsizetype space = action.indexOf(' ');
            Type(action.left(space), action.mid(space + 1));
        } else {
            Click(action);
        }
    }

    // Returns the names sorted, so that a result can be compared directly with
    // Sorted(StageNamed(...)). The order in which the window creates its children plays no part in
    // the comparison.
    QStringList Shown() const
    {
        QStringList shown;
        for (QWidget *child : form->findChildren<QWidget *>()) {
            // isVisibleTo asks whether the child would show if the window did, so the answer
            // describes the stage and does not depend on the window being open. Unnamed children
            // and those whose names start with "qt_", which Qt uses for its internal parts, are
            // left out because the stage lists do not name them.
            if (!child->objectName().isEmpty() && child->isVisibleTo(form.get())
                && !child->objectName().startsWith("qt_"))
                shown << child->objectName();
        }
        shown.sort();
        return shown;
    }

    // Looks for a line edit first and takes a missing one as a sign to try a label. Find then ends
    // the program if there is no such label, so buttons and group boxes cannot be read through
    // this method.
    QString Text(const QString &name) const
    {
        if (auto *field = form->findChild<QLineEdit *>(name))
            return field->text();
        return Find<QLabel>(name)->text();
    }

    // Gives an empty name when no widget has the focus, so a comparison fails with a readable
    // message where a null pointer would crash the run.
    QString Focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Keep dialogs before form. Members are built in this order and destroyed in reverse, so the
    // recorder exists before the window receives it and outlives the window.
    RecordingDialogs dialogs;
    std::unique_ptr<TFm> form;
};

// Takes its list by value, so sorting leaves the caller's list as it was and a temporary can be
// passed in.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// The error box of a conversion: the field text between isolates.
QString NotAnInteger(const QString &typed)
{
    // U+2068 opens an isolate that takes its direction from its own first strong character, and
    // U+2069 closes it. Tests that compare with this helper therefore require the two invisible
    // marks as well as the visible words.
    return QStringLiteral("error: '") + QChar(0x2068) + typed + QChar(0x2069)
           + "' is not a valid integer value.";
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void placeWindow_data();
    void placeWindow();
    void windowOpensOnTheScreen();
    void windowShrinksOnASmallerScreen();
    void layout_data();
    void layout();
    void newExerciseShowsTheFractions();
    void newExerciseClearsThePreviousAnswer();
    void exercise_data();
    void exercise();
    void radioButtonStaysCheckedAfterAnError();
    void choiceClickedAgainAfterItsErrorDoesNothing_data();
    void choiceClickedAgainAfterItsErrorDoesNothing();
    void hiddenControlsAreNotActivated();
    void simplificationReadsDenominatorsLazily();
    void errorQuotesTheFieldTextInOrder_data();
    void errorQuotesTheFieldTextInOrder();
    void multiplication_data();
    void multiplication();
    void division_data();
    void division();
    void longResultsShowThatTheyGoOn_data();
    void longResultsShowThatTheyGoOn();
    void calculatorsAtAnyStage();
    void keyboardPlaysAWholeExercise();
    void enterNeverDoesMoreThanAClick_data();
    void enterNeverDoesMoreThanAClick();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void heldEnterPressesOnce();
    void enterSelectsTheNextFieldsText_data();
    void enterSelectsTheNextFieldsText();
    void fieldsTakeAsMuchAsThePage();
    void tabOrder();
    void focusedButtonStandsOut_data();
    void focusedButtonStandsOut();
    void windowFollowsThePalette_data();
    void windowFollowsThePalette();
    void quitEndsTheProgram_data();
    void quitEndsTheProgram();
};

void TestWindow::startState()
{
    Learner learner;
    QCOMPARE(learner.Shown(), Sorted(StageNamed("start")));
    for (const char *label : {"Numer1", "Denom1", "Numer2", "Denom2"})
        QCOMPARE(learner.Text(label), QString());
    QCOMPARE(learner.form->windowTitle(), QStringLiteral("QUIBORANT"));
    QCOMPARE(learner.Text("Label11"),
             QStringLiteral("Entraînez-vous à calculer des produits de fractions."));
    QCOMPARE(learner.Text("Label13"), QStringLiteral("Cliquez sur Nouveau Calcul pour commencer."));
    QCOMPARE(learner.form->Exercise().productStep, false);
    QVERIFY(learner.dialogs.shown.isEmpty());
}

void TestWindow::placeWindow_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    // The rows follow from the outer size: 583 x 345 plus a frame of 4, 30, 4 and 4 makes 591 x
    // 379. On 800 x 600 the left edge can be at most 800 - 591 = 209, and on 640 x 480 the corner
    // becomes 640 - 591 = 49 and 480 - 379 = 101.
    QTest::newRow("large screen: where designed")
        << QRect(0, 0, 1280, 1024) << QRect(243, 173, 583, 345);
    QTest::newRow("panel above, still room")
        << QRect(0, 40, 1280, 984) << QRect(243, 173, 583, 345);
    QTest::newRow("800 x 600: moved left") << QRect(0, 0, 800, 600) << QRect(209, 173, 583, 345);
    QTest::newRow("640 x 480: moved up and left")
        << QRect(0, 0, 640, 480) << QRect(49, 101, 583, 345);
    QTest::newRow("683 x 384, twice the scale: moved")
        << QRect(0, 0, 683, 384) << QRect(92, 5, 583, 345);
    // Here the free area starts at 300, to the right of the designed 243, so the window moves
    // right to that edge. Its outer right edge is then 300 + 591 = 891, still inside the area,
    // which ends at 1000.
    QTest::newRow("panel on the left") << QRect(300, 0, 700, 600) << QRect(300, 173, 583, 345);
    QTest::newRow("second screen to the right")
        << QRect(1280, 0, 1024, 768) << QRect(1280, 173, 583, 345);
    // Moving is not enough when the area is smaller than 591 x 379. The corner goes to 0, 0 and
    // the inner size becomes what the frame leaves: 480 - 8 = 472 wide and 320 - 34 = 286 high.
    QTest::newRow("480 x 320: moved, then shrunk")
        << QRect(0, 0, 480, 320) << QRect(0, 0, 472, 286);
}

void TestWindow::placeWindow()
{
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    // QMargins takes left, top, right and bottom, so the 30 is the top edge, where a title bar
    // would be.
    const QMargins frame(4, 30, 4, 4);
    const QRect result = PlaceWindow(QRect(243, 173, 583, 345), frame, available);
    QCOMPARE(result, placed);
    // The result mixes two measures: its corner is that of the frame, while its size is that of
    // the inside. The frame is added to the size alone to get the outer rectangle, which must lie
    // wholly in the free area.
    QVERIFY(available.contains(QRect(result.topLeft(), result.size().grownBy(frame))));
}

// Wherever the tests run (the default screen, 640 x 480), the whole window opens on it.
void TestWindow::windowOpensOnTheScreen()
{
    Learner learner;
    const QRect area = learner.form->screen()->availableGeometry();
    const QRect outer(learner.form->pos(),
                      learner.form->size().grownBy(ExpectedFrame(learner.form.get())));
    QVERIFY2(area.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(outer.x())
                                                  .arg(outer.y())
                                                  .arg(outer.width())
                                                  .arg(outer.height())));
    if (area.contains(QRect(243, 173, 600, 380)))
        QCOMPARE(learner.form->pos(), QPoint(243, 173));
    // As large as the room left by the frame the window was placed with, before it had its own.
    const QWidget unmapped;
    QCOMPARE(learner.form->size(),
             QSize(583, 345).boundedTo(area.size().shrunkBy(ExpectedFrame(&unmapped))));
}

// On a screen whose free area is smaller than the window and its frame (CTest gives a netbook's
// 1024 x 600 at twice the scale: 512 x 300), the window is shrunk to the room left, not only
// moved: its frame lies on the screen. Its controls keep their places, so it shows them from its
// corner, cut at its edge: all an exercise needs stays in reach of the mouse there, and the rest
// (the calculators, "Quitter") in reach of Tab (tabOrder).
void TestWindow::windowShrinksOnASmallerScreen()
{
    Learner learner;
    TFm *form = learner.form.get();
    const QRect area = form->screen()->availableGeometry();
    const QWidget unmapped;
    const QMargins assumed = ExpectedFrame(&unmapped);
    const QSize room = area.size().shrunkBy(assumed);
    if (room.width() >= 583 && room.height() >= 345)
        QSKIP("the screen holds the window whole: windowOpensOnTheScreen");
    const auto where = [&area](const QRect &frame) {
        return QStringLiteral("frame %1x%2 at %3,%4 on %5x%6 at %7,%8")
            .arg(frame.width())
            .arg(frame.height())
            .arg(frame.x())
            .arg(frame.y())
            .arg(area.width())
            .arg(area.height())
            .arg(area.x())
            .arg(area.y());
    };
    // The frame it was placed with, and the one the platform drew.
    const QRect placed(form->pos(), form->size().grownBy(assumed));
    QVERIFY2(area.contains(placed), qPrintable(where(placed)));
    QVERIFY2(area.contains(form->frameGeometry()), qPrintable(where(form->frameGeometry())));
    // No smaller than the room: every pixel cut hides part of a control.
    QCOMPARE(form->size(), QSize(583, 345).boundedTo(room));

    // A whole exercise by the mouse, every click inside the window.
    for (const char *action :
         {"Button1", "Edit1 20", "Edit2 42", "valid", "nomore", "Edit3 10", "Edit4 21", "valid",
          "Button1", "Edit1 10", "Edit2 21", "valid", "more"}) {
        const QString step = QString::fromLatin1(action);
        const QString name = step.section(' ', 0, 0);
        QWidget *control = learner.Find(name);
        // Where ClickAsALearner clicks.
        const QPoint at = qobject_cast<QRadioButton *>(control) ? QPoint(6, control->height() / 2)
                                                                : control->rect().center();
        QVERIFY2(form->rect().contains(control->mapTo(form, at)), qPrintable(name));
        learner.Click(name);
        if (step != name)
            learner.Type(name, step.section(' ', 1));
    }
    QCOMPARE(learner.dialogs.Take(),
             (QStringList{"Bonne réponse !", "Erreur, cette fraction peut être simplifiée",
                          "Bonne réponse !", "Bonne réponse !",
                          "Non, cette fraction ne peut pas être simplifiée. Passez à un autre "
                          "calcul."}));
    QCOMPARE(learner.Shown(), Sorted(StageNamed("ended")));
}

void TestWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("Button1") << "Button1"
                             << "Fm" << QRect(352, 16, 97, 25) << "Nouveau calcul";
    QTest::newRow("Button2") << "Button2"
                             << "Fm" << QRect(464, 16, 89, 25) << "Quitter";
    QTest::newRow("valid") << "valid"
                           << "Fm" << QRect(432, 120, 73, 25) << "Valider";
    QTest::newRow("Edit1") << "Edit1"
                           << "Fm" << QRect(149, 104, 41, 26) << "";
    QTest::newRow("Edit4") << "Edit4"
                           << "Fm" << QRect(221, 144, 41, 26) << "";
    QTest::newRow("Numer1") << "Numer1"
                            << "Fm" << QRect(32, 112, 41, 18) << "";
    QTest::newRow("Denom2") << "Denom2"
                            << "Fm" << QRect(88, 144, 41, 18) << "";
    QTest::newRow("sos") << "sos"
                         << "Fm" << QRect(8, 272, 273, 65) << "Calculette à multiplication";
    QTest::newRow("GroupBox1") << "GroupBox1"
                               << "Fm" << QRect(296, 272, 273, 65) << "Calculette à division";
    // A geometry is relative to the parent in the second column. Button3 belongs to "sos", whose
    // corner is at 8, 272, so on the window it sits at 208, 296.
    QTest::newRow("Button3") << "Button3"
                             << "sos" << QRect(200, 24, 57, 25) << "Exécuter";
    QTest::newRow("Button4") << "Button4"
                             << "GroupBox1" << QRect(200, 24, 57, 25) << "Exécuter";
    // Edit11 lies over the "sos" box but is a child of the window, so its numbers are window
    // coordinates. Its top, 296, is level with Button3, which stands 24 below the top of "sos" at
    // 272.
    QTest::newRow("Edit11 on the window") << "Edit11"
                                          << "Fm" << QRect(152, 296, 49, 26) << "";
    QTest::newRow("Edit14 on the window") << "Edit14"
                                          << "Fm" << QRect(440, 296, 49, 26) << "";
    QTest::newRow("more") << "more"
                          << "Fm" << QRect(152, 192, 305, 17)
                          << "Je peux proposer une forme simplifiée";
    QTest::newRow("nomore") << "nomore"
                            << "Fm" << QRect(152, 224, 297, 17)
                            << "Je ne peux pas proposer une forme simplifiée";
}

void TestWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    Learner learner;
    QWidget *control = learner.Find(name);
    // The parent is checked before the geometry because the same numbers mean another place on the
    // window under another parent.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    QString shown;
    // The caption is kept in a different property for each kind of control. QAbstractButton covers
    // push buttons and radio buttons alike, and whatever matches none of the three casts is read
    // as a label by Text.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        shown = button->text();
    else if (auto *box = qobject_cast<QGroupBox *>(control))
        shown = box->title();
    else if (auto *field = qobject_cast<QLineEdit *>(control))
        shown = field->text();
    else
        shown = learner.Text(name);
    QCOMPARE(shown, text);
    // Every control lies whole inside the window.
    QVERIFY(learner.form->rect().contains(
        control->mapTo(learner.form.get(), control->rect().bottomRight())));
}

void TestWindow::newExerciseShowsTheFractions()
{
    Learner learner;
    learner.Click("Button1");
    QCOMPARE(learner.Shown(), Sorted(StageNamed("product")));
    QCOMPARE(learner.Text("Numer1"), "2");
    QCOMPARE(learner.Text("Denom1"), "3");
    QCOMPARE(learner.Text("Numer2"), "5");
    QCOMPARE(learner.Text("Denom2"), "7");
    // The text is read through Qt's property system, so the check needs no knowledge of which
    // class sign1 is.
    QCOMPARE(learner.Find("sign1")->property("text").toString(), "x");
    QVERIFY(learner.form->Exercise().productStep);
    QCOMPARE(learner.Focused(), "Edit1");
    QVERIFY(learner.dialogs.shown.isEmpty());
}

void TestWindow::newExerciseClearsThePreviousAnswer()
{
    Learner learner;
    // 20/42 equals 2/3 x 5/7 but is not in lowest terms, so the script goes on to a simplified
    // answer, 10/21. That fills all four answer fields and uses a radio button before the last
    // click on Button1 starts again.
    for (const char *action : {"Button1", "Edit1 20", "Edit2 42", "valid", "nomore", "Edit3 10",
                               "Edit4 21", "valid", "Button1"})
        learner.Play(action);
    QCOMPARE(learner.Shown(), Sorted(StageNamed("product")));
    QCOMPARE(learner.Text("Edit1"), QString());
    QCOMPARE(learner.Text("Edit2"), QString());
    QVERIFY(!learner.Find<QRadioButton>("more")->isChecked());
    QVERIFY(!learner.Find<QRadioButton>("nomore")->isChecked());
    // Gone for good: Ctrl+Z brings no earlier answer back.
    for (const char *field : {"Edit1", "Edit2"}) {
        QTest::keyClick(learner.Find(field), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(learner.Text(field), QString());
    }
    // The second exercise plays through as the first did.
    for (const char *action : {"Edit1 10", "Edit2 21", "valid", "more"})
        learner.Play(action);
    // 10/21 has no common factor, so answering "more" ends the exercise at once, without the
    // simplified answer that the first exercise went through.
    QCOMPARE(learner.Shown(), Sorted(StageNamed("ended")));
}

namespace {

// The whole exercises the web page plays too, from one file.
QJsonObject ExerciseScripts()
{
    // Trouble with this file ends the whole program. QVERIFY is no use here: by default a failed
    // check leaves the function with a bare return, which a function returning an object does not
    // allow.
    QFile file(QFINDTESTDATA("scripts/exercises.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read scripts/exercises.json");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A document that failed to parse would turn into an empty object. Stopping here reports the
    // parser's own message in place of puzzling mismatches later.
    if (error.error != QJsonParseError::NoError)
        qFatal("scripts/exercises.json: %s", qPrintable(error.errorString()));
    return document.object();
}

QStringList Strings(const QJsonValue &array)
{
    // A value that is not an array, such as a key absent from a script, gives an empty list. A
    // script without "boxes" therefore expects that no box appears. Items that are not strings
    // become empty strings.
    QStringList strings;
    for (const QJsonValue &item : array.toArray())
        strings << item.toString();
    return strings;
}

} // namespace

void TestWindow::exercise_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QVariantMap>("texts");

    const QJsonObject scripts = ExerciseScripts();
    // The file's stages are the ones every other window test knows.
    const QJsonObject stages = scripts["stages"].toObject();
    // Six is the five stages of StageNamed plus "ended simplified". The loop below visits only the
    // names found in the file, so without this count a stage missing from the file would go
    // unnoticed. A name the file has in excess is caught too, as StageNamed ends the program on
    // it.
    QCOMPARE(stages.keys().size(), 6);
    for (const QString &stage : stages.keys())
        QCOMPARE(Strings(stages[stage]), Sorted(StageNamed(stage)));
    QStringList draw;
    for (const QJsonValue &number : scripts["draw"].toArray())
        draw << QString::number(number.toInt());
    // The draw is compared, not fed to the window: it is 1,5,1,4 written three times. Changing it
    // in the file fails here, before the scripts run against fractions they were not written for.
    // A value that is not a number would read as 0 and fail as well.
    QCOMPARE(draw.join(","), QStringLiteral("1,5,1,4,1,5,1,4,1,5,1,4"));

    for (const QJsonValue &value : scripts["scripts"].toArray()) {
        const QJsonObject script = value.toObject();
        // One row per script, named after it, so a new exercise is added in the file without
        // touching this code. The values must follow the order of the columns declared above.
        QTest::newRow(qPrintable(script["name"].toString()))
            << Strings(script["actions"]) << Strings(script["boxes"]) << script["stage"].toString()
            << script["texts"].toObject().toVariantMap();
    }
}

void TestWindow::exercise()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, boxes);
    QFETCH(QString, stage);
    QFETCH(QVariantMap, texts);
    Learner learner;
    // The whole script is played before anything is checked, and the recorder is not emptied on
    // the way. The boxes must therefore match in number and order from the first action to the
    // last.
    for (const QString &action : actions)
        learner.Play(action);
    // The scripts' boxes are shared with the page and written without the quote's isolates,
    // which the tables below check.
    QStringList shown = learner.dialogs.shown;
    for (QString &box : shown)
        box.remove(QChar(0x2068)).remove(QChar(0x2069));
    QCOMPARE(shown, boxes);
    // The keys are control names and the values their expected texts. Controls a script does not
    // list go unchecked here.
    for (auto text = texts.cbegin(); text != texts.cend(); ++text)
        QCOMPARE(learner.Text(text.key()), text.value().toString());
    QCOMPARE(learner.Shown(), Sorted(StageNamed(stage)));
    // productStep holds exactly while the product is awaited, so it must be false in each of the
    // other stages a script can end in.
    QCOMPARE(learner.form->Exercise().productStep, stage == "product");
    // The choice stage is excepted because a button may rightly stay checked there after an error,
    // as radioButtonStaysCheckedAfterAnError shows. Elsewhere a button left checked would already
    // look answered at the next choice.
    if (stage != "choice") {
        QVERIFY(!learner.Find<QRadioButton>("more")->isChecked());
        QVERIFY(!learner.Find<QRadioButton>("nomore")->isChecked());
    }
}

// An assistive technology may still offer a control that has just been hidden, and its press
// clicks the button whether it shows or not: a hidden control does nothing.
void TestWindow::hiddenControlsAreNotActivated()
{
    Learner learner;
    learner.Play("Button1");
    learner.Type("Edit1", "7");
    // Captures the learner by reference and reads the labels afresh on each call, so the same
    // lambda gives the state before and after a press.
    const auto drawn = [&learner] {
        return QStringList{learner.Text("Numer1"), learner.Text("Denom1"), learner.Text("Numer2"),
                           learner.Text("Denom2")};
    };
    const QStringList first = drawn();
    for (const char *name : {"Button1", "more", "nomore"}) {
        QWidget *control = learner.Find(name);
        QVERIFY(!control->isVisible());
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible && accessible->actionInterface());
        // Qt offers a push button's click under the press action and a radio button's under the
        // toggle action, so the name passed has to suit the control.
        const QString action = QString(name) == "Button1"
                                   ? QAccessibleActionInterface::pressAction()
                                   : QAccessibleActionInterface::toggleAction();
        accessible->actionInterface()->doAction(action);
        QVERIFY2(learner.dialogs.shown.isEmpty(), name);
        QCOMPARE(drawn(), first);
        // This is the check that tells a new exercise from none. The draw is the same each time,
        // so the labels would still read 2/3 and 5/7 after a redraw, whereas a new exercise would
        // have emptied Edit1.
        QCOMPARE(learner.Text("Edit1"), QStringLiteral("7"));
    }
    QCOMPARE(learner.Shown(), Sorted(StageNamed("product")));
}

void TestWindow::radioButtonStaysCheckedAfterAnError()
{
    Learner learner;
    // Edit2 becomes 0 after 10/21 has been accepted. The fields stay editable while the choice is
    // asked, and "more" works from what they hold at the click, not from the answer that was
    // checked.
    for (const char *action : {"Button1", "Edit1 10", "Edit2 21", "valid", "Edit2 0", "more"})
        learner.Play(action);
    // Take hands over the boxes recorded so far and leaves the recorder empty, so each later check
    // counts only what happened since.
    QCOMPARE(learner.dialogs.Take(), (QStringList{"Bonne réponse !", "error: Division by zero."}));
    auto *more = learner.Find<QRadioButton>("more");
    auto *nomore = learner.Find<QRadioButton>("nomore");
    QCOMPARE(learner.Shown(), Sorted(StageNamed("choice")));
    QVERIFY(more->isChecked());

    // Clicking the checked button again raises nothing.
    learner.Click("more");
    QVERIFY(learner.dialogs.shown.isEmpty());

    // The other button unchecks the first and runs its own handler.
    learner.Click("nomore");
    QCOMPARE(learner.dialogs.Take(), QStringList{"error: Division by zero."});
    QVERIFY(nomore->isChecked());
    QVERIFY(!more->isChecked());

    // 65536 is not zero: the whole value counts, not its low 16 bits.
    learner.Type("Edit2", "65536");
    // 3/65536 cannot be simplified, since 65536 is a power of two and 3 is odd. "more" is then the
    // wrong choice and ends the exercise with a message, whereas a denominator taken as zero would
    // have repeated the error and stayed at the choice.
    learner.Type("Edit1", "3");
    learner.Click("more");
    QCOMPARE(
        learner.dialogs.Take(),
        QStringList{"Non, cette fraction ne peut pas être simplifiée. Passez à un autre calcul."});
    QCOMPARE(learner.Shown(), Sorted(StageNamed("ended")));
    // Ending the exercise clears both buttons, unlike the error above, which left the clicked one
    // checked.
    QVERIFY(!more->isChecked() && !nomore->isChecked());
}

namespace {

// Everything a learner sees of the window: which controls show, every field's and label's text,
// the radio buttons' checks and where the focus is.
QStringList Seen(const Learner &learner)
{
    QStringList seen = learner.Shown();
    for (QWidget *child : learner.form->findChildren<QWidget *>()) {
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith("qt_"))
            continue;
        if (auto *radio = qobject_cast<QRadioButton *>(child))
            seen << name + (radio->isChecked() ? " checked" : " unchecked");
        else if (qobject_cast<QLineEdit *>(child) || qobject_cast<QLabel *>(child))
            seen << name + " = " + learner.Text(name);
    }
    seen << "focus on " + learner.Focused();
    return seen;
}

} // namespace

// A radio button runs its handler as it becomes checked, not at every click as a push button
// does: once the choice has ended in the error box, the same button clicked again, on its round
// or on its caption, shows no box and changes nothing.
void TestWindow::choiceClickedAgainAfterItsErrorDoesNothing_data()
{
    QTest::addColumn<QStringList>("retyped");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("onCaption");
    QTest::addColumn<QString>("error");
    const struct
    {
        const char *row;
        QStringList retyped;
        QString error;
    } errors[] = {
        {"a zero denominator", {"Edit2 0"}, "error: Division by zero."},
        {"unreadable fields", {"Edit1 a", "Edit2 b"}, NotAnInteger("b")},
    };
    for (const auto &error : errors)
        for (const char *radio : {"more", "nomore"})
            for (const bool onCaption : {false, true})
                QTest::addRow("%s, %s, on its %s", error.row, radio,
                              onCaption ? "caption" : "round")
                    << error.retyped << radio << onCaption << error.error;
}

void TestWindow::choiceClickedAgainAfterItsErrorDoesNothing()
{
    QFETCH(QStringList, retyped);
    QFETCH(QString, radio);
    QFETCH(bool, onCaption);
    QFETCH(QString, error);
    Learner learner;
    for (const char *action : {"Button1", "Edit1 10", "Edit2 21", "valid"})
        learner.Play(action);
    for (const QString &action : retyped)
        learner.Play(action);
    auto *button = learner.Find<QRadioButton>(radio);
    const QPoint at = onCaption ? button->rect().center() : QPoint(6, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(learner.dialogs.Take(), (QStringList{"Bonne réponse !", error}));
    QVERIFY(button->isChecked());
    const QStringList before = Seen(learner);

    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(learner.dialogs.shown, QStringList{});
    QCOMPARE(Seen(learner), before);
    QCOMPARE(learner.form->Exercise().productStep, false);
}

void TestWindow::simplificationReadsDenominatorsLazily()
{
    Learner learner;
    // "zz" goes into Edit2 after the choice has been made, so the check of the simplified answer
    // is the first to meet it. The numerators are equal, 20 against 20.
    for (const char *action : {"Button1", "Edit1 20", "Edit2 42", "valid", "more", "Edit2 zz",
                               "Edit3 20", "Edit4 42", "valid"})
        learner.Play(action);
    // Edit3 is not smaller than Edit1: the broken Edit2 is never read.
    QCOMPARE(learner.dialogs.Take(), (QStringList{"Bonne réponse !", "Ce n'est pas plus simple."}));
    // Now 10 is smaller than 20, so the check goes past the numerators and needs Edit2. It stops
    // on "zz", and the exercise waits at the same stage for another try.
    learner.Type("Edit3", "10");
    learner.Type("Edit4", "21");
    learner.Click("valid");
    QCOMPARE(learner.dialogs.Take(), QStringList{NotAnInteger("zz")});
    QCOMPARE(learner.Shown(), Sorted(StageNamed("simplification")));
}

// A field text in another writing direction, or holding direction marks, stays inside its
// quotes in the error box: the sentence around it reads left to right, in order.
void TestWindow::errorQuotesTheFieldTextInOrder_data()
{
    QTest::addColumn<QString>("typed");
    // U+202E, U+202B and U+200F are invisible direction marks. They are built from their codes
    // because, typed into the source, they would not be seen and could reorder the line in an
    // editor.
    QTest::newRow("right-to-left override") << QString(QChar(0x202E)) + "abc";
    QTest::newRow("right-to-left embedding") << QString(QChar(0x202B)) + "abc";
    QTest::newRow("Hebrew") << QStringLiteral("שלום");
    QTest::newRow("right-to-left mark") << QString(QChar(0x200F)) + "12";
    QTest::newRow("Arabic digits") << QStringLiteral("١٢");
    // U+2069 could close the isolate that the box opens around the quote, leaving the override
    // after it free to reverse the rest of the sentence.
    QTest::newRow("a stray pop of an isolate") << QString(QChar(0x2069)) + QChar(0x202E) + "x";
    // U+2067 opens a right-to-left isolate of its own. The closing mark that follows the quote
    // could be spent on it, leaving the outer isolate open over the end of the sentence.
    QTest::newRow("a right-to-left isolate left open") << QString(QChar(0x2067)) + "שלום 12";
    QTest::newRow("an isolate left open") << QString(QChar(0x2068)) + "שלום";
}

void TestWindow::errorQuotesTheFieldTextInOrder()
{
    QFETCH(QString, typed);
    Learner learner;
    // Pasted: a learner cannot type a direction mark.
    learner.Find<QLineEdit>("Edit9")->setText(typed);
    // Edit10 holds a valid number, so the one box expected can come only from the text in Edit9.
    learner.Type("Edit10", "2");
    learner.Click("Button3");
    const QStringList shown = learner.dialogs.Take();
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0].startsWith("error: "));
    // Drops the seven characters of "error: ", the recorder's label, leaving the sentence that the
    // real message box receives below.
    const QString error = shown[0].mid(7);
    // The exact sentence is required only when the typed text holds no isolate characters of its
    // own. For the other rows the order of drawing, measured below, is the test.
    if (!typed.contains(QChar(0x2069)) && !typed.contains(QChar(0x2067))
        && !typed.contains(QChar(0x2068)))
        QCOMPARE("error: " + error, NotAnInteger(typed));

    // The box the window makes of it, and where each character of the sentence after the field
    // text is drawn.
    const std::unique_ptr<QMessageBox> box =
        MakeBox(learner.form.get(), QStringLiteral("quiborant"), BoxKind::Error, error);
    // qt_msgbox_label is the object name QMessageBox gives to the label holding its text. The
    // label's text and font are used, so the layout below measures what the box would draw.
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    const QString text = label->text();
    QCOMPARE(text, error);
    QTextLayout layout(text, label->font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width far beyond the sentence keeps it on one line. If it wrapped, positions on a second
    // line would start again from the left and could not be compared.
    line.setLineWidth(100000);
    layout.endLayout();
    // Searching from the end finds the closing quote of the sentence even if the field text itself
    // holds a quote.
    const qsizetype tail = text.lastIndexOf(QStringLiteral("' is not"));
    QVERIFY(tail > 0);
    qreal previous = line.cursorToX(tail);
    QVERIFY2(previous > line.cursorToX(0), "the sentence starts after its end");
    // cursorToX gives the place of each character on the line. Strictly growing values mean the
    // end of the sentence runs left to right, and one reversed pair is enough to fail.
    for (qsizetype i = tail + 1; i < text.size(); ++i) {
        const qreal x = line.cursorToX(i);
        QVERIFY2(x > previous, qPrintable(QStringLiteral("character %1 is out of order").arg(i)));
        previous = x;
    }
}

void TestWindow::multiplication_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("6 x 7") << "6"
                           << "7"
                           << "42" << QStringList{};
    QTest::newRow("-3 x 4") << "-3"
                            << "4"
                            << "-12" << QStringList{};
    // 65536 x 65536 is 2 to the power 32, which 32-bit arithmetic would turn into 0. In the next
    // row the same arithmetic would give -2 for 2147483647 x 2. Both rows show that the product
    // needs a wider type than its factors.
    QTest::newRow("65536 x 65536 is exact") << "65536"
                                            << "65536"
                                            << "4294967296" << QStringList{};
    QTest::newRow("2147483647 x 2 is exact") << "2147483647"
                                             << "2"
                                             << "4294967294" << QStringList{};
    // An empty field is not an error: it empties the result and shows no box. The "abc" in the
    // second field would raise one if it were read.
    QTest::newRow("empty first field, second unread") << ""
                                                      << "abc"
                                                      << "" << QStringList{};
    QTest::newRow("empty second field") << "5"
                                        << ""
                                        << "" << QStringList{};
    // Blanks do not count as empty. They go through the conversion and fail, and like the other
    // failures in this table they leave the earlier result in place.
    QTest::newRow("blanks only") << "  "
                                 << "2"
                                 << "old" << QStringList{NotAnInteger("  ")};
    // The field is read whole, as typed, and keeps its text.
    QTest::newRow("text with a space named whole") << "42 a"
                                                   << "1"
                                                   << "old" << QStringList{NotAnInteger("42 a")};
    QTest::newRow("first field read first") << "a"
                                            << "b"
                                            << "old" << QStringList{NotAnInteger("a")};
    // 2147483648 is one more than the largest signed 32-bit integer, so the field is refused
    // though it holds nothing but digits.
    QTest::newRow("out of range") << "2"
                                  << "2147483648"
                                  << "old" << QStringList{NotAnInteger("2147483648")};
}

void TestWindow::multiplication()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, result);
    QFETCH(QStringList, boxes);
    Learner learner;
    for (const char *action : {"Edit9 1", "Edit10 1", "Button3"})
        learner.Play(action);
    // The marker tells three outcomes apart: a new number, an emptied field, and a field left
    // alone after an error. It is set after a real multiplication has written there, so the click
    // under test starts from a used field.
    learner.Find<QLineEdit>("Edit11")->setText("old");
    learner.Type("Edit9", a);
    learner.Type("Edit10", b);
    learner.Click("Button3");
    QCOMPARE(learner.Text("Edit11"), result);
    QCOMPARE(learner.Text("Edit9"), a);
    QCOMPARE(learner.dialogs.shown, boxes);
    // The calculator must not start or advance an exercise.
    QCOMPARE(learner.form->Exercise().productStep, false);
}

void TestWindow::division_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result"); // with "," standing for the user's separator
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("10 / 4") << "10"
                            << "4"
                            << "2,5" << QStringList{};
    // Quotients carry 15 significant digits: fifteen 3s here, and in the next row fourteen 6s and
    // a last digit rounded up to 7. Trailing zeros are dropped, so 8 / 2 reads "4".
    QTest::newRow("1 / 3") << "1"
                           << "3"
                           << "0,333333333333333" << QStringList{};
    QTest::newRow("2 / 3") << "2"
                           << "3"
                           << "0,666666666666667" << QStringList{};
    QTest::newRow("8 / 2") << "8"
                           << "2"
                           << "4" << QStringList{};
    QTest::newRow("0 / 5") << "0"
                           << "5"
                           << "0" << QStringList{};
    QTest::newRow("-7 / 2") << "-7"
                            << "2"
                            << "-3,5" << QStringList{};
    // The pair 1 / 100000 and 1 / 10000 marks the limit of plain notation: 0,0001 is still written
    // out, while the next power of ten down becomes 1E-5.
    QTest::newRow("1 / 100000") << "1"
                                << "100000"
                                << "1E-5" << QStringList{};
    QTest::newRow("1 / 10000") << "1"
                               << "10000"
                               << "0,0001" << QStringList{};
    QTest::newRow("empty dividend") << ""
                                    << "x"
                                    << "" << QStringList{};
    QTest::newRow("empty divisor") << "3"
                                   << ""
                                   << "" << QStringList{};
    // A zero divisor gives one message when the dividend is not zero and another for 0 / 0. In
    // both cases the field keeps its earlier text.
    QTest::newRow("5 / 0") << "5"
                           << "0"
                           << "old" << QStringList{"error: Floating point division by zero."};
    QTest::newRow("0 / 0") << "0"
                           << "0"
                           << "old" << QStringList{"error: Invalid floating point operation."};
    // The comma belongs to the results only. The operands are integers, so "2,5" is refused even
    // where the comma is the user's separator.
    QTest::newRow("decimal comma refused") << "2,5"
                                           << "1"
                                           << "old" << QStringList{NotAnInteger("2,5")};
}

void TestWindow::division()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, result);
    QFETCH(QStringList, boxes);
    // CTest runs the test under a French locale and under an English one, and says which
    // separator each must show; run by hand, it follows the user's locale.
    const QString separator =
        qEnvironmentVariable("QUIBORANT_EXPECTED_SEPARATOR", QLocale::system().decimalPoint());
    Learner learner;
    learner.Find<QLineEdit>("Edit14")->setText("old");
    learner.Type("Edit12", a);
    learner.Type("Edit13", b);
    learner.Click("Button4");
    QCOMPARE(learner.Text("Edit14"), QString(result).replace(",", separator));
    QCOMPARE(learner.dialogs.shown, boxes);
}

// A result too long for its field never reads as another number: the field shows it whole, or
// shows its start with an ellipsis, and the whole of it is in the tooltip and what a screen
// reader reads.
void TestWindow::longResultsShowThatTheyGoOn_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result"); // with "," standing for the user's separator
    QTest::addColumn<bool>("whole");
    QTest::newRow("6 x 7") << "6"
                           << "x"
                           << "7"
                           << "42" << true;
    QTest::newRow("999 x 999") << "999"
                               << "x"
                               << "999"
                               << "998001" << true;
    QTest::newRow("4000 x 4000") << "4000"
                                 << "x"
                                 << "4000"
                                 << "16000000" << false;
    QTest::newRow("100000 x 100000") << "100000"
                                     << "x"
                                     << "100000"
                                     << "10000000000" << false;
    // The factors are the two ends of the signed 32-bit range, and the product, -(2^62 - 2^31),
    // still fits in 64 bits. The expected digits are exact, so a detour through a double would
    // show.
    QTest::newRow("-2147483648 x 2147483647") << "-2147483648"
                                              << "x"
                                              << "2147483647"
                                              << "-4611686016279904256" << false;
    QTest::newRow("10 : 4") << "10"
                            << ":"
                            << "4"
                            << "2,5" << true;
    QTest::newRow("1 : 3") << "1"
                           << ":"
                           << "3"
                           << "0,333333333333333" << false;
    // To 15 significant digits the quotient is -4,65661287524580E-10, and dropping the final zero
    // gives the text expected here. Were its end cut without a sign, it would read as a number
    // near -4,6 and the exponent would be lost.
    QTest::newRow("-1 : 2147483647") << "-1"
                                     << ":"
                                     << "2147483647"
                                     << "-4,6566128752458E-10" << false;
}

void TestWindow::longResultsShowThatTheyGoOn()
{
    QFETCH(QString, a);
    QFETCH(QString, sign);
    QFETCH(QString, b);
    QFETCH(QString, result);
    QFETCH(bool, whole);
    Learner learner;
    // "x" selects the multiplication fields and button, and the other sign those of the division.
    // The checks that follow are the same for both result fields.
    const bool times = sign == "x";
    learner.Type(times ? "Edit9" : "Edit12", a);
    learner.Type(times ? "Edit10" : "Edit13", b);
    learner.Click(times ? "Button3" : "Button4");
    ResultField *field = times ? learner.form->Edit11 : learner.form->Edit14;
    result.replace(",", QLocale::system().decimalPoint());
    QCOMPARE(field->text(), result);
    QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value), result);

    // The result reads from its first character.
    QCOMPARE(field->cursorPosition(), 0);
    // The picture is taken with the cursor at the start, before the cursor is moved, and serves
    // twice: to judge whether the text fits and to look for the ellipsis.
    const QImage start = field->grab().toImage();
    // A text that fits does not move when the cursor goes to its end.
    field->setCursorPosition(int(result.size()));
    // A line edit scrolls to keep its cursor in view, so a text wider than the field looks
    // different once the cursor is at its end. This measures the fit from the pixels alone, which
    // makes it an independent check on IsCut below.
    const bool fits = field->grab().toImage() == start;
    field->setCursorPosition(0);
    QCOMPARE(fits, whole);
    QCOMPARE(field->IsCut(), !whole);
    QCOMPARE(field->toolTip(), whole ? QString() : result);
    // A long result may be drawn smaller than usual, but not below kSmallestPixelSize. One or two
    // characters, such as 42, must keep the full 13 pixels.
    QVERIFY(field->font().pixelSize() >= ResultField::kSmallestPixelSize);
    if (result.size() <= 2)
        QCOMPARE(field->font().pixelSize(), 13);
    if (!whole) {
        // The ellipsis is drawn where a plain field would show a cut character.
        QLineEdit plain(learner.form.get());
        // The plain field copies the geometry, font, read-only state, text and cursor, so that the
        // ellipsis is what is left to differ. It is a child of the window but lives in this block,
        // so it is destroyed first and takes itself off the window's list of children.
        plain.setGeometry(field->geometry());
        plain.setFont(field->font());
        plain.setReadOnly(true);
        plain.setText(result);
        plain.setCursorPosition(0);
        QVERIFY(plain.grab().toImage() != start);
    }
}

void TestWindow::calculatorsAtAnyStage()
{
    Learner learner;
    // Both calculators are used while the choice is still open. 4 x 5 and 9 / 3 must fill their
    // own result fields and leave the stage, the typed product and the exercise as they were.
    for (const char *action : {"Button1", "Edit1 20", "Edit2 42", "valid", "Edit9 4", "Edit10 5",
                               "Button3", "Edit12 9", "Edit13 3", "Button4"})
        learner.Play(action);
    QCOMPARE(learner.Text("Edit11"), "20");
    QCOMPARE(learner.Text("Edit14"), "3");
    QCOMPARE(learner.Shown(), Sorted(StageNamed("choice")));
    QCOMPARE(learner.Text("Edit1"), "20");
    QVERIFY(!learner.form->Exercise().productStep);
    // The recorder is not emptied in this test, so the one box from "valid" also proves that
    // neither calculation raised another.
    QCOMPARE(learner.dialogs.shown, QStringList{"Bonne réponse !"});
}

void TestWindow::keyboardPlaysAWholeExercise()
{
    Learner learner;
    learner.Click("Button1");
    QCOMPARE(learner.Focused(), "Edit1");
    // The focused widget is looked up again for each key, so the typing follows the focus wherever
    // the window moves it. A wrong move shows in the next check of Focused or lands the digits in
    // another field.
    QTest::keyClicks(QApplication::focusWidget(), "20");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(learner.Focused(), "Edit2");
    QTest::keyClicks(QApplication::focusWidget(), "42");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(learner.dialogs.Take(), QStringList{"Bonne réponse !"});
    QCOMPARE(learner.Focused(), "more");
    // Space selects the focused radio button as a click would. 20/42 can be simplified, so the
    // window moves on to Edit3 without a further key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(learner.Shown(), Sorted(StageNamed("simplification")));
    QCOMPARE(learner.Focused(), "Edit3");
    QTest::keyClicks(QApplication::focusWidget(), "10");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(learner.Focused(), "Edit4");
    QTest::keyClicks(QApplication::focusWidget(), "21");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(learner.dialogs.Take(), QStringList{"Bonne réponse !"});
    QCOMPARE(learner.Shown(), Sorted(StageNamed("ended simplified")));
    QCOMPARE(learner.Focused(), "Button1");
    // The end of the exercise puts the focus on Button1, so one key starts the next exercise and
    // the mouse is not needed again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(learner.Shown(), Sorted(StageNamed("product")));
    QCOMPARE(learner.Focused(), "Edit1");

    // The calculators: Enter in the first field moves on, in the second computes.
    learner.form->Edit9->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "6");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(learner.Focused(), "Edit10");
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(learner.Text("Edit11"), "42");
    // The focus stays for the next factor.
    QCOMPARE(learner.Focused(), "Edit10");
    learner.form->Edit12->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "10");
    // Enter in Edit12 must have moved the focus to Edit13 for the 0 to become the divisor.
    // Otherwise the text would be "100" in the first field, and the division by zero would not
    // occur.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "0");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(learner.dialogs.Take(), QStringList{"error: Floating point division by zero."});
}

// The product checked by Enter in Edit2, by a click on "Valider", or by Enter on "Valider",
// which then has the focus as it is hidden.
void TestWindow::enterNeverDoesMoreThanAClick_data()
{
    QTest::addColumn<QString>("check");
    QTest::newRow("Enter in Edit2") << "enter Edit2";
    QTest::newRow("Valider clicked") << "valid";
    // "focus valid" is not an action that Play knows: it would look for a control of that name and
    // end the program. The test handles this row itself.
    QTest::newRow("Enter on Valider") << "focus valid";
}

void TestWindow::enterNeverDoesMoreThanAClick()
{
    QFETCH(QString, check);
    Learner learner;
    // Before any exercise "Valider" is hidden: Enter in Edit2 does nothing.
    learner.Play("enter Edit2");
    learner.Play("enter Edit4");
    QVERIFY(learner.dialogs.shown.isEmpty());
    for (const char *action : {"Button1", "Edit1 20", "Edit2 42"})
        learner.Play(action);
    if (check == "focus valid") {
        // The button must hold the focus when it is pressed, since the answer hides it at once.
        // This row checks that the same key press is not then handled a second time elsewhere.
        learner.form->valid->setFocus();
        QTest::keyClick(learner.form->valid, Qt::Key_Return);
    } else {
        learner.Play(check);
    }
    // The comparison covers the whole list, so a second box from the same key press would fail
    // here.
    QCOMPARE(learner.dialogs.Take(), QStringList{"Bonne réponse !"});
    // While the choice is asked "Valider" is hidden again: Enter back in Edit2 does nothing.
    QVERIFY(!learner.form->valid->isVisible());
    // The answer moved the focus away, so it is put back by hand. The last check then shows that
    // Enter neither answered anything nor moved the focus on.
    learner.form->Edit2->setFocus();
    learner.Play("enter Edit2");
    QVERIFY(learner.dialogs.shown.isEmpty());
    QCOMPARE(learner.Shown(), Sorted(StageNamed("choice")));
    QCOMPARE(learner.Focused(), "Edit2");
}

// Enter presses the focused button as Space does, as it would in a dialog.
void TestWindow::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The rows are kept in a local table because each is used twice below, once for Return and
    // once for the keypad's Enter. Qt reports these as different keys, and the second comes with
    // the keypad modifier.
    const struct
    {
        const char *row;
        QStringList actions;
        const char *button;
    } presses[] = {
        {"Nouveau calcul", {}, "Button1"},
        // Shown again by the flow, which must know it is there.
        {"Nouveau calcul, once an exercise has ended",
         {"Button1", "Edit1 10", "Edit2 21", "valid", "nomore"},
         "Button1"},
        {"Nouveau calcul, once a simplified answer has ended the exercise",
         {"Button1", "Edit1 20", "Edit2 42", "valid", "more", "Edit3 10", "Edit4 21", "valid"},
         "Button1"},
        {"Valider", {"Button1", "Edit1 10", "Edit2 21"}, "valid"},
        {"Exécuter, multiplication", {"Edit9 6", "Edit10 7"}, "Button3"},
        {"Exécuter, division", {"Edit12 8", "Edit13 2"}, "Button4"},
        {"Quitter", {}, "Button2"},
    };
    for (const auto &press : presses) {
        // The key and the modifier travel as int to match their columns, and the test converts
        // them back to Qt's types.
        QTest::addRow("%s, Enter", press.row)
            << press.actions << press.button << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("%s, keypad Enter", press.row)
            << press.actions << press.button << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
}

void TestWindow::enterPressesTheFocusedButton()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Learner learner;
    for (const QString &action : actions)
        learner.Play(action);
    auto *pushButton = learner.Find<QPushButton>(button);
    pushButton->setFocus();
    // The spy is set up after the answers have been played, so clicks made on the way to the stage
    // are not counted. A count of 2 would mean the key was handled both by the button and by the
    // window.
    QSignalSpy clicked(pushButton, &QPushButton::clicked);
    // The key goes to the widget with the focus and not to the button directly, so a button that
    // could not take the focus would fail the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked.count(), 1);
    // What the press did, as the learner sees it.
    if (button == "Button1")
        QCOMPARE(learner.Shown(), Sorted(StageNamed("product")));
    else if (button == "valid")
        QCOMPARE(learner.dialogs.Take(), QStringList{"Bonne réponse !"});
    else if (button == "Button3")
        QCOMPARE(learner.Text("Edit11"), "42");
    else if (button == "Button4")
        QCOMPARE(learner.Text("Edit14"), "4");
    else
        QVERIFY(!learner.form->isVisible());
}

// Held down, Enter presses once, as Space does.
void TestWindow::heldEnterPressesOnce()
{
    Learner learner;
    auto *button = learner.Find<QPushButton>("Button1");
    button->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);
    // The events are made by hand because keyClick would add a release after the press. The second
    // one is marked as an automatic repeat, which is how a held key arrives. sendEvent does not
    // take ownership, so both may live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QApplication::sendEvent(button, &press);
    // The first press has already hidden the button, yet the repeat is still delivered to it, as
    // it is addressed directly. It must not click again.
    QApplication::sendEvent(button, &repeat);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(learner.Shown(), Sorted(StageNamed("product")));
}

// Enter moves on to the next field as Tab does, its text selected, so that what is typed next
// replaces what an earlier answer left there.
void TestWindow::enterSelectsTheNextFieldsText_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("result"); // with "," standing for the user's separator
    // The first answer typed is 1/42, which is wrong for the product, and the second is 10/21,
    // which is right: hence the two boxes in this order.
    QTest::newRow("product") << QStringList{"Button1"} << "Edit1"
                             << "Edit2" << QStringList{"Non, calcul à revoir.", "Bonne réponse !"}
                             << "";
    // 1/42 has a smaller numerator than 20/42, so it passes as simpler and fails on equality.
    // 10/21 then passes both.
    QTest::newRow("simplified answer")
        << QStringList{"Button1", "Edit1 20", "Edit2 42", "valid", "more"} << "Edit3"
        << "Edit4" << QStringList{"Les fractions ne sont pas égales.", "Bonne réponse !"} << "";
    // The calculators raise no box, so their last result is checked instead: 10 x 21 = 210 here,
    // and 10 / 21 in the next row.
    QTest::newRow("multiplication") << QStringList{} << "Edit9"
                                    << "Edit10" << QStringList{} << "210";
    QTest::newRow("division") << QStringList{} << "Edit12"
                              << "Edit13" << QStringList{} << "0,476190476190476";
}

void TestWindow::enterSelectsTheNextFieldsText()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, first);
    QFETCH(QString, next);
    QFETCH(QStringList, boxes);
    QFETCH(QString, result);
    Learner learner;
    for (const QString &action : actions)
        learner.Play(action);
    // Drops the box shown when 20/42 was accepted during the preparation, so that the final
    // comparison holds the two answers under test and nothing else.
    learner.dialogs.Take();
    // 1/42, then 10/21: the second answer's terms typed over the first's.
    for (const auto &[numerator, denominator] : {std::pair{"1", "42"}, std::pair{"10", "21"}}) {
        learner.Click(first);
        // The test selects the text of the first field itself. It does nothing of the kind for the
        // next field, whose selection must come from Enter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), numerator);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(learner.Focused(), next);
        QTest::keyClicks(QApplication::focusWidget(), denominator);
        // In the second round the field still holds "42". Typed over a selection, "21" replaces
        // it; with the cursor merely placed at the end, the field would read "4221".
        QCOMPARE(learner.Text(next), QString(denominator));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QCOMPARE(learner.dialogs.shown, boxes);
    if (!result.isEmpty()) {
        const QString separator =
            qEnvironmentVariable("QUIBORANT_EXPECTED_SEPARATOR", QLocale::system().decimalPoint());
        QCOMPARE(learner.Text(first == "Edit9" ? "Edit11" : "Edit14"),
                 result.replace(",", separator));
    }
}

// Every field takes 32,767 characters, as many as the page's, and no more: a longer paste is cut
// there.
void TestWindow::fieldsTakeAsMuchAsThePage()
{
    Learner learner;
    // The exercise is taken as far as the simplified answer so that Edit3 and Edit4 can be clicked
    // along with the fields of the first answer.
    for (const char *action : {"Button1", "Edit1 20", "Edit2 42", "valid", "more"})
        learner.Play(action);
    // 32,800 characters are 33 more than a field takes. The size check below thus proves both
    // sides of the limit: a lower one would give a shorter text, a higher one a longer text.
    QApplication::clipboard()->setText(QString(32800, '7'));
    for (const char *name :
         {"Edit1", "Edit2", "Edit3", "Edit4", "Edit9", "Edit10", "Edit12", "Edit13"}) {
        learner.Click(name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(learner.Text(name).size(), 32767);
    }
    // The results, which only the window writes, hold as much.
    for (const char *name : {"Edit11", "Edit14"})
        QCOMPARE(learner.Find<QLineEdit>(name)->maxLength(), 32767);
}

void TestWindow::tabOrder()
{
    Learner learner;
    // Starting from a known button makes the list independent of where the focus was when the
    // window opened. The eighth Tab comes back to this button, so the list is the full circle,
    // with no stop left out.
    learner.form->Button1->setFocus();
    QStringList order;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << learner.Focused();
    }
    // The result fields are not tab stops; hidden controls are skipped.
    QCOMPARE(order, (QStringList{"Edit9", "Edit10", "Button4", "Edit12", "Edit13", "Button3",
                                 "Button2", "Button1"}));
    QVERIFY(learner.Find<QLineEdit>("Edit11")->isReadOnly());
    QVERIFY(learner.Find<QLineEdit>("Edit14")->isReadOnly());
}

namespace {

// WCAG 2's relative luminance and contrast ratio.
double Luminance(QRgb pixel)
{
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel))
           + 0.0722 * linear(qBlue(pixel));
}

double Contrast(QRgb a, QRgb b)
{
    const double first = Luminance(a), second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QImage Grab(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The application's palette, as a platform theme sets it, for as long as this lives.
class ApplicationPalette
{
public:
    explicit ApplicationPalette(const QPalette &palette) : m_saved(QApplication::palette())
    {
        Set(palette);
    }
    ~ApplicationPalette() { Set(m_saved); }
    ApplicationPalette(const ApplicationPalette &) = delete;
    ApplicationPalette &operator=(const ApplicationPalette &) = delete;

private:
    // Windows take a new palette from an event Qt posts them.
    static void Set(const QPalette &palette)
    {
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    }

    QPalette m_saved;
};

// Qt's light palette, and the themes' palettes.
QList<std::pair<const char *, QPalette>> Palettes()
{
    return {{"default", QApplication::palette()},
            {"dark", DarkPalette()},
            {"Breeze Dark", BreezeDarkPalette()},
            {"high contrast", HighContrastPalette()}};
}

// The thinnest a focus indicator is on any side of a control, in pixels that changed 3:1 or
// more between the two pictures, the corners' rounding aside; and the most any pixel changed.
struct Indicator
{
    int thinnest = 0;
    double most = 1;
};

Indicator IndicatorBetween(const QImage &unfocused, const QImage &focused)
{
    const int width = focused.width(), height = focused.height();
    const int corner = qRound(4 * focused.devicePixelRatio());
    const auto changed = [&](int x, int y) {
        return Contrast(unfocused.pixel(x, y), focused.pixel(x, y)) >= 3;
    };
    Indicator indicator;
    indicator.thinnest = std::max(width, height);
    for (int x = corner; x < width - corner; ++x) {
        int top = 0, bottom = 0;
        for (int y = 0; y < height; ++y)
            (y < height / 2 ? top : bottom) += changed(x, y);
        indicator.thinnest = std::min({indicator.thinnest, top, bottom});
    }
    for (int y = corner; y < height - corner; ++y) {
        int left = 0, right = 0;
        for (int x = 0; x < width; ++x)
            (x < width / 2 ? left : right) += changed(x, y);
        indicator.thinnest = std::min({indicator.thinnest, left, right});
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indicator.most =
                std::max(indicator.most, Contrast(unfocused.pixel(x, y), focused.pixel(x, y)));
    return indicator;
}

// How far a pixel lies from the paper towards the ink, 0 to 1, as a line's or a glyph's edge is
// blended; -1 when it is no blend of the two.
double Inked(QRgb pixel, const QColor &paper, const QColor &ink)
{
    const QColor colour(pixel);
    const double red = ink.redF() - paper.redF(), green = ink.greenF() - paper.greenF(),
                 blue = ink.blueF() - paper.blueF();
    const double along = std::clamp(((colour.redF() - paper.redF()) * red
                                     + (colour.greenF() - paper.greenF()) * green
                                     + (colour.blueF() - paper.blueF()) * blue)
                                        / (red * red + green * green + blue * blue),
                                    0.0, 1.0);
    const double away = std::hypot(colour.redF() - (paper.redF() + along * red),
                                   colour.greenF() - (paper.greenF() + along * green),
                                   colour.blueF() - (paper.blueF() + along * blue));
    return away <= 0.04 ? along : -1;
}

// Every pixel of the area drawn in the ink on the paper, some of them more ink than paper;
// otherwise the first pixel that is not, or that none is.
QString DrawnIn(const QImage &image, const QRegion &area, const QColor &ink, const QColor &paper)
{
    double most = 0;
    for (const QRect &rect : area) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const double inked = Inked(image.pixel(x, y), paper, ink);
                if (inked < 0)
                    return QStringLiteral("%1 at %2,%3, not %4 on %5")
                        .arg(QColor(image.pixel(x, y)).name())
                        .arg(x)
                        .arg(y)
                        .arg(ink.name(), paper.name());
                most = std::max(most, inked);
            }
        }
    }
    return most >= 0.5 ? QString() : QStringLiteral("nothing drawn in %1").arg(ink.name());
}

// The first pixel that the light palette drew nearly as light as its backgrounds (not a glyph's
// edge) and that is not dark, or none.
QString LightLeft(const QImage &light, const QImage &themed)
{
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x)
            if (Luminance(light.pixel(x, y)) >= 0.7 && Luminance(themed.pixel(x, y)) >= 0.25)
                return QStringLiteral("%1 at %2,%3 where the light palette drew %4")
                    .arg(QColor(themed.pixel(x, y)).name())
                    .arg(x)
                    .arg(y)
                    .arg(QColor(light.pixel(x, y)).name());
    return {};
}

} // namespace

// A focused button is ringed as plainly as a focused field is framed, under any palette: on
// every side, two pixels or more change 3:1 or more from the button without the focus, whether
// the learner tabbed there, the flow put the focus there, or a box opened with it.
void TestWindow::focusedButtonStandsOut_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("focusedBy");
    // A highlight close to a light button's colour: the ring is a darker one.
    QPalette pale = QApplication::palette();
    pale.setColor(QPalette::Highlight, QColor(0x9f, 0xc9, 0xee));
    auto palettes = Palettes();
    palettes.append({"pale highlight", pale});
    const QStringList exercise{"Button1"};
    const QStringList ended{"Button1", "Edit1 10", "Edit2 21", "valid", "nomore"};
    for (const auto &[name, palette] : std::as_const(palettes)) {
        const auto row = [&, name = name, palette = palette](const char *what,
                                                             const QStringList &actions,
                                                             const char *button, const char *by) {
            QTest::addRow("%s: %s", name, what) << palette << actions << button << by;
        };
        row("Nouveau calcul, by Tab", {}, "Button1", "Tab");
        row("Quitter, by Tab", {}, "Button2", "Tab");
        row("Valider, by Tab", exercise, "valid", "Tab");
        row("Exécuter, by Tab", {}, "Button3", "Tab");
        row("Exécuter of the division, by Tab", {}, "Button4", "Tab");
        row("Nouveau calcul, where an ended exercise puts the focus", ended, "Button1", "flow");
        row("OK of a box", exercise, "OK", "box");
    }
}

void TestWindow::focusedButtonStandsOut()
{
    QFETCH(QPalette, palette);
    QFETCH(QStringList, actions);
    QFETCH(QString, button);
    QFETCH(QString, focusedBy);
    Learner learner;
    for (const QString &action : actions)
        learner.Play(action);
    learner.dialogs.Take();
    const ApplicationPalette theme(palette);
    QImage unfocused, focused;
    if (focusedBy == "box") {
        const std::unique_ptr<QMessageBox> box = MakeBox(
            learner.form.get(), QStringLiteral("quiborant"), BoxKind::Message, "Bonne réponse !");
        box->show();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        QTRY_VERIFY(ok->hasFocus());
        focused = Grab(ok);
        ok->clearFocus();
        unfocused = Grab(ok);
    } else if (focusedBy == "flow") {
        QCOMPARE(learner.Focused(), button);
        focused = Grab(learner.Find(button));
        learner.form->Edit9->setFocus();
        unfocused = Grab(learner.Find(button));
    } else {
        QWidget *control = learner.Find(button);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!control->hasFocus());
        unfocused = Grab(control);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(learner.Focused(), button);
        focused = Grab(control);
    }
    const Indicator indicator = IndicatorBetween(unfocused, focused);
    QVERIFY2(indicator.thinnest >= qRound(2 * focused.devicePixelRatio()),
             qPrintable(QStringLiteral("%1 px changed 3:1 on the thinnest side; the most changed "
                                       "pixel %2:1")
                            .arg(indicator.thinnest)
                            .arg(indicator.most, 0, 'f', 2)));
}

// Under a dark or a high-contrast palette from the platform, the window and its boxes are drawn
// in the palette's colours: the fraction bars and the box's text in the window's text colour on
// its background, the typed digits in the fields' text colour on their base, and nothing left
// light where the light palette drew light.
void TestWindow::windowFollowsThePalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    for (const auto &[name, palette] : Palettes())
        QTest::newRow(name) << palette << (name != QLatin1String("default"));
}

void TestWindow::windowFollowsThePalette()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    Learner learner;
    for (const char *action :
         {"Button1", "Edit1 20", "Edit2 42", "valid", "more", "Edit3 10", "Edit4 21"})
        learner.Play(action);
    learner.dialogs.Take();
    TFm *form = learner.form.get();
    const QImage lightWindow = Grab(form);
    QImage window;
    {
        const ApplicationPalette theme(palette);
        window = Grab(form);
    }
    for (const char *bar : {"Label1", "Label2", "Label3", "Label5"}) {
        // Where a field lies over the bar's label, the field shows.
        QRegion area(learner.Find(bar)->geometry());
        for (const char *field : {"Edit1", "Edit2", "Edit3", "Edit4"})
            area -= learner.Find(field)->geometry();
        const QString wrong = DrawnIn(window, area, palette.color(QPalette::WindowText),
                                      palette.color(QPalette::Window));
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(bar) + ": " + wrong));
    }
    for (const char *field : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
        const QRect inside = learner.Find(field)->geometry().adjusted(3, 3, -3, -3);
        const QString wrong =
            DrawnIn(window, inside, palette.color(QPalette::Text), palette.color(QPalette::Base));
        QVERIFY2(wrong.isEmpty(), qPrintable(QString::fromLatin1(field) + ": " + wrong));
    }
    if (dark) {
        const QString left = LightLeft(lightWindow, window);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    const std::unique_ptr<QMessageBox> box =
        MakeBox(form, QStringLiteral("quiborant"), BoxKind::Message, "Bonne réponse !");
    box->show();
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    const QImage lightBox = Grab(box.get());
    QImage shownBox;
    {
        const ApplicationPalette theme(palette);
        shownBox = Grab(box.get());
    }
    const QWidget *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QString wrong = DrawnIn(shownBox, text->geometry(), palette.color(QPalette::WindowText),
                                  palette.color(QPalette::Window));
    QVERIFY2(wrong.isEmpty(), qPrintable("the box's text: " + wrong));
    if (dark) {
        const QString left = LightLeft(lightBox, shownBox);
        QVERIFY2(left.isEmpty(), qPrintable("the box: " + left));
    }
}

void TestWindow::quitEndsTheProgram_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::newRow("at start") << QStringList{};
    QTest::newRow("product awaited") << QStringList{"Button1", "Edit1 3"};
    QTest::newRow("choice") << QStringList{"Button1", "Edit1 10", "Edit2 21", "valid"};
    QTest::newRow("simplification")
        << QStringList{"Button1", "Edit1 20", "Edit2 42", "valid", "more"};
}

void TestWindow::quitEndsTheProgram()
{
    QFETCH(QStringList, actions);
    Learner learner;
    for (const QString &action : actions)
        learner.Play(action);
    // Drops the boxes from the preparation, so that the last check proves that quitting itself
    // asks and announces nothing.
    learner.dialogs.Take();
    // As the program does: the event loop runs until "Quitter" closes the last window.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // The click is queued before exec() because that call does not return until the program quits.
    // A delay of 0 means it is delivered once the loop is running, where closing the window can
    // end it.
    QTimer::singleShot(0, learner.form.get(), [&learner] { learner.Click("Button2"); });
    // If "Quitter" fails to end the loop, this timer does so after five seconds with code 1. The
    // test then fails on the exit code instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    const int exitCode = QApplication::exec();
    // The setting belongs to the whole application and is put back before the checks: a failed
    // check returns at once and would leave it on for the tests that follow.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(exitCode, 0);
    QVERIFY(!learner.form->isVisible());
    QVERIFY(learner.dialogs.shown.isEmpty());
}

// The moc output is included after this line because the class with Q_OBJECT is defined in this
// source file and not in a header. The generated code needs the full class definition above it.
QUIBORANT_TEST_MAIN(TestWindow)
#include "tst_window.moc"
