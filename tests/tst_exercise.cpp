// The exercise's arithmetic: greatest common divisor, the product and "simpler" tests, the draw.
#include "errors.hpp"
#include "exercise.hpp"
#include "fakes.hpp"

#include <QTest>

#include <limits>

using namespace quiborant;

namespace {

// Checks the arithmetic behind the exercise without any window. Gcd, EqualsProduct and IsSimpler
// are run over tables of rows, many of them at the limits of int or at zero; the shared state made
// here, 2/3 x 5/7 = 10/21, serves the product table. DrawExercise is tested in two ways: with
// ScriptedRandom, which hands out a fixed list of numbers so that the exact order of draws can be
// checked, and with a seeded ClockRandom, where only the rules that a drawn exercise must obey are
// checked over many rounds.
ExerciseState TwoThirdsTimesFiveSevenths()
{
    ExerciseState state;
    state.num1 = 2;
    state.den1 = 3;
    state.num2 = 5;
    state.den2 = 7;
    return state;
}

} // namespace

class TestExercise : public QObject
{
    Q_OBJECT

private slots:
    void gcd_data();
    void gcd();
    void gcdOfZeroSecondOperand_data();
    void gcdOfZeroSecondOperand();
    void equalsProduct_data();
    void equalsProduct();
    void equalsProductHasNoWrapAround();
    void isSimpler_data();
    void isSimpler();
    void isSimplerReadsDenominatorsOnlyWhenNeeded();
    void drawTakesNumbersInOrder();
    void drawRedrawsOnlyTheFailingNumerator_data();
    void drawRedrawsOnlyTheFailingNumerator();
    void drawKeepsItsConstraints();
    void randomFromCoversItsRange();
};

void TestExercise::gcd_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<uint>("gcd");
    QTest::newRow("12, 18") << 12 << 18 << 6u;
    QTest::newRow("7, 3") << 7 << 3 << 1u;
    QTest::newRow("0, 5") << 0 << 5 << 5u;
    QTest::newRow("a, 1") << 123456 << 1 << 1u;
    QTest::newRow("65538, 4: full value, not its low 16 bits") << 65536 + 2 << 4 << 2u;
    // The low 16 bits of 65539 are 3, which would give 3; the full value leaves 65539 mod 3 = 1.
    QTest::newRow("65539, 3: cannot be simplified") << 65539 << 3 << 1u;
    QTest::newRow("-20, -42") << -20 << -42 << 2u;
    // Cut to 16 bits, -1 would become 65535 and the result would be 65535 instead of 1.
    QTest::newRow("-1, 65535") << -1 << 65535 << 1u;
    // The magnitude of the smallest int is 2^31, which no int can hold; this is why the column and
    // the result are unsigned.
    QTest::newRow("smallest, smallest")
        << std::numeric_limits<int>::min() << std::numeric_limits<int>::min() << 2147483648u;
    QTest::newRow("smallest, 6") << std::numeric_limits<int>::min() << 6 << 2u;
    QTest::newRow("largest, largest") << 2147483647 << 2147483647 << 2147483647u;
}

void TestExercise::gcd()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(uint, gcd);
    QCOMPARE(Gcd(a, b), gcd);
    // The swapped call is left out for the row 0, 5, because Gcd(5, 0) raises EDivByZero, as
    // gcdOfZeroSecondOperand expects.
    if (a != 0)
        QCOMPARE(Gcd(b, a), gcd);
}

void TestExercise::gcdOfZeroSecondOperand_data()
{
    QTest::addColumn<int>("a");
    QTest::newRow("5, 0") << 5;
    // Zero as second operand is an error even when the first is zero too; the result is not 0.
    QTest::newRow("0, 0") << 0;
    QTest::newRow("-7, 0") << -7;
}

void TestExercise::gcdOfZeroSecondOperand()
{
    QFETCH(int, a);
    try {
        Gcd(a, 0);
        QFAIL("no error was raised");
    } catch (const EDivByZero &error) {
        QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Division by zero"));
    }
}

void TestExercise::equalsProduct_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<bool>("equal");
    QTest::newRow("10/21") << 10 << 21 << true;
    QTest::newRow("20/42 unreduced") << 20 << 42 << true;
    QTest::newRow("-10/-21 both negated") << -10 << -21 << true;
    QTest::newRow("-10/21") << -10 << 21 << false;
    QTest::newRow("10/20") << 10 << 20 << false;
    QTest::newRow("21/10") << 21 << 10 << false;
    // Cross-multiplying alone would accept this row, since 0 x 21 = 0 x 10, so a zero denominator
    // has to be refused separately.
    QTest::newRow("0/0 has no value") << 0 << 0 << false;
    QTest::newRow("10/0") << 10 << 0 << false;
    QTest::newRow("0/21") << 0 << 21 << false;
    // 21 x 102261126 = 2147483646, one below the largest int, so no greater multiple of 10/21 can
    // be typed as two ints.
    QTest::newRow("largest unreduced form") << 10 * 102261126 << 21 * 102261126 << true;
}

