// Starts QUIBORANT: one window, and the program ends when it closes.
#include "jouer.hpp"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Wayland shells know a window's icon and name only through its desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quiborant.Quiborant"));
    QIcon icon;
    for (const char *size : {"16", "32", "64"})
        icon.addFile(QStringLiteral(":/icons/quiborant-%1.png").arg(QLatin1String(size)));
    QApplication::setWindowIcon(icon);
    TFm Fm;
    Fm.show();
    return application.exec();
}
