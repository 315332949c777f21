// Starts QUIBORANT: one window, and the program ends when it closes.
#include "jouer.hpp"
#include "startup.hpp"
#include "windowicon.hpp"

#include <QApplication>

int main(int argc, char *argv[])
{
    HoldStartMessages();
    QApplication application(argc, argv);
    ReleaseStartMessages();
    PrepareApplication();
    LoadFrenchQtTexts(application);
    // Wayland shells know a window's icon and name only through its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quiborant.quiborant"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUIBORANT_VERSION));
    // Compiled-in pixels cost microseconds, so the window has its icon from the moment it maps.
    SetWindowIcon();
    TFm Fm;
    Fm.show();
    return application.exec();
}
