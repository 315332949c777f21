// The application title, the error box's text, the guard around handlers, and the real boxes.
#include "errors.hpp"
#include "fakes.hpp"
#include "shell.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// What a message box showed, copied out while it was open, because the box is already closed when
// the tests compare. The defaults describe a box that was never seen: empty texts, no icon, not
// modal.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
    // Centre of the box minus centre of the screen's available area, in pixels, so (0, 0) means
    // exactly centred.
    QPoint centreOffset;
};

// Waits for the modal box on a timer, notes what it shows, then closes it with the key given.
void CloseNextBox(SeenBox &seen, int key)
{
    // Call this before opening the box: opening it blocks the test, and the timer fires from the
    // event loop running meanwhile. The lambda holds seen by reference, so seen must outlive the
    // box; key is copied.
    QTimer::singleShot(0, qApp, [&seen, key] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text();
        seen.modal = box->isModal();
        seen.centreOffset = box->geometry().center() - box->screen()->availableGeometry().center();
        // The key comes last because it closes the box; everything above has to be read first.
        QTest::keyClick(box, static_cast<Qt::Key>(key));
    });
}

} // namespace

// Qt Test runs the private slots in the order declared here, and calls a slot ending in _data
// first to fill the rows its namesake then runs through, one at a time.
class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void errorBoxText_data();
    void errorBoxText();
    void guardReportsEveryError_data();
    void guardReportsEveryError();
    void guardKeepsWhatTheHandlerChanged();
    void readIntReadsTheWholeField();
    void messageBox_data();
    void messageBox();
    void errorBox();
};

void TestShell::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/quiborant"
                           << "quiborant";
    // Folder and extension go, the first letter stays as it is and the rest turns to lower case:
    // QUIBORANT.EXE gives Quiborant.
    QTest::newRow("upper case with extension") << "C:/Jeux/QUIBORANT.EXE"
                                               << "Quiborant";
    QTest::newRow("cut at the first dot") << "/opt/Quib.Orant.bin"
                                          << "Quib";
    QTest::newRow("one letter") << "/bin/Q"
                                << "Q";
    // The first dot is also the first character of the name, so nothing is left before it.
    QTest::newRow("hidden file, all extension") << "/opt/.quiborant"
                                                << "";
}

void TestShell::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
}

void TestShell::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // A full stop is added only after a letter or a digit; the rows ending in a dot, an apostrophe
    // or an exclamation mark come back unchanged.
    QTest::newRow("ends in a letter") << "Division by zero"
                                      << "Division by zero.";
    QTest::newRow("ends in a dot") << "Done."
                                   << "Done.";
    QTest::newRow("ends in an apostrophe") << "'x'"
                                           << "'x'";
    QTest::newRow("ends in a digit") << "Error 7"
                                     << "Error 7.";
    QTest::newRow("ends in !") << "Oops!"
                               << "Oops!";
    // With no last character to look at, the text stays empty and gains no full stop.
    QTest::newRow("empty") << ""
                           << "";
}

void TestShell::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

// Each row carries a handler that throws. The lambdas are wrapped in std::function because the
// type streamed into a row must match the column's type exactly. The row with the NUL passes
// length 4, since a plain literal would end at the NUL and leave only "1".
void TestShell::guardReportsEveryError_data()
{
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("shown");
    QTest::newRow("conversion") << std::function<void()>([] { throw EConvertError(""); })
                                << "error: '' is not a valid integer value.";
    // A pasted text can hold a NUL: the box names the whole text, not what comes before it.
    QTest::newRow("conversion of a text holding a NUL")
        << std::function<void()>([] { throw EConvertError(std::string("1\0 2", 4)); })
        << "error: '" + QString::fromUtf8("1\0 2", 4) + "' is not a valid integer value.";
    QTest::newRow("division by zero")
        << std::function<void()>([] { throw EDivByZero(); }) << "error: Division by zero.";
    QTest::newRow("other standard error")
        << std::function<void()>([] { throw std::length_error("too long"); }) << "error: too long.";
    // An int has no what() to quote, so a fixed text stands in for the message.
    QTest::newRow("not a standard error")
        << std::function<void()>([] { throw 42; }) << "error: Unknown error.";
}

