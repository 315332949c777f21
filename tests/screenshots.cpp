// Saves the window at each stage of an exercise, and a message box, as PNG pictures.
// Usage: screenshots OUTPUT_FOLDER   (runs on any platform; offscreen needs no display)
#include "fakes.hpp"
#include "jouer.hpp"
#include "startup.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Shows the real boxes, and saves the first one before closing it.
class PicturedBoxes final : public Dialogs
{
public:
    // The boxes get a title of their own here. The path is only kept; the file is written when the
    // first box is on screen.
    PicturedBoxes(QWidget *parent, QString path)
        : m_boxes(parent, QStringLiteral("quiborant")), m_path(std::move(path))
    {}
    void ShowMessage(const QString &text) override
    {
        // Armed before the box opens, because ShowMessage returns only once the box is closed: the
        // timer has to fire inside the box's own event loop.
        CloseSoon();
        m_boxes.ShowMessage(text);
    }
    void ShowError(const QString &text) override
    {
        CloseSoon();
        m_boxes.ShowError(text);
    }

private:
    void CloseSoon()
    {
        // 50 ms leaves the box time to be laid out and drawn before it is pictured.
        QTimer::singleShot(50, qApp, [this] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            // The exchange hands the path to save() and leaves m_path empty, so a second box is
            // closed without overwriting the first one's picture.
            if (!m_path.isEmpty())
                box->grab().save(std::exchange(m_path, QString()));
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    MessageBoxes m_boxes;
    // Empty once the picture has been taken.
    QString m_path;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    PrepareApplication();
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // Declared before the form, which holds a pointer to it, so that it is destroyed after the
    // form. No parent: the form does not exist yet.
    PicturedBoxes boxes(nullptr, out.filePath(QStringLiteral("message-box.png")));
    // The scripted values fix the exercise, and the answers typed below belong to it: 20/42, then
    // 10/21 after dividing both by 2. Another script needs other answers.
    TFm form(&boxes,
             std::make_unique<quiborant::ScriptedRandom>(std::vector<std::uint32_t>{1, 5, 1, 4}));
    form.show();
    QTest::qWait(50);
    // The short wait runs the event loop, so that pending layout and repainting are done before
    // the grab.
    const auto save = [&](const char *name) {
        QTest::qWait(20);
        const QString path = out.filePath(QLatin1String(name));
        form.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };
    save("start.png");
    form.Button1->click();
    QTest::keyClicks(form.Edit1, QStringLiteral("20"));
    QTest::keyClicks(form.Edit2, QStringLiteral("42"));
    save("product-awaited.png");
    form.valid->click();
    save("choice.png");
    form.nomore->click();
    QTest::keyClicks(form.Edit3, QStringLiteral("10"));
    QTest::keyClicks(form.Edit4, QStringLiteral("21"));
    save("simplification-awaited.png");
    QTest::keyClicks(form.Edit9, QStringLiteral("6"));
    QTest::keyClicks(form.Edit10, QStringLiteral("7"));
    form.Button3->click();
    QTest::keyClicks(form.Edit12, QStringLiteral("10"));
    QTest::keyClicks(form.Edit13, QStringLiteral("4"));
    form.Button4->click();
    save("calculators.png");
    // keyClicks types into what a field already holds: without the clearing, 4000 would be added
    // to the 6.
    for (QLineEdit *field : {form.Edit9, form.Edit10, form.Edit12, form.Edit13})
        field->clear();
    // Long results to fill the result fields: 4000 × 4000 = 16000000, and 1 / 3, whose decimals do
    // not end.
    QTest::keyClicks(form.Edit9, QStringLiteral("4000"));
    QTest::keyClicks(form.Edit10, QStringLiteral("4000"));
    form.Button3->click();
    QTest::keyClicks(form.Edit12, QStringLiteral("1"));
    QTest::keyClicks(form.Edit13, QStringLiteral("3"));
    form.Button4->click();
    save("long-results.png");
    std::printf("%s\n", qPrintable(out.filePath(QStringLiteral("message-box.png"))));
    return 0;
}
