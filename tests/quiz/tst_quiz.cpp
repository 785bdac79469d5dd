/*
 * Exercises the quiz engine on its own, without windows: seeding and drawing questions, showing a
 * number in its base, judging an answer and moving on to the end. The engine keeps its state in
 * namespace-level variables that the tests read and also set directly, so init() puts a fresh,
 * clock-seeded quiz in place before every test and data row. A run goes start(), then check() and
 * advance() for each question, until advance() returns true. Tests with a _data partner take their
 * rows from it through QFETCH.
 */
#include "bases.h"
#include "quiz.h"

#include <QScopeGuard>
#include <QTest>

#include <set>

using namespace Qt::StringLiterals;

// Lets a verdict travel through the data table: check_data() declares a column of this type and
// QTEST in check() compares against it.
Q_DECLARE_METATYPE(quiz::Verdict)

namespace {

using Questions = QList<QPair<qint32, qint32>>;

// A quiz started with the seed given, as the walk starts one; the clock
// seeds again once the test is over (init).
void startWith(quint32 seed)
{
    // The seed has to be in place before start(), which already draws question 1.
    quiz::setStartSeed(seed);
    quiz::start();
}

// The bases and numbers of the quiz from the current question to its end.
Questions drawnToTheEnd()
{
    // The current question is recorded before advance() replaces it, so question 1 is included and
    // the call that ends the quiz adds nothing: ten entries from a fresh start.
    Questions drawn;
    do
        drawn.append({quiz::n, quiz::b});
    while (!quiz::advance());
    return drawn;
}

} // namespace

class TestQuiz : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void startsAtQuestionOne_data();
    void startsAtQuestionOne();
    void seedReplaysTheQuestions();
    void startSeedStandsForTheClock();
    void drawsWithinRangeInEveryBase();
    void firstQuestionTakesEveryBase();
    void showsTheNumberInItsBase();
    void check_data();
    void check();
    void wholeQuiz_data();
    void wholeQuiz();
    void advanceKeepsTheCount();
};

void TestQuiz::init()
{
    // Lifts any seed a previous test left behind, also one that stopped halfway at a failed check.
    quiz::setStartSeed(std::nullopt);
    quiz::start();
}

void TestQuiz::startsAtQuestionOne_data()
{
    QTest::addColumn<bool>("seeded");
    QTest::newRow("from the clock") << false;
    QTest::newRow("with a seed") << true;
}

void TestQuiz::startsAtQuestionOne()
{
    QFETCH(bool, seeded);

    // Values no fresh quiz has, with base and number outside their ranges, so that the checks
    // below pass only if start() sets all four.
    quiz::ball = 4;
    quiz::k = 7;
    quiz::b = 0;
    quiz::n = 0;
    if (seeded)
        startWith(7);
    else
        quiz::start();
    QCOMPARE(quiz::k, 1);
    QCOMPARE(quiz::ball, 0);
    QVERIFY(quiz::b >= 50 && quiz::b <= 264);
    QVERIFY(quiz::n >= 1 && quiz::n <= 3);
}

// The ten questions a seed gives, with their bases, and those alone.
void TestQuiz::seedReplaysTheQuestions()
{
    const auto questions = [](quint32 seed) {
        startWith(seed);
        return drawnToTheEnd();
    };
    const auto first = questions(2024);
    QCOMPARE(first.size(), quiz::questionCount);
    // Running another seed in between also shows that the replay of 2024 depends on the seed alone
    // and not on what was drawn before it.
    QVERIFY(questions(2025) != first);
    QCOMPARE(questions(2024), first);
}

// With a start seed set, every start() draws the same questions, question 1
// included; taken back, the clock seeds again.
void TestQuiz::startSeedStandsForTheClock()
{
    // A failing QCOMPARE returns from the function at once; the guard takes the seed back on that
    // way out too.
    const auto clockAgain = qScopeGuard([] { quiz::setStartSeed(std::nullopt); });
    startWith(2024);
    const Questions seeded = drawnToTheEnd();

    // The seed is not set again here: it has to outlast each start() and the draws that follow it.
    for (int i = 0; i < 3; ++i) {
        quiz::start();
        QCOMPARE(quiz::k, 1);
        QCOMPARE(quiz::ball, 0);
        QCOMPARE(drawnToTheEnd(), seeded);
    }

    quiz::setStartSeed(std::nullopt);
    // Single draws may coincide, so the test asks only that twenty starts do not all give the same
    // pair.
    std::set<QPair<qint32, qint32>> firsts;
    for (int i = 0; i < 20; ++i) {
        quiz::start();
        firsts.insert({quiz::n, quiz::b});
    }
    QVERIFY(firsts.size() > 1);
}