void TestShell::guardReportsEveryError()
{
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, shown);
    RecordingDialogs dialogs;
    Guarded(dialogs, handler);
    // Comparing the whole list also checks that the error is reported exactly once. The "error: "
    // prefix is not part of a real box's text, as errorBox() shows.
    QCOMPARE(dialogs.shown, QStringList{shown});
}

// The guard does not undo anything: what the handler did before throwing stays, and the rest of it
// is skipped.
void TestShell::guardKeepsWhatTheHandlerChanged()
{
    RecordingDialogs dialogs;
    int steps = 0;
    Guarded(dialogs, [&] {
        ++steps;
        throw EDivByZero();
        ++steps; // never reached
    });
    QCOMPARE(steps, 1);
    QCOMPARE(dialogs.shown.size(), 1);
}

// Leading spaces are accepted, but anything left after the number makes the whole text invalid, so
// "42 é" throws instead of giving 42.
void TestShell::readIntReadsTheWholeField()
{
    QLineEdit field;
    field.setText(QStringLiteral("  -42"));
    QCOMPARE(ReadInt(&field), -42);
    field.setText(QStringLiteral("42 é"));
    try {
        ReadInt(&field);
        // Reached only if ReadInt returned without throwing.
        QFAIL("the text was accepted");
    } catch (const EConvertError &error) {
        // The exception's own text has no final full stop; that is added when the error is shown.
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("'42 é' is not a valid integer value"));
    }
    // A failed read leaves what the user typed in the field.
    QCOMPARE(field.text(), QStringLiteral("42 é"));
}

void TestShell::messageBox_data()
{
    QTest::addColumn<int>("key");
    // The cast gives the row the column's int type; CloseNextBox turns it back into a Qt::Key.
    QTest::newRow("Enter presses OK") << int(Qt::Key_Return);
    QTest::newRow("Esc presses OK") << int(Qt::Key_Escape);
}

void TestShell::messageBox()
{
    QFETCH(int, key);
    QWidget window;
    // Small and in the corner, so that a box centred over the window would land far from the
    // screen's centre and fail the check below.
    window.setGeometry(0, 0, 200, 100);
    window.show();
    MessageBoxes boxes(&window, QStringLiteral("quiborant"));
    SeenBox seen;
    CloseNextBox(seen, key);
    boxes.ShowMessage(QStringLiteral("Bonne réponse !"));
    QCOMPARE(seen.title, QStringLiteral("quiborant"));
    QCOMPARE(seen.text, QStringLiteral("Bonne réponse !"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(seen.modal);
    // Centred on the screen, not over the window in its corner (a few pixels of frame aside).
    QVERIFY2(
        qAbs(seen.centreOffset.x()) <= 4 && qAbs(seen.centreOffset.y()) <= 4,
        qPrintable(QStringLiteral("%1, %2").arg(seen.centreOffset.x()).arg(seen.centreOffset.y())));
    QVERIFY(!QApplication::activeModalWidget());
}

// Follows an error all the way to a real box: the guard catches it, the full stop is added, and
// the box shows it with the critical icon, where a plain message has none.
void TestShell::errorBox()
{
    QWidget window;
    window.show();
    MessageBoxes boxes(&window, QStringLiteral("quiborant"));
    SeenBox seen;
    CloseNextBox(seen, Qt::Key_Return);
    Guarded(boxes, [] { throw EConvertError("abc"); });
    QCOMPARE(seen.title, QStringLiteral("quiborant"));
    QCOMPARE(seen.text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(seen.modal);
}

// Creates a QApplication, which the widgets and boxes opened here require.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
