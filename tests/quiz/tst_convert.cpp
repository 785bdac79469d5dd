/*
 * Checks the reading of a text as a decimal 32-bit integer, and the message made for a text that
 * is no number. One table drives the conversion: each row pairs a text with an optional that holds
 * the expected number, or nothing where the text must be refused. A refusal therefore cannot pass
 * for a reading of zero.
 */
#include "convert.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Number = std::optional<qint32>;
// QTest keeps table cells by meta-type, so the optional has to be declared before a column can
// hold it.
Q_DECLARE_METATYPE(Number)

class TestConvert : public QObject
{
    Q_OBJECT

private slots:
    void decimalToInt_data();
    void decimalToInt();
    void message();
};

// Each text with its reading as an answer, in decimal only.
void TestConvert::decimalToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Number>("decimal");

    // Holds no value: a row ending in it demands a refusal.
    const Number fails;
    QTest::newRow("decimal") << u"50"_s << Number(50);
    QTest::newRow("leading zeros") << u"0050"_s << Number(50);
    QTest::newRow("zero") << u"0"_s << Number(0);
    QTest::newRow("plus") << u"+7"_s << Number(7);
    QTest::newRow("minus") << u"-7"_s << Number(-7);
    QTest::newRow("minus zero") << u"-0"_s << Number(0);
    QTest::newRow("leading spaces") << u"   42"_s << Number(42);
    QTest::newRow("spaces before sign") << u"  -42"_s << Number(-42);
    // The value is 1 although the text has 1001 characters, so length alone must not be taken for
    // overflow.
    QTest::newRow("decimal leading zeros, long") << QString(1000, u'0') + u"1"_s << Number(1);
    QTest::newRow("largest") << u"2147483647"_s << Number(2147483647);
    // The magnitude, 2147483648, is one more than the largest positive value. A reader that built
    // it in a signed 32-bit number before applying the sign would overflow.
    QTest::newRow("lowest") << u"-2147483648"_s << Number(std::numeric_limits<qint32>::min());

    // A hexadecimal form, whatever its digits, is no decimal number.
    QTest::newRow("dollar") << u"$32"_s << fails;
    QTest::newRow("x") << u"x32"_s << fails;
    QTest::newRow("X") << u"X32"_s << fails;
    QTest::newRow("0x") << u"0x32"_s << fails;
    QTest::newRow("0X") << u"0X32"_s << fails;
    QTest::newRow("hex lower") << u"$ff"_s << fails;
    QTest::newRow("hex upper") << u"$FF"_s << fails;
    QTest::newRow("hex mixed") << u"0xAbC"_s << fails;
    QTest::newRow("signed hex") << u"-$10"_s << fails;
    QTest::newRow("hex leading zeros") << u"$000000000001"_s << fails;
    QTest::newRow("largest hex") << u"$7FFFFFFF"_s << fails;
    QTest::newRow("lowest hex") << u"-$80000000"_s << fails;
    // Dropping the prefix would read 45 and heeding it would read 69; neither may come out.
    QTest::newRow("dollar, decimal-looking digits") << u"$45"_s << fails;
    QTest::newRow("0x, hex letter") << u"0xB7"_s << fails;
    QTest::newRow("x, decimal-looking digits") << u"x82"_s << fails;
    QTest::newRow("plus 0x") << u"+0x32"_s << fails;
    QTest::newRow("spaces, then 0x") << u"  0x32"_s << fails;
    // The first 0 is a number by itself, so this is refused only if the whole text has to be used
    // up.
    QTest::newRow("0x, zero digits") << u"0x0"_s << fails;

    // Unreadable in any base.
    QTest::newRow("empty") << QString() << fails;
    QTest::newRow("spaces only") << u"   "_s << fails;
    QTest::newRow("lone plus") << u"+"_s << fails;
    QTest::newRow("lone minus") << u"-"_s << fails;
    QTest::newRow("lone dollar") << u"$"_s << fails;
    QTest::newRow("lone 0x") << u"0x"_s << fails;
    QTest::newRow("sign then space") << u"- 5"_s << fails;
    QTest::newRow("two signs") << u"--5"_s << fails;
    // Spaces are skipped in front only: "   42" reads as 42, while a space after the digits spoils
    // the text.
    QTest::newRow("trailing space") << u"50 "_s << fails;
    QTest::newRow("inner space") << u"5 0"_s << fails;
    QTest::newRow("leading tab") << u"\t50"_s << fails;
    QTest::newRow("leading no-break space") << u"\u00a050"_s << fails;
    QTest::newRow("letters") << u"abc"_s << fails;
    QTest::newRow("hex digit in decimal") << u"5a"_s << fails;
    QTest::newRow("hex past F") << u"$fg"_s << fails;
    QTest::newRow("double prefix") << u"0x$5"_s << fails;
    QTest::newRow("decimal point") << u"5.0"_s << fails;
    // The NUL is appended as a QChar and counts in the string's length, so a reader that stopped
    // at it would wrongly give 5.
    QTest::newRow("NUL after digits") << u"5"_s + QChar(u'\0') << fails;
    QTest::newRow("one past largest") << u"2147483648"_s << fails;
    QTest::newRow("one below lowest") << u"-2147483649"_s << fails;
    QTest::newRow("hex past largest") << u"$80000000"_s << fails;
    QTest::newRow("all ones hex") << u"$FFFFFFFF"_s << fails;
    // Too large for 64 bits as well, so a wider type for the sum does not replace the check for
    // overflow.
    QTest::newRow("huge") << QString(5000, u'9') << fails;
    // QChar::isDigit() holds for these and for the full-width ones below. A reader built on it
    // would see 50 in both, but only ASCII digits count.
    QTest::newRow("Arabic-Indic digits") << u"\u0665\u0660"_s << fails;
    QTest::newRow("full-width digits") << u"\uff15\uff10"_s << fails;
    QTest::newRow("superscript two") << u"\u00b2"_s << fails;
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << fails;
    QTest::newRow("lone x") << u"x"_s << fails;
    QTest::newRow("zeros, then x") << u"00x5"_s << fails;
}

void TestConvert::decimalToInt()
{
    QFETCH(QString, text);
    QTEST(quiz::decimalToInt(text), "decimal");
}

void TestConvert::message()
{
    QCOMPARE(quiz::notAnIntegerMessage(u"12a"_s), u"'12a' is not a valid integer value"_s);
    // The text goes in as it stands, even when it looks like a placeholder.
    QCOMPARE(quiz::notAnIntegerMessage(u"%1 %2"_s), u"'%1 %2' is not a valid integer value"_s);
}

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
