// The two calculators' computations.
#include "calculators.hpp"
#include "errors.hpp"
#include "numbers.hpp"

#include <QTest>

#include <limits>

using namespace quiborant;

// Checks Multiply and Divide with pairs of Qt Test slots: a _data slot fills a table of named
// rows, and the slot it is named after runs once per row and fetches the columns. Products are
// compared as 64-bit integers, quotients first as doubles and then as the text QuotientToStr makes
// of them, and division by zero by the type and message of the exception. Only the column names
// tie a table to its test, so renaming a column means changing both slots.
class TestCalculators : public QObject
{
    Q_OBJECT

private slots:
    void multiply_data();
    void multiply();
    void divide_data();
    void divide();
    void divideShowsExtendedPrecision_data();
    void divideShowsExtendedPrecision();
    void divideByZero_data();
    void divideByZero();
};

void TestCalculators::multiply_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<qint64>("product");
    QTest::newRow("6 x 7") << 6 << 7 << qint64{42};
    QTest::newRow("-3 x 4") << -3 << 4 << qint64{-12};
    // The product is 2^32, whose low 32 bits are all 0: the operands have to be widened before
    // they are multiplied, not after.
    QTest::newRow("65536 x 65536, no wrap-around") << 65536 << 65536 << qint64{4294967296};
    QTest::newRow("2147483647 x 2, no wrap-around") << 2147483647 << 2 << qint64{4294967294};
    QTest::newRow("smallest squared")
        << std::numeric_limits<int>::min() << std::numeric_limits<int>::min()
        << qint64{4611686018427387904};
    QTest::newRow("smallest x -1") << std::numeric_limits<int>::min() << -1 << qint64{2147483648};
}

void TestCalculators::multiply()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(qint64, product);
    QCOMPARE(Multiply(a, b), product);
}

void TestCalculators::divide_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<double>("quotient");
    QTest::newRow("10 / 4") << 10 << 4 << 2.5;
    QTest::newRow("-7 / 2") << -7 << 2 << -3.5;
    QTest::newRow("0 / 5") << 0 << 5 << 0.0;
    // The quotient 2^31 is one more than the largest int, so this row fails if the division is
    // done in int.
    QTest::newRow("smallest / -1") << std::numeric_limits<int>::min() << -1 << 2147483648.0;
}

void TestCalculators::divide()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(double, quotient);
    QCOMPARE(double(Divide(a, b)), quotient);
}

// Quotients whose 15 digits differ when computed in double: compared as shown, since a double
// comparison would throw the difference away. The texts were computed apart from the program,
// with Python's fractions and decimal: a / b rounded to nearest with a 64-bit significand, then
// to 15 significant digits. In double they would read 0,00917431192660551, 0,00840336134453781,
// 0,00440528634361234, 0,00409836065573771 and 0,00099502487562189.
void TestCalculators::divideShowsExtendedPrecision_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 / 109") << 1 << 109 << "0,0091743119266055";
    QTest::newRow("1 / 119") << 1 << 119 << "0,00840336134453782";
    QTest::newRow("1 / 227") << 1 << 227 << "0,00440528634361233";
    // The 15 digits end in a zero, 0,00409836065573770, and the text drops it; 1 / 109 loses one
    // the same way.
    QTest::newRow("1 / 244") << 1 << 244 << "0,0040983606557377";
    QTest::newRow("1 / 1005") << 1 << 1005 << "0,000995024875621891";
}

void TestCalculators::divideShowsExtendedPrecision()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, text);
    // The comma is passed in, so the expected texts hold under any system locale.
    QCOMPARE(QString::fromStdString(QuotientToStr(Divide(a, b), ",")), text);
}

void TestCalculators::divideByZero_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<QString>("message");
    QTest::newRow("5 / 0") << 5 << "Floating point division by zero";
    QTest::newRow("-5 / 0") << -5 << "Floating point division by zero";
    QTest::newRow("0 / 0") << 0 << "Invalid floating point operation";
}

void TestCalculators::divideByZero()
{
    QFETCH(int, a);
    QFETCH(QString, message);
    try {
        Divide(a, 0);
        QFAIL("no error was raised");
    } catch (const EZeroDivide &error) {
        // The exception's type must agree with the dividend: EZeroDivide belongs to a nonzero a,
        // EInvalidOp to 0 / 0. The message alone would not prove which class was thrown.
        QVERIFY(a != 0);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    } catch (const EInvalidOp &error) {
        QCOMPARE(a, 0);
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestCalculators)
#include "tst_calculators.moc"