void TestQuiz::drawsWithinRangeInEveryBase()
{
    std::set<qint32> numbers;
    std::set<qint32> bases;
    for (int i = 0; i < 20000; ++i) {
        quiz::draw();
        QVERIFY2(quiz::b >= 50 && quiz::b <= 264, qPrintable(QString::number(quiz::b)));
        QVERIFY(quiz::n >= 1 && quiz::n <= 3);
        numbers.insert(quiz::b);
        bases.insert(quiz::n);
    }
    // 50 to 264 inclusive is 264 - 50 + 1 = 215 numbers. With the range checked in the loop, this
    // size means each one came up; 20000 draws make a miss negligible when the numbers are about
    // equally likely.
    QCOMPARE(numbers.size(), std::size_t(215));
    QCOMPARE(bases.size(), std::size_t(3));
}

// Looks at question 1 alone, which start() draws: a quiz that always opened in the same base would
// fail here.
void TestQuiz::firstQuestionTakesEveryBase()
{
    std::set<qint32> bases;
    for (int i = 0; i < 300; ++i) {
        quiz::start();
        bases.insert(quiz::n);
    }
    QCOMPARE(bases.size(), std::size_t(3));
}

void TestQuiz::showsTheNumberInItsBase()
{
    // The lengths are those of the range's ends: 50 is 110010, 62 and 32 in bases 2, 8 and 16, and
    // 264 is 100001000, 410 and 108.
    const struct
    {
        qint32 n;
        int base;
        QString label;
        qsizetype shortest, longest;
    } bases[] = {{1, 2, u"(2)"_s, 6, 9}, {2, 8, u"(8)"_s, 2, 3}, {3, 16, u"(16)"_s, 2, 3}};
    for (const auto &row : bases) {
        for (qint32 number = 50; number <= 264; ++number) {
            quiz::n = row.n;
            quiz::b = number;
            QCOMPARE(quiz::base(), row.base);
            QCOMPARE(quiz::baseLabel(), row.label);
            bool ok = false;
            QCOMPARE(quiz::digits().toInt(&ok, row.base), number);
            QVERIFY(ok);
            // toInt() takes a "0x" prefix in base 16, so reading the number back would not notice
            // one; the length does, as "0x32" has four characters where three are the most.
            QVERIFY(quiz::digits().size() >= row.shortest && quiz::digits().size() <= row.longest);
        }
    }
}

void TestQuiz::check_data()
{
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quiz::Verdict>("verdict");
    QTest::addColumn<qint32>("counted");

    using V = quiz::Verdict;
    QTest::newRow("right") << 50 << u"50"_s << V::Accepted << 1;
    QTest::newRow("wrong") << 50 << u"51"_s << V::Accepted << 0;
    QTest::newRow("leading zeros") << 50 << u"0050"_s << V::Accepted << 1;
    // The largest number five digits can spell: far outside the quiz's range, yet a readable
    // answer that is merely wrong.
    QTest::newRow("five nines") << 264 << u"99999"_s << V::Accepted << 0;
    QTest::newRow("pasted negative") << 50 << u"-7"_s << V::Accepted << 0;
    QTest::newRow("pasted plus") << 50 << u"+50"_s << V::Accepted << 1;
    QTest::newRow("pasted leading space") << 50 << u" 50"_s << V::Accepted << 1;
    // The question asks for decimal: the digits shown, in a hexadecimal form, are no answer.
    QTest::newRow("pasted dollar") << 50 << u"$32"_s << V::NotANumber << 0;
    QTest::newRow("pasted 0x") << 50 << u"0x32"_s << V::NotANumber << 0;
    QTest::newRow("pasted 0X") << 50 << u"0X32"_s << V::NotANumber << 0;
    // Hexadecimal 82 is 130, so the text would count as right if the prefix were honoured.
    QTest::newRow("pasted x") << 130 << u"x82"_s << V::NotANumber << 0;
    QTest::newRow("pasted X") << 130 << u"X82"_s << V::NotANumber << 0;
    QTest::newRow("pasted 0x, hex letter") << 183 << u"0xB7"_s << V::NotANumber << 0;
    // Hexadecimal 45 is 69, the number asked for; dropping the dollar sign and reading 45 would
    // give Accepted instead.
    QTest::newRow("pasted dollar, decimal-looking") << 69 << u"$45"_s << V::NotANumber << 0;
    QTest::newRow("pasted signed hex") << 50 << u"+$32"_s << V::NotANumber << 0;
    QTest::newRow("pasted space, then x") << 50 << u" x32"_s << V::NotANumber << 0;
    QTest::newRow("empty") << 50 << QString() << V::Empty << 0;
    // Worth 50, but six units long: the length decides before the value does.
    QTest::newRow("six digits") << 50 << u"000050"_s << V::TooLong << 0;
    QTest::newRow("long paste") << 50 << QString(100000, u'x') << V::TooLong << 0;
    // Length counts UTF-16 units: one character outside the BMP counts two.
    QTest::newRow("astral, six units") << 50 << u"1234\U0001F600"_s << V::TooLong << 0;
    // Three digits and a surrogate pair make five units, which passes the length limit and fails
    // only as a number.
    QTest::newRow("astral, five units") << 50 << u"123\U0001F600"_s << V::NotANumber << 0;
    QTest::newRow("trailing space") << 50 << u"50 "_s << V::NotANumber << 0;
    QTest::newRow("letters") << 50 << u"abc"_s << V::NotANumber << 0;
    QTest::newRow("lone minus") << 50 << u"-"_s << V::NotANumber << 0;
    QTest::newRow("full-width digits") << 50 << u"\uff15\uff10"_s << V::NotANumber << 0;
    QTest::newRow("blank of five") << 50 << u"     "_s << V::NotANumber << 0;
}

