// Starts QUIBORANT: one window, and the program ends when it closes.
#include "jouer.hpp"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TFm Fm;
    Fm.show();
    return application.exec();
}
