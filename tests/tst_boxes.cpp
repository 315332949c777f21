// The application title, the guard around handlers, and the real boxes (the error box's text is
// the flow's, in tests/core/tst_flow.cpp).
#include "boxes.hpp"
#include "errors.hpp"
#include "fakes.hpp"
#include "flow.hpp"
#include "testmain.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace quiborant;

namespace {

// Where a box lies, for a failure's message.
QString Where(const QWidget &box, const QRect &area)
{
    return QStringLiteral("box %1x%2 at %3,%4 on %5x%6")
        .arg(box.width())
        .arg(box.height())
        .arg(box.x())
        .arg(box.y())
        .arg(area.width())
        .arg(area.height());
}

// What a box showed, copied out while it was open: the tests compare after the blocking call has
// returned, when the box can no longer be asked.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
    // Centre of the box minus centre of the screen's available area; (0, 0) when exactly centred.
    QPoint centreOffset;
};

// Waits for the modal box on a timer, notes what it shows, then closes it with the key given.
void CloseNextBox(SeenBox &seen, int key)
{
    // Call this before the call that opens the box: that call blocks, and the timer then fires in
    // the box's own event loop. `seen` is held by reference and must live until the box has
    // closed; the key is copied, as this function has returned by then.
    QTimer::singleShot(0, qApp, [&seen, key] {
        // Retries while events are processed, since the timer may fire before the box is up.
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
        // Last, because the key closes the box and so lets the blocked call return.
        QTest::keyClick(box, static_cast<Qt::Key>(key));
    });
}

// Unicode's first strong isolate and pop directional isolate. Around a typed text they keep its
// writing direction to itself: right-to-left letters would otherwise reorder the quotes and the
// English words beside them.
const QChar kIsolate(0x2068), kPopIsolate(0x2069);

// A conversion error's text as the flow gives it to the box.
QString Isolated(const QString &typed)
{
    return QStringLiteral("'") + kIsolate + typed + kPopIsolate + "' is not a valid integer value.";
}

// The part of a box that shows its text: the label, or the scrolling view of a long text.
QWidget *TextOf(QMessageBox &box)
{
    // Visibility decides between the two, so the box has to be shown before this is called; on a
    // hidden box the view is passed over. The label is found by the object name Qt gives it inside
    // QMessageBox.
    if (auto *view = box.findChild<QPlainTextEdit *>(); view && view->isVisible())
        return view;
    return box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
}

QString Shown(QWidget *text)
{
    // What a screen reader reads is what was drawn: rich text would be read without its tags.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(text);
    // For the view, the accessible text must equal the widget's own. When they differ, a sentence
    // is returned that no test row expects, so the comparison in the caller fails and prints the
    // reason.
    if (auto *view = qobject_cast<QPlainTextEdit *>(text))
        return accessible->textInterface()->text(0, accessible->textInterface()->characterCount())
                       == view->toPlainText()
                   ? view->toPlainText()
                   : QStringLiteral("(the view reads otherwise)");
    return accessible->text(QAccessible::Name);
}

// A window that only records the boxes it is asked for, as RecordingDialogs does.
class BoxesOnly final : public FlowWindow
{
public:
    // The handlers tested here only throw and count, and touch no control, so empty answers are
    // enough for everything except the two box calls.
    std::string Text(Control) const override { return {}; }
    void SetText(Control, std::string_view) override {}
    void SetVisible(Control, bool) override {}
    bool IsChecked(Control) const override { return false; }
    void Uncheck(Control) override {}
    void Focus(Control) override {}
    void ShowMessage(std::string_view text) override { dialogs.ShowMessage(Q(text)); }
    void ShowError(std::string_view text) override { dialogs.ShowError(Q(text)); }
    void Announce(std::string_view) override {}
    std::string DecimalSeparator() const override { return ","; }
    void Close() override {}

    RecordingDialogs dialogs;

private:
    static QString Q(std::string_view text)
    {
        // The length is passed because a string_view need not end in a NUL and may hold one: the
        // text "1", NUL, space, "2" has to arrive as four characters, not one.
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
};

} // namespace

class TestBoxes : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void guardReportsEveryError_data();
    void guardReportsEveryError();
    void guardKeepsWhatTheHandlerChanged();
    void messageBox_data();
    void messageBox();
    void errorBox();
    void boxShowsItsTextAsWritten_data();
    void boxShowsItsTextAsWritten();
    void textTallerThanHalfTheScreenScrolls_data();
    void textTallerThanHalfTheScreenScrolls();
};

void TestBoxes::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/quiborant"
                           << "quiborant";
    // Together with the first row this pins the case rule: the first letter stays as it is and the
    // others become lower case, so "QUIBORANT" gives "Quiborant" while "quiborant" is unchanged.
    QTest::newRow("upper case with extension") << "C:/Jeux/QUIBORANT.EXE"
                                               << "Quiborant";
    QTest::newRow("cut at the first dot") << "/opt/Quib.Orant.bin"
                                          << "Quib";
    QTest::newRow("one letter") << "/bin/Q"
                                << "Q";
    // The name starts with its first dot, so nothing is left before the cut and the title is
    // empty.
    QTest::newRow("hidden file, all extension") << "/opt/.quiborant"
                                                << "";
}

