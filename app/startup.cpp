// What the program sets up around its application object.
#include "startup.hpp"

#include "accessibility.hpp"
#include "focusring.hpp"
#include "jouer.hpp"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

const char *const kNoScreenMessage =
    "QUIBORANT ne peut pas s'ouvrir : aucun écran n'est disponible (ni DISPLAY ni "
    "WAYLAND_DISPLAY ne désigne un écran qui réponde).\n";

namespace {

QStringList &Held()
{
    static QStringList held;
    return held;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        // Qt ends the program when no platform could open a screen: say so in one line.
        std::fputs(kNoScreenMessage, stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    Held() << qFormatLogMessage(type, context, message);
}

// Qt's French texts, read from their file when Qt first asks for one: a window that shows none
// of them at its start does not map the file.
class FrenchQtTexts final : public QTranslator
{
public:
    FrenchQtTexts(QString file, QObject *parent) : QTranslator(parent), m_file(std::move(file)) {}

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // Asked as the translator is installed: French reads from left to right, which Qt
        // also takes when there is no answer.
        if (!m_read && std::strcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return {};
        // Qt may translate from any thread.
        std::call_once(m_once, [this] {
            // A file that cannot be read leaves Qt's texts as they are, as a missing one would.
            static_cast<void>(m_texts.load(m_file));
            m_read = true;
        });
        return m_texts.translate(context, sourceText, disambiguation, n);
    }

private:
    const QString m_file;
    mutable std::once_flag m_once;
    mutable std::atomic<bool> m_read{false};
    // Never installed itself: reading it sends no "language changed" to the application.
    mutable QTranslator m_texts;
};

} // namespace

void HoldStartMessages()
{
    qInstallMessageHandler(HoldOrEnd);
}

void ReleaseStartMessages()
{
    qInstallMessageHandler(nullptr);
    for (const QString &message : std::as_const(Held()))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    Held().clear();
}

void PrepareApplication()
{
    QFont::insertSubstitution(QString::fromLatin1(kWindowTypeface),
                              QString::fromLatin1(kStandInTypeface));
    QAccessible::installFactory(FormAccessible);
    // Around the style Qt chose, the platform's or the one the user named (-style,
    // QT_STYLE_OVERRIDE).
    QApplication::setStyle(new FocusRingStyle(QApplication::style()));
}

bool LoadFrenchQtTexts(QCoreApplication &application)
{
    const QFileInfo file(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                         + QStringLiteral("/qtbase_fr.qm"));
    if (!file.isFile() || !file.isReadable())
        return false;
    return QCoreApplication::installTranslator(new FrenchQtTexts(file.filePath(), &application));
}
