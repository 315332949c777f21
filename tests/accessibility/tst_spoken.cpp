// What the window has a screen reader say, as the accessibility events it sends: the draw and
// the calculators' results announced, and the focus told before a field changes.
#include "accessible.hpp"
#include "drive.hpp"
#include "fakes.hpp"
#include "jouer.hpp"
#include "testmain.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
// Qt sends accessibility events only while its platform accessibility is active, which only a
// screen reader's request makes it on a desktop; Qt's own tests switch it on through this.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Every accessibility event the window sends while it lives, with the name its control has
// at that moment: a screen reader hears of them in this order.
class Events
{
public:
    struct Event
    {
        QAccessible::Event type;
        QObject *object; // compared, never followed: the control may be gone
        QString name;
    };

    Events()
    {
        s_recorded = &m_events;
        m_previous = QAccessible::installUpdateHandler(&Record);
        Platform()->setActive(true);
    }
    ~Events()
    {
        Platform()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_recorded = nullptr;
    }

    std::vector<Event> Take() { return std::exchange(m_events, {}); }

private:
    static QPlatformAccessibility *Platform()
    {
        QPlatformAccessibility *platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (!platform)
            qFatal("the platform has no accessibility");
        return platform;
    }

    static void Record(QAccessibleEvent *event)
    {
        QAccessibleInterface *accessible = event->accessibleInterface();
        s_recorded->push_back({event->type(), event->object(),
                               accessible ? accessible->text(QAccessible::Name) : QString()});
    }

    static inline std::vector<Event> *s_recorded = nullptr;
    std::vector<Event> m_events;
    QAccessible::UpdateHandler m_previous = nullptr;
};

// The object a screen reader hears announcements from: the notification in the window's tree.
QObject *FindAnnouncement(QAccessibleInterface *accessible)
{
    if (accessible->role() == QAccessible::Notification)
        return accessible->object();
    for (int i = 0; i < accessible->childCount(); ++i)
        if (QObject *found = FindAnnouncement(accessible->child(i)))
            return found;
    return nullptr;
}

// The texts announced, in order: each is a notification shown with its text as its name.
QStringList Announced(const std::vector<Events::Event> &events, QObject *announcement)
{
    QStringList announced;
    for (const Events::Event &event : events)
        if (event.object == announcement && event.type == QAccessible::ObjectShow)
            announced << event.name;
    return announced;
}

// The window, shown and active so that the focus moves as it does for a learner, with the
// exercise drawn as 2/3 x 5/7 every time.
struct Window
{
    Window() : form(OpenWindow(dialogs)), announcement(FindAnnouncement(Accessible(form.get()))) {}

    QWidget *Find(const QString &name) const { return form->findChild<QWidget *>(name); }

    // Plays "Edit1 10" (type into a field), "enter Edit1", "tab Button1", or a button's name.
    void Play(const QString &action)
    {
        const QString last = action.section(' ', -1);
        if (action.startsWith("enter ")) {
            QTest::keyClick(Find(last), Qt::Key_Return);
        } else if (action.startsWith("tab ")) {
            QTest::keyClick(Find(last), Qt::Key_Tab);
        } else if (action.startsWith("Edit")) {
            auto *field = qobject_cast<QLineEdit *>(Find(action.section(' ', 0, 0)));
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, last);
        } else {
            qobject_cast<QAbstractButton *>(Find(action))->click();
        }
    }

    RecordingDialogs dialogs;
    std::unique_ptr<TFm> form;
    QObject *announcement = nullptr;
};

const QStringList kWholeExercise = {"Button1", "Edit1 20", "Edit2 42", "valid",
                                    "more",    "Edit3 10", "Edit4 21", "valid"};

} // namespace

class TestSpoken : public QObject
{
    Q_OBJECT

private slots:
    // The draw is announced in words before the focus goes to the product's numerator. The
    // announcement is a notification in a status line, which a screen reader speaks without
    // naming its role; neither ever shows on the screen.
    void drawIsAnnouncedBeforeTheFocus()
    {
        Events events;
        Window window;
        QVERIFY(window.announcement);
        QCOMPARE(Accessible(window.announcement)->parent()->role(), QAccessible::StatusBar);
        events.Take();

        QTest::keyClick(window.form->Button1, Qt::Key_Space);
        const std::vector<Events::Event> heard = events.Take();
        QCOMPARE(Announced(heard, window.announcement),
                 QStringList{"2 sur 3 multiplié par 5 sur 7"});
        const auto first = [&](QObject *object, QAccessible::Event type) {
            return std::find_if(heard.begin(), heard.end(), [&](const Events::Event &event) {
                return event.object == object && event.type == type;
            });
        };
        const auto focus = first(window.form->Edit1, QAccessible::Focus);
        QVERIFY(focus != heard.end());
        QVERIFY(first(window.announcement, QAccessible::ObjectShow) < focus);
        QVERIFY(!qobject_cast<QWidget *>(window.announcement)->isVisible());
        QVERIFY(!qobject_cast<QWidget *>(window.announcement)->parentWidget()->isVisible());
    }

