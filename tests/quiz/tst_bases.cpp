/*
 * Checks the writing of a number in binary, octal and hexadecimal, first against QString::number()
 * over a long unbroken range, then against digits written out by hand, which do not lean on Qt's
 * conversion. A last table holds the rule that zero and negative numbers give an empty string in
 * each base.
 */
#include "bases.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestBases : public QObject
{
    Q_OBJECT

private slots:
    void matchesPositionalNotation();
    void knownValues_data();
    void knownValues();
    void nothingForZeroAndNegatives_data();
    void nothingForZeroAndNegatives();
};

// Over the drawn range and well beyond, against Qt's own conversion.
void TestBases::matchesPositionalNotation()
{
    // The range runs past 65536, so a conversion that kept only 16 bits would fail.
    // QString::number() writes hexadecimal letters in lower case, hence toUpper().
    for (qint32 x = 1; x <= 70000; ++x) {
        QCOMPARE(quiz::bin(x), QString::number(x, 2));
        QCOMPARE(quiz::oct(x), QString::number(x, 8));
        QCOMPARE(quiz::hex(x), QString::number(x, 16).toUpper());
    }
    constexpr qint32 largest = std::numeric_limits<qint32>::max();
    // 31 one-bits make ten octal digits of 7 with one bit over, and seven F digits with three bits
    // over, a leading 7.
    QCOMPARE(quiz::bin(largest), QString(31, u'1'));
    QCOMPARE(quiz::oct(largest), u"17777777777"_s);
    QCOMPARE(quiz::hex(largest), u"7FFFFFFF"_s);
}

void TestBases::knownValues_data()
{
    QTest::addColumn<qint32>("x");
    QTest::addColumn<QString>("bin");
    QTest::addColumn<QString>("oct");
    QTest::addColumn<QString>("hex");

    QTest::newRow("lowest drawn") << 50 << u"110010"_s << u"62"_s << u"32"_s;
    QTest::newRow("highest drawn") << 264 << u"100001000"_s << u"410"_s << u"108"_s;
    QTest::newRow("upper-case letters") << 255 << u"11111111"_s << u"377"_s << u"FF"_s;
    QTest::newRow("two letters") << 171 << u"10101011"_s << u"253"_s << u"AB"_s;
    QTest::newRow("inner zeros") << 64 << u"1000000"_s << u"100"_s << u"40"_s;
    QTest::newRow("hex zeros") << 256 << u"100000000"_s << u"400"_s << u"100"_s;
}

void TestBases::knownValues()
{
    QFETCH(qint32, x);
    QTEST(quiz::bin(x), "bin");
    QTEST(quiz::oct(x), "oct");
    QTEST(quiz::hex(x), "hex");
}

void TestBases::nothingForZeroAndNegatives_data()
{
    QTest::addColumn<qint32>("x");
    QTest::newRow("zero") << 0;
    QTest::newRow("minus one") << -1;
    QTest::newRow("minus fifty") << -50;
    // Its positive counterpart does not fit in 32 bits, so negating before the test for sign would
    // overflow.
    QTest::newRow("lowest") << std::numeric_limits<qint32>::min();
}

void TestBases::nothingForZeroAndNegatives()
{
    QFETCH(qint32, x);
    QVERIFY(quiz::bin(x).isEmpty());
    QVERIFY(quiz::oct(x).isEmpty());
    QVERIFY(quiz::hex(x).isEmpty());
}

QTEST_GUILESS_MAIN(TestBases)
#include "tst_bases.moc"