void TestQuiz::check()
{
    QFETCH(qint32, number);
    QFETCH(QString, text);
    QFETCH(qint32, counted);

    quiz::b = number;
    // Starting from 3 rather than 0 tells adding a point from setting the count to 1.
    quiz::ball = 3;
    // A marker that must survive a refused text: answer may change only on Accepted.
    quiz::answer = 12345;
    const qint32 k = quiz::k;
    const qint32 n = quiz::n;

    const quiz::Verdict verdict = quiz::check(text);
    QTEST(verdict, "verdict");
    QCOMPARE(quiz::ball, 3 + counted);
    QCOMPARE(quiz::b, number);
    QCOMPARE(quiz::k, k);
    QCOMPARE(quiz::n, n);
    if (verdict != quiz::Verdict::Accepted)
        QCOMPARE(quiz::answer, 12345);
}

void TestQuiz::wholeQuiz_data()
{
    QTest::addColumn<int>("rightAnswers");
    for (int right : {0, 1, 7, 9, 10})
        QTest::addRow("%d right", right) << right;
}

// Answers the first questions right and the rest wrong, as a student would.
void TestQuiz::wholeQuiz()
{
    QFETCH(int, rightAnswers);

    quiz::start();
    QList<qint32> shown;
    for (;;) {
        shown.append(quiz::k);
        const qint32 number = quiz::digits().toInt(nullptr, quiz::base());
        QVERIFY(number >= 50 && number <= 264);
        // shown already holds the current question, so its size is the question's number: with
        // rightAnswers 7, questions 1 to 7 are answered right and question 8 gets number + 1. The
        // wrong value is at most 265, still a readable answer, hence Accepted either way.
        const bool right = shown.size() <= rightAnswers;
        QCOMPARE(
            quiz::check(QString::number(right ? number : number + 1)), quiz::Verdict::Accepted);
        QVERIFY(quiz::ball <= shown.size());
        if (quiz::advance())
            break;
    }
    QCOMPARE(shown, (QList<qint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The advance() that ends the quiz still steps the counter, leaving it one past the last
    // question.
    QCOMPARE(quiz::k, 11);
    QCOMPARE(quiz::ball, rightAnswers);
}

// Moving on before the tenth question goes on to the next and keeps the count.
void TestQuiz::advanceKeepsTheCount()
{
    quiz::start();
    QCOMPARE(quiz::ball, 0);
    QCOMPARE(quiz::check(QString::number(quiz::b)), quiz::Verdict::Accepted);
    QVERIFY(!quiz::advance());
    QCOMPARE(quiz::k, 2);
    QCOMPARE(quiz::ball, 1);
}

// Runs with a QCoreApplication only, so these tests need no display.
QTEST_GUILESS_MAIN(TestQuiz)
#include "tst_quiz.moc"
