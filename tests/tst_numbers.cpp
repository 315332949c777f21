// Writing integers and quotients as text (reading integers is in tests/core/tst_core.cpp).
#include "numbers.hpp"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quiborant;

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void intToStr_data();
    void intToStr();
    void quotientToStr_data();
    void quotientToStr();
    void quotientNotationEdges_data();
    void quotientNotationEdges();
    void extendedToStr_data();
    void extendedToStr();
    void quotientIgnoresCLocale();
};

void TestNumbers::intToStr_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64{0} << "0";
    QTest::newRow("42") << qint64{42} << "42";
    QTest::newRow("negative") << qint64{-12} << "-12";
    QTest::newRow("no grouping") << qint64{4294967296} << "4294967296";
    QTest::newRow("64-bit smallest")
        << std::numeric_limits<qint64>::min() << "-9223372036854775808";
}

void TestNumbers::intToStr()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(IntToStr(value)), text);
}

void TestNumbers::quotientToStr_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("comma");
    QTest::addColumn<QString>("point");
    QTest::newRow("10 / 4") << 10 << 4 << "2,5"
                            << "2.5";
    QTest::newRow("1 / 3") << 1 << 3 << "0,333333333333333"
                           << "0.333333333333333";
    QTest::newRow("2 / 3") << 2 << 3 << "0,666666666666667"
                           << "0.666666666666667";
    QTest::newRow("8 / 2") << 8 << 2 << "4"
                           << "4";
    QTest::newRow("0 / 5") << 0 << 5 << "0"
                           << "0";
    QTest::newRow("0 / -5") << 0 << -5 << "0"
                            << "0";
    QTest::newRow("-7 / 2") << -7 << 2 << "-3,5"
                            << "-3.5";
    QTest::newRow("1 / 100000") << 1 << 100000 << "1E-5"
                                << "1E-5";
    QTest::newRow("1 / 10000") << 1 << 10000 << "0,0001"
                               << "0.0001";
    QTest::newRow("3 / 200000") << 3 << 200000 << "1,5E-5"
                                << "1.5E-5";
    QTest::newRow("1 / 2147483647") << 1 << 2147483647 << "4,6566128752458E-10"
                                    << "4.6566128752458E-10";
    QTest::newRow("largest / 1") << 2147483647 << 1 << "2147483647"
                                 << "2147483647";
    QTest::newRow("smallest / -1") << std::numeric_limits<int>::min() << -1 << "2147483648"
                                   << "2147483648";
    QTest::newRow("1000 / 7") << 1000 << 7 << "142,857142857143"
                              << "142.857142857143";
    // Exact halfway between two 15-digit values: ties go to the even digit.
    QTest::newRow("32769 / 32768, tie to even below") << 32769 << 32768 << "1,00003051757812"
                                                      << "1.00003051757812";
    QTest::newRow("32771 / 32768, tie to even above") << 32771 << 32768 << "1,00009155273438"
                                                      << "1.00009155273438";
    // The quotient is rounded to 64 bits before it is written, and that first rounding moves
    // these across the middle between two 15-digit values: the exact quotient would round the
    // other way (…878, …750, …720, …985, …136, …093).
    QTest::newRow("365 / 69893, rounds up") << 365 << 69893 << "0,00522226832443879"
                                            << "0.00522226832443879";
    QTest::newRow("710 / 79501, rounds down") << 710 << 79501 << "0,00893070527414749"
                                              << "0.00893070527414749";
    QTest::newRow("1385375046 / 1246507370, rounds up")
        << 1385375046 << 1246507370 << "1,11140541912721"
        << "1.11140541912721";
    QTest::newRow("-1205976683 / 17801239, rounds toward zero")
        << -1205976683 << 17801239 << "-67,7467834120984"
        << "-67.7467834120984";
    QTest::newRow("5401 / 563446365, E notation") << 5401 << 563446365 << "9,58565062355137E-6"
                                                  << "9.58565062355137E-6";
    QTest::newRow("271386656 / -87537456, away from zero")
        << 271386656 << -87537456 << "-3,10023466983094"
        << "-3.10023466983094";
}

void TestNumbers::quotientToStr()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, comma);
    QFETCH(QString, point);
    const Extended q = ExtendedQuotient(a, b);
    QCOMPARE(QString::fromStdString(QuotientToStr(q, ",")), comma);
    QCOMPARE(QString::fromStdString(QuotientToStr(q, ".")), point);
    // The same value the x87 unit gives, zero's sign included, and the same text from it.
    const long double x87 = static_cast<long double>(a) / static_cast<long double>(b);
    QVERIFY(static_cast<long double>(q) == x87);
    QCOMPARE(std::signbit(static_cast<long double>(q)), std::signbit(x87));
    QCOMPARE(QString::fromStdString(QuotientToStr(x87, ",")), comma);
}

// Values no quotient of two 32-bit integers reaches, through the long double route.
void TestNumbers::extendedToStr_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("largest") << std::numeric_limits<long double>::max() << "1.18973149535723E4932";
    QTest::newRow("smallest normal")
        << std::numeric_limits<long double>::min() << "3.36210314311209E-4932";
    QTest::newRow("smallest subnormal")
        << std::numeric_limits<long double>::denorm_min() << "3.64519953188247E-4951";
    QTest::newRow("10^15, E notation") << 1e15L << "1E15";
    QTest::newRow("10^15 - 1, fixed") << 999999999999999.0L << "999999999999999";
    QTest::newRow("rounds up to 10^15") << 999999999999999.5L << "1E15";
    QTest::newRow("2^64") << 18446744073709551616.0L << "1.84467440737096E19";
    QTest::newRow("minus zero") << -0.0L << "0";
    QTest::newRow("not a number") << std::numeric_limits<long double>::quiet_NaN() << "NAN";
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity() << "INF";
    QTest::newRow("minus infinity") << -std::numeric_limits<long double>::infinity() << "-INF";
}

void TestNumbers::extendedToStr()
{
    QFETCH(long double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(QuotientToStr(value, ".")), text);
}

// Where the text turns to E notation, beyond any quotient of two 32-bit integers: from exponent 15
// up and below -4, the exponent being that of the value rounded to 15 digits.
void TestNumbers::quotientNotationEdges_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1E15") << 1E15L << "1E15";
    QTest::newRow("999999999999999") << 999999999999999.0L << "999999999999999";
    QTest::newRow("999999999999999.9 rounds to 1E15") << 999999999999999.9L << "1E15";
    QTest::newRow("just below 1E-4") << 9.99999999999999E-5L << "9,99999999999999E-5";
    QTest::newRow("9.999999999999999E-5 rounds to 1E-4") << 9.999999999999999E-5L << "0,0001";
}

void TestNumbers::quotientNotationEdges()
{
    QFETCH(long double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(QuotientToStr(value, ",")), text);
}

void TestNumbers::quotientIgnoresCLocale()
{
    // Qt sets the C locale from the environment; the separator must still be the one given.
    const char *previous = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!setlocale(LC_NUMERIC, "fr_FR.UTF-8") && !setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");
    const std::string text = QuotientToStr(2.5L, ".");
    setlocale(LC_NUMERIC, saved.c_str());
    QCOMPARE(QString::fromStdString(text), QStringLiteral("2.5"));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