void TestExercise::equalsProduct()
{
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(bool, equal);
    QCOMPARE(EqualsProduct(TwoThirdsTimesFiveSevenths(), num, den), equal);
}

void TestExercise::equalsProductHasNoWrapAround()
{
    // With 1/2 x 1/2, 1073741825 x 4 and 4 x 1 agree modulo 2^32 only.
    ExerciseState quarter;
    quarter.num1 = quarter.num2 = 1;
    quarter.den1 = quarter.den2 = 2;
    QVERIFY(EqualsProduct(quarter, 1, 4));
    // 1073741825 x 4 = 4294967300 = 2^32 + 4, which cut to 32 bits is 4, the same as 4 x 1.
    QVERIFY(!EqualsProduct(quarter, 1073741825, 4));
    QVERIFY(!EqualsProduct(quarter, 1, 4 + 1073741824));
}

void TestExercise::isSimpler_data()
{
    QTest::addColumn<int>("numS");
    QTest::addColumn<int>("denS");
    QTest::addColumn<int>("num");
    QTest::addColumn<int>("den");
    QTest::addColumn<bool>("simpler");
    QTest::newRow("5/7 than 10/14") << 5 << 7 << 10 << 14 << true;
    // Both terms must be strictly smaller: here 7 < 14 holds, but 10 < 10 does not.
    QTest::newRow("10/7 than 10/14: same numerator") << 10 << 7 << 10 << 14 << false;
    QTest::newRow("5/14 than 10/14: same denominator") << 5 << 14 << 10 << 14 << false;
    QTest::newRow("-1/-1 than 2/3") << -1 << -1 << 2 << 3 << true;
    // As signed numbers -2 < -1 and -12 < -6 would make this pass; the magnitudes 2 and 12 are
    // larger than 1 and 6.
    QTest::newRow("-2/-12 than -1/-6: larger in magnitude") << -2 << -12 << -1 << -6 << false;
    QTest::newRow("-1/-6 than -2/-12") << -1 << -6 << -2 << -12 << true;
    QTest::newRow("smallest is the largest magnitude")
        << 2147483647 << 2147483647 << std::numeric_limits<int>::min()
        << std::numeric_limits<int>::min() << true;
}

void TestExercise::isSimpler()
{
    QFETCH(int, numS);
    QFETCH(int, denS);
    QFETCH(int, num);
    QFETCH(int, den);
    QFETCH(bool, simpler);
    QCOMPARE(IsSimpler(numS, denS, num, den), simpler);
}

void TestExercise::isSimplerReadsDenominatorsOnlyWhenNeeded()
{
    int reads = 0;
    // Stands in for reading the two denominators and counts how often that happens. With
    // numerators 10 and 10 the answer is already no, so the count must stay 0; with 5 and 10 it
    // takes one call, and 7 < 14 settles it.
    const auto denominators = [&reads] {
        ++reads;
        return std::pair{7, 14};
    };
    QVERIFY(!IsSimpler(10, 10, denominators));
    QCOMPARE(reads, 0);
    QVERIFY(IsSimpler(5, 10, denominators));
    QCOMPARE(reads, 1);
}

void TestExercise::drawTakesNumbersInOrder()
{
    // den1 = 2 + 1, den2 = 2 + 5, num1 = 1 + 1, num2 = 1 + 4: 2/3 x 5/7.
    ScriptedRandom random({1, 5, 1, 4});
    ExerciseState state;
    DrawExercise(state, random);
    QCOMPARE(state.den1, 3);
    QCOMPARE(state.den2, 7);
    QCOMPARE(state.num1, 2);
    QCOMPARE(state.num2, 5);
    // The ranges show the bounds of the draw: 18 values for a denominator, 2 to 19, and 19 for a
    // numerator, 1 to 19. Both denominators come first, because the numerators are tested against
    // them.
    QCOMPARE(random.Ranges(), (std::vector<std::uint32_t>{18, 18, 19, 19}));
}

