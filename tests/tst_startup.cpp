// What the start does and does not load: the window icon from compiled-in pixels, with no image
// plug-in, the window's one typeface, named as installed, and Qt's French texts only once one
// is shown. The tests run in order: the first two rely on nothing having drawn or decoded a
// picture before them, the French texts' on nothing having read them.
#include "fakes.hpp"
#include "jouer.hpp"
#include "startup.hpp"
#include "testmain.hpp"
#include "windowicon.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTest>

namespace {

// The files the process has mapped whose path holds the given part.
QSet<QString> Mapped(const QString &part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read /proc/self/maps");
    QSet<QString> files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.indexOf(part.toUtf8(), slash) >= 0)
            files.insert(QString::fromUtf8(line.mid(slash)));
    }
    return files;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void iconLoadsNoImagePlugin()
    {
        QVERIFY2(Mapped(QStringLiteral("/imageformats/")).isEmpty(),
                 "an image plug-in was loaded before the test");
        SetWindowIcon();
        const QIcon icon = QApplication::windowIcon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {64, 64}}));
        QCOMPARE(Mapped(QStringLiteral("/imageformats/")), QSet<QString>());
    }

    // A field made in the application's font would load that typeface too, only to drop it.
    void windowLoadsOnlyItsTypeface()
    {
        const QSet<QString> before = Mapped(QStringLiteral("/fonts/"));
        const QFont applicationFont = QApplication::font();
        RecordingDialogs dialogs;
        TFm form(&dialogs);

        const QSet<QString> loaded = Mapped(QStringLiteral("/fonts/")) - before;
        QVERIFY2(!loaded.isEmpty(), "the labels were sized without their typeface");
        const QString typeface = QFontInfo(form.font()).family().remove(QLatin1Char(' '));
        for (const QString &file : loaded)
            QVERIFY2(file.contains(typeface, Qt::CaseInsensitive),
                     qPrintable(file + QStringLiteral(" loaded besides ") + typeface));
        // The message boxes keep the application's own font.
        QCOMPARE(QApplication::font(), applicationFont);
        QCOMPARE(QFontInfo(form.Edit1->font()).family(), QFontInfo(form.font()).family());
        QCOMPARE(form.Edit1->font().pixelSize(), 13);
    }

    // Each font the window names is installed under that name, or where it is not, the program
    // names its stand-in: a font found under its own name loads without fontconfig first sorting
    // every installed font by likeness to it.
    void windowNamesInstalledFamilies()
    {
        RecordingDialogs dialogs;
        TFm form(&dialogs);
        const QStringList installed = QFontDatabase::families();
        if (!installed.contains(QStringLiteral("Comic Sans MS"), Qt::CaseInsensitive)
            && !installed.contains(QStringLiteral("Comic Neue"), Qt::CaseInsensitive))
            QSKIP("neither Comic Sans MS nor Comic Neue is installed");
        QList<QWidget *> widgets = form.findChildren<QWidget *>();
        widgets.prepend(&form);
        for (const QWidget *widget : std::as_const(widgets)) {
            const QString family = widget->font().families().value(0);
            QVERIFY2(installed.contains(family, Qt::CaseInsensitive),
                     qPrintable(widget->objectName() + QStringLiteral(" names ") + family));
        }
        // The typeface drawn is the one the program's own stands for.
        QCOMPARE(QFontInfo(form.font()).family(),
                 QFontInfo(QFont(QStringLiteral("Comic Sans MS"))).family());
    }

    // Qt's French texts are read when Qt first shows one, not as the window starts.
    void qtTextsReadWhenFirstShown()
    {
        const auto textsMapped = [] { return !Mapped(QStringLiteral("/qtbase_fr")).isEmpty(); };
        QVERIFY2(!textsMapped(), "Qt's texts were read before the test");
        QVERIFY(LoadFrenchQtTexts(*qApp));
        {
            RecordingDialogs dialogs;
            TFm form(&dialogs);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCoreApplication::processEvents();
        }
        QVERIFY2(!textsMapped(), "the window's start read Qt's texts");
        QLineEdit field;
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QCOMPARE(menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0),
                 QStringLiteral("&Annuler"));
        QVERIFY(textsMapped());
    }

    // Whatever the user's language (this test runs in English), what Qt itself shows is French;
    // the boxes keep their one "OK".
    void qtTextsAreFrench()
    {
        QVERIFY(LoadFrenchQtTexts(*qApp));
        QLineEdit field;
        field.setText(QStringLiteral("12"));
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList entries;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        QCOMPARE(entries, (QStringList{"Annuler", "Rétablir", "Couper", "Copier", "Coller",
                                       "Supprimer", "Tout sélectionner"}));
        const auto box = MakeBox(nullptr, QStringLiteral("quiborant"), BoxKind::Message,
                                 QStringLiteral("Bonne réponse !"));
        QCOMPARE(box->button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    }

    void iconPixelsArePictures_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("16 x 16") << 16;
        QTest::newRow("32 x 32") << 32;
        QTest::newRow("64 x 64") << 64;
    }

    void iconPixelsArePictures()
    {
        QFETCH(int, size);
        SetWindowIcon();
        const QImage shown = QApplication::windowIcon()
                                 .pixmap(QSize(size, size))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage picture = QImage(QStringLiteral(QUIBORANT_ICONS "/quiborant-%1.png").arg(size))
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!picture.isNull());
        QCOMPARE(shown.size(), picture.size());
        QCOMPARE(shown, picture);
    }
};

QUIBORANT_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