void TestBoxes::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
}

void TestBoxes::guardReportsEveryError_data()
{
    // Each row wraps its lambda in std::function explicitly: QtTest checks a value's type against
    // the column's, and a bare lambda has a type of its own.
    QTest::addColumn<std::function<void()>>("handler");
    QTest::addColumn<QString>("shown");
    // An empty text still gets its quotes and isolates, with nothing between them.
    QTest::newRow("conversion") << std::function<void()>([] { throw EConvertError(""); })
                                << "error: " + Isolated("");
    // A pasted text can hold a NUL: the box names the whole text, not what comes before it.
    QTest::newRow("conversion of a text holding a NUL")
        << std::function<void()>([] { throw EConvertError(std::string("1\0 2", 4)); })
        << "error: " + Isolated(QString::fromUtf8("1\0 2", 4));
    QTest::newRow("division by zero")
        << std::function<void()>([] { throw EDivByZero(); }) << "error: Division by zero.";
    // Stands for the standard exceptions without a case of their own: the box shows the
    // exception's own text with a final "." added.
    QTest::newRow("other standard error")
        << std::function<void()>([] { throw std::length_error("too long"); }) << "error: too long.";
    // An int carries no message, so a fixed text is expected.
    QTest::newRow("not a standard error")
        << std::function<void()>([] { throw 42; }) << "error: Unknown error.";
}

void TestBoxes::guardReportsEveryError()
{
    QFETCH(std::function<void()>, handler);
    QFETCH(QString, shown);
    BoxesOnly window;
    // Must return normally: an exception that got through would leave the test function. Comparing
    // with a one-entry list also checks that exactly one box was asked for.
    Guarded(window, handler);
    QCOMPARE(window.dialogs.shown, QStringList{shown});
}

void TestBoxes::guardKeepsWhatTheHandlerChanged()
{
    BoxesOnly window;
    int steps = 0;
    // The count is raised before the throw and must still be 1 afterwards: the guard reports the
    // error but undoes nothing the handler did.
    Guarded(window, [&] {
        ++steps;
        throw EDivByZero();
        ++steps; // never reached
    });
    QCOMPARE(steps, 1);
    QCOMPARE(window.dialogs.shown.size(), 1);
}

void TestBoxes::messageBox_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter presses OK") << int(Qt::Key_Return);
    // Esc works because "OK" is the only button, which QMessageBox then takes as its escape button
    // as well.
    QTest::newRow("Esc presses OK") << int(Qt::Key_Escape);
}

void TestBoxes::messageBox()
{
    QFETCH(int, key);
    QWidget window;
    // Small and in the corner on purpose: a box centred over this window would have its centre
    // near (100, 50), far from the middle of the screen.
    window.setGeometry(0, 0, 200, 100);
    window.show();
    MessageBoxes boxes(&window, QStringLiteral("quiborant"));
    SeenBox seen;
    CloseNextBox(seen, key);
    // Blocks until the timer armed above has closed the box; `seen` is complete when it returns.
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

void TestBoxes::errorBox()
{
    QWidget window;
    window.show();
    MessageBoxes boxes(&window, QStringLiteral("quiborant"));
    SeenBox seen;
    CloseNextBox(seen, Qt::Key_Return);
    // The text is passed in its final form, isolates and "." included, and must come out
    // unchanged.
    boxes.ShowError(Isolated(QStringLiteral("abc")));
    QCOMPARE(seen.title, QStringLiteral("quiborant"));
    QCOMPARE(seen.text, Isolated(QStringLiteral("abc")));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(seen.modal);
}

// Whatever a field holds, the box shows those characters as it is given them: no markup, no
// link, no picture, and all of it, inside the screen with its "OK" in reach, centred.
void TestBoxes::boxShowsItsTextAsWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const int error = int(BoxKind::Error);
    // Wraps each typed text as the flow would, so a row gives only what the field held.
    const auto row = [&](const char *name, const QString &typed) {
        QTest::newRow(name) << error << Isolated(typed);
    };
    row("bold tags", "<b>1</b>");
    row("an entity", "&lt;3");
    row("a picture", "<img src=\"" QUIBORANT_ICON "\">");
    row("a link to a system file", "<a href=\"file:///etc/passwd\">lien</a>");
    row("a paragraph", "<p align=right>12</p>");
    // No space to break at, so this tests the width of the box.
    row("60 digits", QString(60, '7'));
    // 10922 × 3 + 1 = 32767 characters, QLineEdit's default maximum and the same length as the
    // next row. This one can wrap at its spaces; the next one offers none.
    row("the longest field text, with spaces", QString("12 ").repeated(10922) + "1");
    row("the longest field text, without spaces", QString(32767, '9'));
    row("lines", "1\n2\n3");
    QTest::newRow("message with markup characters")
        << int(BoxKind::Message) << "Non, calcul à revoir. <i>x</i>";
    QTest::newRow("error without a field text") << error << "Division by zero.";
}

