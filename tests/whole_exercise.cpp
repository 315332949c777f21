// Runs the program as main.cpp does, plays one whole exercise with its real message boxes,
// then quits with "Quitter": the run that valgrind's memcheck watches for leaks.
#include "player.hpp"
#include "startup.hpp"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    PrepareApplication();
    TFm Fm;
    Fm.show();
    ExercisePlayer player(Fm);
    int exitCode = 1;
    QTimer::singleShot(0, &Fm, [&] {
        for (int round = 1; round <= 2; ++round) // one path through "more", one through "nomore"
            if (!player.PlayOne(round))
                QCoreApplication::exit(2);
        QTest::mouseClick(Fm.Button2, Qt::LeftButton);
    });
    exitCode = application.exec();
    if (exitCode == 0 && Fm.isVisible())
        exitCode = 3;
    return exitCode;
}
