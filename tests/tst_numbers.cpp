// Writing long double values as text, beyond any quotient of two 32-bit integers, and whatever
// the C locale. Reading and writing integers and the quotients' texts are in
// tests/core/tst_core.cpp, which both builds run.
#include "numbers.hpp"

#include <QTest>

#include <clocale>
#include <limits>

using namespace quiborant;

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void quotientNotationEdges_data();
    void quotientNotationEdges();
    void extendedToStr_data();
    void extendedToStr();
    void quotientIgnoresCLocale();
};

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