    // Wherever the focus goes into a field, moved by the window or by the learner, it is told
    // before any caret move or text change in the field: a screen reader hearing of one in the
    // field it finds focused takes that for the focus, and then says nothing of the field when
    // the focus itself is told. (A change of selection it does not take so.)
    void focusIsToldBeforeTheFieldChanges_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("field");
        QTest::newRow("draw over the last answers") << kWholeExercise << "Button1"
                                                    << "Edit1";
        QTest::newRow("simplified row over the last answers")
            << kWholeExercise + QStringList{"Button1", "Edit1 20", "Edit2 42", "valid"} << "more"
            << "Edit3";
        QTest::newRow("Enter in the product's numerator")
            << QStringList{"Button1", "Edit1 20"} << "enter Edit1"
            << "Edit2";
        QTest::newRow("Tab into an untouched field") << QStringList{} << "tab Button1"
                                                     << "Edit9";
        QTest::newRow("Enter in the first factor") << QStringList{"Edit9 6"} << "enter Edit9"
                                                   << "Edit10";
        QTest::newRow("Enter in the dividend") << QStringList{"Edit12 10"} << "enter Edit12"
                                               << "Edit13";
    }

    void focusIsToldBeforeTheFieldChanges()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, action);
        QFETCH(QString, field);
        Events events;
        Window window;
        for (const QString &step : before)
            window.Play(step);
        QWidget *target = window.Find(field);
        events.Take();

        window.Play(action);
        QCOMPARE(QApplication::focusWidget(), target);
        QStringList toldFirst;
        bool focusTold = false;
        for (const Events::Event &event : events.Take()) {
            if (event.object != target)
                continue;
            if (event.type == QAccessible::Focus) {
                focusTold = true;
                break;
            }
            if (event.type == QAccessible::TextCaretMoved || event.type == QAccessible::TextInserted
                || event.type == QAccessible::TextRemoved || event.type == QAccessible::TextUpdated)
                toldFirst << QString::number(event.type, 16);
        }
        QVERIFY(focusTold);
        QVERIFY2(toldFirst.isEmpty(), qPrintable("told first: " + toldFirst.join(' ')));
    }

    // A calculator's result is announced as it shows, named as its field is; a cleared result
    // announces nothing, nor does an error (its box speaks for itself). Enter in the second
    // field computes and leaves the focus there for the next number.
    void resultIsAnnounced_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("divide");
        QTest::addColumn<QStringList>("announced");
        const QString point = QLocale::system().decimalPoint();
        QTest::newRow("6 x 7") << "6"
                               << "7" << false << QStringList{"Produit : 42"};
        QTest::newRow("-3 x 4") << "-3"
                                << "4" << false << QStringList{"Produit : -12"};
        QTest::newRow("10 : 4") << "10"
                                << "4" << true << QStringList{"Quotient : 2" + point + "5"};
        QTest::newRow("1 : 100000") << "1"
                                    << "100000" << true << QStringList{"Quotient : 1E-5"};
        QTest::newRow("empty first factor") << ""
                                            << "7" << false << QStringList{};
        QTest::newRow("5 : 0") << "5"
                               << "0" << true << QStringList{};
    }

    void resultIsAnnounced()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, divide);
        QFETCH(QStringList, announced);
        Events events;
        Window window;
        QLineEdit *firstField = divide ? window.form->Edit12 : window.form->Edit9;
        QLineEdit *secondField = divide ? window.form->Edit13 : window.form->Edit10;
        firstField->setText(first);
        window.Play(secondField->objectName() + " " + second);
        events.Take();

        QTest::keyClick(secondField, Qt::Key_Return);
        QCOMPARE(Announced(events.Take(), window.announcement), announced);
        QCOMPARE(QApplication::focusWidget(), secondField);
        // Computed again, the same result is announced again.
        window.form->findChild<QPushButton *>(divide ? "Button4" : "Button3")->click();
        QCOMPARE(Announced(events.Take(), window.announcement), announced);
    }
};

QUIBORANT_TEST_MAIN(TestSpoken)
#include "tst_spoken.moc"
