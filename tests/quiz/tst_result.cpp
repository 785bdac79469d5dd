/*
 * Checks the figures of a finished quiz, all of them texts made from the number of right answers
 * out of ten. The total and the correct count are compared in the test itself, the others against
 * the table.
 */
#include "result.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestResult : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
};

void TestResult::figures_data()
{
    QTest::addColumn<qint32>("ball");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("mark");

    QTest::newRow("0") << 0 << u"10"_s << u"0%"_s << u"2"_s;
    QTest::newRow("1") << 1 << u"9"_s << u"10%"_s << u"2"_s;
    QTest::newRow("4") << 4 << u"6"_s << u"40%"_s << u"2"_s;
    // The mark changes at 5, 7 and 9 right answers. The rows stand on both sides of each step: 4
    // and 5, 6 and 7, 8 and 9.
    QTest::newRow("5") << 5 << u"5"_s << u"50%"_s << u"3"_s;
    QTest::newRow("6") << 6 << u"4"_s << u"60%"_s << u"3"_s;
    QTest::newRow("7") << 7 << u"3"_s << u"70%"_s << u"4"_s;
    QTest::newRow("8") << 8 << u"2"_s << u"80%"_s << u"4"_s;
    QTest::newRow("9") << 9 << u"1"_s << u"90%"_s << u"5"_s;
    QTest::newRow("10") << 10 << u"0"_s << u"100%"_s << u"5"_s;
}

void TestResult::figures()
{
    QFETCH(qint32, ball);
    const quiz::Result result = quiz::result(ball);
    QCOMPARE(result.total, u"10"_s);
    QCOMPARE(result.correct, QString::number(ball));
    QTEST(result.wrong, "wrong");
    QTEST(result.percentage, "percentage");
    QTEST(result.mark, "mark");
}

QTEST_GUILESS_MAIN(TestResult)
#include "tst_result.moc"
