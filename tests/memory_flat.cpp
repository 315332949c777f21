// Memory held flat: the resident memory after 10,000 whole exercises, real message boxes
// included, is within 1 MiB of what it was after the first 100. Prints both figures; exits
// with 1 when memory grew more, or when an exercise did not end.
//   memory_flat [EXERCISES]      (10000 by default)
#include "player.hpp"
#include "startup.hpp"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

// The process's resident memory in KiB, from /proc/self/status.
long long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression line(QStringLiteral("^VmRSS:\\s*(\\d+) kB"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The offscreen platform says it for every box it shows; anything else is let through.
QtMessageHandler defaultHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char *argv[])
{
    defaultHandler = qInstallMessageHandler(QuietHandler);
    QApplication application(argc, argv);
    PrepareApplication();
    const int exercises = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int warmUp = 100;
    if (exercises <= warmUp) {
        std::fprintf(stderr, "give more than %d exercises\n", warmUp);
        return 2;
    }

    TFm form; // the real message boxes and the real random source
    form.show();
    QApplication::setActiveWindow(&form);
    if (!QTest::qWaitForWindowActive(&form)) {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }
    ExercisePlayer player(form);

    long long afterWarmUp = -1;
    for (int round = 1; round <= exercises; ++round) {
        if (!player.PlayOne(round)) {
            std::fprintf(stderr, "exercise %d did not end\n", round);
            return 1;
        }
        if (round == warmUp) {
            QCoreApplication::processEvents();
            afterWarmUp = ResidentKiB();
        }
    }
    QCoreApplication::processEvents();
    const long long atEnd = ResidentKiB();
    std::printf("resident memory: %lld KiB after %d exercises, %lld KiB after %d: %+lld KiB; "
                "%d boxes shown and closed\n",
                afterWarmUp, warmUp, atEnd, exercises, atEnd - afterWarmUp, player.boxesClosed);
    // At least three boxes an exercise (wrong, error, right): the boxes really came and went.
    if (afterWarmUp < 0 || atEnd < 0 || player.boxesClosed < 3 * exercises) {
        std::fprintf(stderr, "the run did not go as planned\n");
        return 1;
    }
    if (atEnd - afterWarmUp > 1024) {
        std::fprintf(stderr, "resident memory grew by more than 1 MiB\n");
        return 1;
    }
    return 0;
}
