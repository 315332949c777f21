// What a click costs: each handler run as a learner's click runs it, through the button's
// binding and the flow's guard, on the real window, on the offscreen platform, with the boxes
// recorded instead of shown.
#include "boxes.hpp"
#include "fakes.hpp"
#include "jouer.hpp"
#include "numbers.hpp"
#include "startup.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <numeric>

using namespace quiborant;

namespace {

// The real window, shown, with its own clock-seeded random source; the boxes are recorded.
class Window
{
public:
    Window() : form(&dialogs)
    {
        form.show();
        Settle();
    }

    // What the event loop does between two clicks: painting and the other posted events.
    static void Settle() { QCoreApplication::processEvents(); }

    // Plays the exercise to its end, as a learner would, until "Nouveau calcul" shows: wherever a
    // fraction is asked, the product in lowest terms is typed and checked; at the choice, it
    // cannot be simplified. The boxes it shows are recorded.
    void ToEnd()
    {
        for (int step = 0; form.Button1->isHidden() && step < 4; ++step) {
            if (!form.nomore->isHidden()) {
                form.nomore->click();
                continue;
            }
            const ExerciseState &exercise = form.Exercise();
            const int num = exercise.num1 * exercise.num2;
            const int den = exercise.den1 * exercise.den2;
            const int common = std::gcd(num, den);
            const bool simplified = !form.Edit3->isHidden();
            (simplified ? form.Edit3 : form.Edit1)->setText(QString::number(num / common));
            (simplified ? form.Edit4 : form.Edit2)->setText(QString::number(den / common));
            form.valid->click();
        }
    }

    // A fresh exercise, left where the learner has typed its product, scaled by "factor".
    void DrawAndType(int factor = 1)
    {
        ToEnd();
        form.Button1->click();
        const ExerciseState &exercise = form.Exercise();
        form.Edit1->setText(QString::number(factor * exercise.num1 * exercise.num2));
        form.Edit2->setText(QString::number(factor * exercise.den1 * exercise.den2));
    }

    // A fresh exercise at the choice: the product typed twice too large, so it can be simplified.
    void ToChoice()
    {
        DrawAndType(2);
        form.valid->click();
    }

    // A fresh exercise with the simplified row shown and the product in its lowest-but-one form.
    void ToSimplification()
    {
        ToChoice();
        form.more->click();
        const ExerciseState &exercise = form.Exercise();
        form.Edit3->setText(QString::number(exercise.num1 * exercise.num2));
        form.Edit4->setText(QString::number(exercise.den1 * exercise.den2));
    }

    // Fails the benchmark unless the click showed exactly the expected box (none when empty).
    bool Expect(benchmark::State &state, const QString &box)
    {
        const QStringList shown = dialogs.Take();
        if (shown == (box.isEmpty() ? QStringList() : QStringList{box}))
            return true;
        state.SkipWithError(
            qPrintable(QStringLiteral("unexpected boxes: ") + shown.join(QStringLiteral(" | "))));
        return false;
    }

