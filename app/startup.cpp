// What the program sets up around its application object.
#include "startup.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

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

bool LoadFrenchQtTexts(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_fr"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
