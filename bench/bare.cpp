// The floor QUIBORANT's start is measured against: a bare Qt window of the program's size
// showing one line of text, in the program's typeface unless "--default-font" is given.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("QUIBORANT"));
    window.move(243, 173);
    window.resize(583, 345);
    if (!(argc > 1 && std::strcmp(argv[1], "--default-font") == 0)) {
        QFont font(QStringLiteral("Comic Neue"));
        font.setPixelSize(13);
        window.setFont(font);
    }
    QLabel label(QStringLiteral("Entraînez-vous à calculer des produits de fractions."), &window);
    label.move(24, 16);
    window.show();
    return application.exec();
}