    RecordingDialogs dialogs;
    TFm form;
};

// Each timed click has an untimed preparation and repaint around it, many times longer: a
// tenth of Google Benchmark's usual half second of timed clicks keeps the run to a minute.
constexpr double kMinTime = 0.05;

// Times one call: the clock read around it, not Google Benchmark's pausing and resuming, which
// costs more than a microsecond itself.
template <typename Call>
void TimeOne(benchmark::State &state, Call call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
}

// Runs prepare, times the click alone, then checks the boxes and lets the event loop run.
template <typename Prepare, typename Click>
void Clicks(benchmark::State &state, Window &window, const QString &box, Prepare prepare,
            Click click)
{
    for (auto _ : state) {
        prepare();
        window.dialogs.shown.clear();
        Window::Settle();
        TimeOne(state, click);
        if (!window.Expect(state, box))
            break;
        Window::Settle();
    }
}

// "Nouveau calcul" at the end of an exercise: the draw and the fractions shown.
void BM_Button1Click(benchmark::State &state)
{
    Window window;
    Clicks(
        state, window, {}, [&] { window.ToEnd(); }, [&] { window.form.Button1->click(); });
}
BENCHMARK(BM_Button1Click)->UseManualTime()->MinTime(kMinTime);

// The same click with the repainting that follows it, as far as the offscreen platform goes.
void BM_Button1ClickPainted(benchmark::State &state)
{
    Window window;
    for (auto _ : state) {
        window.ToEnd();
        Window::Settle();
        TimeOne(state, [&] {
            window.form.Button1->click();
            window.form.repaint();
        });
    }
}
BENCHMARK(BM_Button1ClickPainted)->UseManualTime()->MinTime(kMinTime);

void BM_ProductCheckRight(benchmark::State &state)
{
    Window window;
    Clicks(
        state, window, QStringLiteral("Bonne réponse !"), [&] { window.DrawAndType(); },
        [&] { window.form.valid->click(); });
}
BENCHMARK(BM_ProductCheckRight)->UseManualTime()->MinTime(kMinTime);

void BM_ProductCheckWrong(benchmark::State &state)
{
    Window window;
    window.DrawAndType();
    window.form.Edit1->setText(QStringLiteral("1"));
    window.form.Edit2->setText(QStringLiteral("1000"));
    Clicks(
        state, window, QStringLiteral("Non, calcul à revoir."), [] {},
        [&] { window.form.valid->click(); });
}
BENCHMARK(BM_ProductCheckWrong)->UseManualTime()->MinTime(kMinTime);

// The choice whether the typed product can be simplified, on a product that can.
void BM_SimplifiableMore(benchmark::State &state)
{
    Window window;
    Clicks(
        state, window, {}, [&] { window.ToChoice(); }, [&] { window.form.more->click(); });
}
BENCHMARK(BM_SimplifiableMore)->UseManualTime()->MinTime(kMinTime);

void BM_SimplifiableNomore(benchmark::State &state)
{
    Window window;
    Clicks(
        state, window, QStringLiteral("Erreur, cette fraction peut être simplifiée"),
        [&] { window.ToChoice(); }, [&] { window.form.nomore->click(); });
}
BENCHMARK(BM_SimplifiableNomore)->UseManualTime()->MinTime(kMinTime);

void BM_SimplificationCheckRight(benchmark::State &state)
{
    Window window;
    Clicks(
        state, window, QStringLiteral("Bonne réponse !"), [&] { window.ToSimplification(); },
        [&] { window.form.valid->click(); });
}
BENCHMARK(BM_SimplificationCheckRight)->UseManualTime()->MinTime(kMinTime);

void BM_SimplificationCheckNotSimpler(benchmark::State &state)
{
    // The verdict changes nothing, so one exercise serves every click.
    Window window;
    window.ToSimplification();
    window.form.Edit3->setText(window.form.Edit1->text());
    window.form.Edit4->setText(window.form.Edit2->text());
    Clicks(
        state, window, QStringLiteral("Ce n'est pas plus simple."), [] {},
        [&] { window.form.valid->click(); });
}
BENCHMARK(BM_SimplificationCheckNotSimpler)->UseManualTime()->MinTime(kMinTime);

void BM_Button3Click(benchmark::State &state)
{
    Window window;
    window.form.Edit9->setText(QStringLiteral("-2147483648"));
    window.form.Edit10->setText(QStringLiteral("2147483647"));
    Clicks(
        state, window, {}, [] {}, [&] { window.form.Button3->click(); });
    if (window.form.Edit11->text() != QStringLiteral("-4611686016279904256"))
        state.SkipWithError("wrong product");
}
BENCHMARK(BM_Button3Click)->UseManualTime()->MinTime(kMinTime);

void BM_Button4Click(benchmark::State &state)
{
    Window window;
    window.form.Edit12->setText(QStringLiteral("22"));
    window.form.Edit13->setText(QStringLiteral("7"));
    Clicks(
        state, window, {}, [] {}, [&] { window.form.Button4->click(); });
    if (!window.form.Edit14->text().startsWith(QStringLiteral("3")))
        state.SkipWithError("wrong quotient");
}
BENCHMARK(BM_Button4Click)->UseManualTime()->MinTime(kMinTime);

// The error road: the exception, the guard and the recorded error box.
void BM_Button4ClickByZero(benchmark::State &state)
{
    Window window;
    window.form.Edit12->setText(QStringLiteral("22"));
    window.form.Edit13->setText(QStringLiteral("0"));
    Window::Settle();
    window.form.Button4->click();
    const QStringList first = window.dialogs.Take();
    if (first.size() != 1 || !first.front().startsWith(QStringLiteral("error: "))) {
        state.SkipWithError("no error box for 22 : 0");
        return;
    }
    Clicks(
        state, window, first.front(), [] {}, [&] { window.form.Button4->click(); });
}
BENCHMARK(BM_Button4ClickByZero)->UseManualTime()->MinTime(kMinTime);

void BM_ReadIntField(benchmark::State &state)
{
    QLineEdit field;
    field.setText(QStringLiteral("-2147483648"));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadInt(field.text().toStdString()));
}
BENCHMARK(BM_ReadIntField);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    PrepareApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