void TestExercise::drawRedrawsOnlyTheFailingNumerator_data()
{
    // Script numbers are offsets: a denominator is the number plus 2, a numerator the number plus
    // 1. So 2, 7, 1 reads as den1 4, den2 9 and a first try of 2 for num1.
    QTest::addColumn<QList<uint>>("script");
    QTest::addColumn<QList<int>>("drawn"); // num1, den1, num2, den2
    // den1 4, den2 9: num1 2 and 6 share a divisor with 4, 3 passes; num2 3 shares one with 9,
    // 8 is a multiple of den1 4, 5 passes.
    QTest::newRow("num1 and num2 drawn again")
        << QList<uint>{2, 7, 1, 5, 2, 2, 7, 4} << QList<int>{3, 4, 5, 9};
    // den1 2, den2 3: num2 2 is a multiple of den1 (1/2 x 2/3 never occurs), 4 too, 1 passes.
    QTest::newRow("1/2 x 2/3 never occurs")
        << QList<uint>{0, 1, 0, 1, 3, 0} << QList<int>{1, 2, 1, 3};
    // 1/2 x 3/4 can occur.
    QTest::newRow("1/2 x 3/4 occurs") << QList<uint>{0, 2, 0, 2} << QList<int>{1, 2, 3, 4};
    // Improper fractions are allowed: 19/2 x 19/3.
    QTest::newRow("improper fractions") << QList<uint>{0, 1, 18, 18} << QList<int>{19, 2, 19, 3};
}

void TestExercise::drawRedrawsOnlyTheFailingNumerator()
{
    QFETCH(QList<uint>, script);
    QFETCH(QList<int>, drawn);
    ScriptedRandom random({script.begin(), script.end()});
    ExerciseState state;
    DrawExercise(state, random);
    // Numbers left over would mean that a numerator which had to be refused was accepted.
    QVERIFY(random.Exhausted());
    QCOMPARE((QList<int>{state.num1, state.den1, state.num2, state.den2}), drawn);
}

namespace {

// The program's own generator, seeded from the clock unless QUIBORANT_SEED replays a run; the
// seed is printed.
ClockRandom PrintedRandom()
{
    bool given = false;
    // toUInt reports failure for an unset variable as well as for text that is no number, and both
    // lead to the clock.
    const auto seed = qEnvironmentVariable("QUIBORANT_SEED").toUInt(&given);
    ClockRandom random = given ? ClockRandom(seed) : ClockRandom();
    const auto printed = static_cast<unsigned>(random.Seed());
    qInfo("seed %u (replay with QUIBORANT_SEED=%u)", printed, printed);
    return random;
}

} // namespace

void TestExercise::drawKeepsItsConstraints()
{
    ClockRandom random = PrintedRandom();
    ExerciseState state;
    QSet<int> seenDenominators;
    for (int i = 0; i < 20000; ++i) {
        DrawExercise(state, random);
        QVERIFY(state.den1 >= 2 && state.den1 <= 19);
        QVERIFY(state.den2 >= 2 && state.den2 <= 19);
        QVERIFY(state.num1 >= 1 && state.num1 <= 19);
        QVERIFY(state.num2 >= 1 && state.num2 <= 19);
        QCOMPARE(Gcd(state.num1, state.den1), 1u);
        QCOMPARE(Gcd(state.num2, state.den2), 1u);
        // num1 shares no divisor with den1, so the product is a multiple of den1 exactly when num2
        // is; this check and the next one state the same rule from both sides.
        QVERIFY(state.num2 % state.den1 != 0);
        QVERIFY(state.num1 * state.num2 % state.den1 != 0);
        seenDenominators.insert(state.den1);
    }
    // All 18 denominators from 2 to 19 must turn up; in 20000 draws the chance of missing one is
    // negligible.
    QCOMPARE(seenDenominators.size(), 18);
}

void TestExercise::randomFromCoversItsRange()
{
    ClockRandom random = PrintedRandom();
    QList<int> counts(19, 0);
    for (int i = 0; i < 19000; ++i) {
        const int value = RandomFrom(random, 19, 1);
        QVERIFY(value >= 1 && value <= 19);
        // Values start at 1 and the list at 0, hence the shift. The standard deviation of a count
        // is about 31, so the limits below, 300 away from 1000, do not fail by chance.
        ++counts[value - 1];
    }
    // Uniform: each of 19 values about 1000 times; 700 is more than 9 standard deviations off.
    for (int count : counts)
        QVERIFY2(count > 700 && count < 1300, qPrintable(QString::number(count)));
}

QTEST_GUILESS_MAIN(TestExercise)
#include "tst_exercise.moc"