void TestBoxes::boxShowsItsTextAsWritten()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QWidget window;
    window.show();
    const std::unique_ptr<QMessageBox> box =
        MakeBox(&window, QStringLiteral("quiborant"), BoxKind(kind), text);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));

    QCOMPARE(box->textFormat(), Qt::PlainText);
    QWidget *textPart = TextOf(*box);
    QVERIFY(textPart && textPart->isVisible());
    QCOMPARE(Shown(textPart), text);
    if (auto *label = qobject_cast<QLabel *>(textPart)) {
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->pixmap().isNull());
        // A label that shows its text whole: not wider than its room.
        QVERIFY(label->sizeHint().width() <= label->width() + 1);
    }

    const QRect area = box->screen()->availableGeometry();
    QVERIFY2(area.contains(box->frameGeometry()), qPrintable(Where(*box, area)));
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    const QPoint offset = box->geometry().center() - area.center();
    QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4,
             qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    box->close();
}

namespace {

// Short lines, one under the other, as many as make a text as tall as asked in the box's font:
// the fewest taller than the height, or the most no taller.
QString LinesOfHeight(const QFontMetrics &metrics, int height, bool taller)
{
    QStringList lines;
    const auto tall = [&] {
        return metrics
            .boundingRect(QRect(0, 0, 10000, QWIDGETSIZE_MAX), Qt::TextWordWrap, lines.join('\n'))
            .height();
    };
    while (tall() <= height)
        lines << QStringLiteral("Ligne %1").arg(lines.size() + 1);
    if (!taller)
        lines.removeLast();
    return lines.join('\n');
}

} // namespace

// A text taller than half the screen's free area is shown in a view that scrolls, up to the
// whole area and beyond; no taller, in the label. Either way the box lies on the screen with its
// "OK", and every line can be read: the label shows all of them, the view scrolls to the last.
void TestBoxes::textTallerThanHalfTheScreenScrolls_data()
{
    QTest::addColumn<double>("share"); // of the free area's height
    QTest::addColumn<bool>("taller");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("two fifths") << 0.4 << true << false;
    QTest::newRow("the most lines no taller than half") << 0.5 << false << false;
    QTest::newRow("a line over half") << 0.5 << true << true;
    QTest::newRow("three quarters") << 0.75 << true << true;
    QTest::newRow("a line short of the whole") << 1.0 << false << true;
}

void TestBoxes::textTallerThanHalfTheScreenScrolls()
{
    QFETCH(double, share);
    QFETCH(bool, taller);
    QFETCH(bool, scrolls);
    QWidget window;
    window.show();
    const QRect area = window.screen()->availableGeometry();
    const QFontMetrics metrics =
        MakeBox(&window, QStringLiteral("quiborant"), BoxKind::Message, QString())
            ->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))
            ->fontMetrics();
    const QString text = LinesOfHeight(metrics, qFloor(share * area.height()), taller);
    const int height =
        metrics.boundingRect(QRect(0, 0, 10000, QWIDGETSIZE_MAX), Qt::TextWordWrap, text).height();
    QVERIFY2(height <= area.height() && (height > area.height() / 2) == scrolls,
             qPrintable(QStringLiteral("the text is %1 pixels tall").arg(height)));

    const std::unique_ptr<QMessageBox> box =
        MakeBox(&window, QStringLiteral("quiborant"), BoxKind::Message, text);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY2(area.contains(box->frameGeometry()), qPrintable(Where(*box, area)));
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    QVERIFY(box->rect().contains(QRect(ok->mapTo(box.get(), QPoint(0, 0)), ok->size())));

    QWidget *textPart = TextOf(*box);
    QVERIFY(
        box->rect().contains(QRect(textPart->mapTo(box.get(), QPoint(0, 0)), textPart->size())));
    QCOMPARE(Shown(textPart), text);
    if (auto *view = qobject_cast<QPlainTextEdit *>(textPart)) {
        QVERIFY2(scrolls, "a view for a text the label would show");
        QScrollBar *bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const QTextCursor last = view->cursorForPosition(QPoint(1, view->viewport()->height() - 1));
        QCOMPARE(last.blockNumber(), view->document()->blockCount() - 1);
    } else {
        auto *label = qobject_cast<QLabel *>(textPart);
        QVERIFY2(!scrolls, "a label for a text taller than half the screen");
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("the label is %1 pixels tall for %2")
                                .arg(label->height())
                                .arg(label->heightForWidth(label->width()))));
    }
}

// The .moc file comes after the class because it holds the meta-object code of a Q_OBJECT class
// defined in a .cpp file, and that code needs the full definition.
QUIBORANT_TEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
