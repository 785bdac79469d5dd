// The random walk (walk/): long seeded sequences of what a student can do
// with keyboard and mouse, with the quiz's invariants checked after every step.
//
// NUMSYS_WALK_SEED=N replays a walk (the seed is printed at the start and in
// every failure; CI hands over one taken from the commit), NUMSYS_WALK_RUN=R
// replays only run R of it, NUMSYS_WALK_RUNS and NUMSYS_WALK_STEPS scale it,
// NUMSYS_WALK_TRACE=1 prints every step. A run that found a fault is kept in
// found_data().

#include "Unit2.h"
#include "support.h"
#include "walk.h"
#include "warnings.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <random>

class TestRandomWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void found_data();
    void found();
    void replaysItsQuestions();
    void walk();

private:
    static quint32 walkSeed();
    static QString runOnce(walk::Walk &walk, int run, int steps, int &total);
};

quint32 TestRandomWalk::walkSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("NUMSYS_WALK_SEED").toUInt(&ok);
    return ok ? seed : std::random_device()();
}

// One run from fresh forms, as the program starts; what went wrong, or an
// empty text.
QString TestRandomWalk::runOnce(walk::Walk &walk, int run, int steps, int &total)
{
    support::Forms forms;
    walk.beginRun(run);
    for (int i = 0; i < steps && !walk.failed() && walk.phase() != walk::Model::Phase::Ended; ++i) {
        walk.step();
        ++total;
    }
    return walk.failed() ? walk.report() : walk.questionsBesideResult();
}

void TestRandomWalk::initTestCase()
{
    walk::watchWarnings();
}

void TestRandomWalk::cleanupTestCase()
{
    walk::unwatchWarnings();
    qInfo("platform warnings tolerated: %d", walk::toleratedWarnings());
}

// Runs that once found a fault, replayed on every platform.
void TestRandomWalk::found_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("run");
    // Under Wine: a click outside the start window's menu, at a point that the
    // About window covered; the press went to the About window's link, the
    // release to the start window.
    QTest::newRow("menu closed by a click where another window is") << 3488123804u << 239;
}

void TestRandomWalk::found()
{
    QFETCH(quint32, seed);
    QFETCH(int, run);
    walk::Walk walk(seed);
    int total = 0;
    const QString fault = runOnce(walk, run, 600, total);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A run replayed from its seed and number asks the same questions, the first
// too, though the program seeds its questions from the clock.
void TestRandomWalk::replaysItsQuestions()
{
    using namespace Qt::StringLiterals;
    for (int run = 1; run <= 3; ++run) {
        QStringList asked[2];
        for (QStringList &questions : asked) {
            support::Forms forms;
            walk::Walk walk(2024);
            walk.beginRun(run);
            walk.fillAndStart(u"Анна"_s, u"8А"_s);
            walk.endStep();
            QVERIFY2(!walk.failed(), qPrintable(walk.report()));
            QCOMPARE(walk.phase(), walk::Model::Phase::Quiz);
            for (int question = 1; question <= 2; ++question) {
                questions.append(Form2->Label3->text() + Form2->Label4->text());
                walk.answer(u"0"_s);
                walk.click(Form2->Button2);
                walk.endStep();
                QVERIFY2(!walk.failed(), qPrintable(walk.report()));
            }
        }
        QCOMPARE(asked[0], asked[1]);
    }
}

void TestRandomWalk::walk()
{
    const quint32 seed = walkSeed();
    // Wine runs the walk some five times slower: fewer runs keep it as far
    // inside QtTest's limit for one function as on Linux.
    const int runs = qEnvironmentVariableIsSet("NUMSYS_WALK_RUNS")
        ? qEnvironmentVariableIntValue("NUMSYS_WALK_RUNS")
        : support::underWine() ? 45
                               : 250;
    const int steps = qEnvironmentVariableIsSet("NUMSYS_WALK_STEPS")
        ? qEnvironmentVariableIntValue("NUMSYS_WALK_STEPS")
        : 600;
    const bool one = qEnvironmentVariableIsSet("NUMSYS_WALK_RUN");
    const int only = qEnvironmentVariableIntValue("NUMSYS_WALK_RUN");
    qInfo("random walk seed %u, %d runs of up to %d steps (replay: NUMSYS_WALK_SEED=%u "
          "tst_randomwalk walk)",
        seed, runs, steps, seed);
    walk::Walk walk(seed);
    QElapsedTimer clock;
    clock.start();
    int total = 0;
    for (int run = one ? only : 1; run <= (one ? only : runs); ++run) {
        const QString fault = runOnce(walk, run, steps, total);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    qInfo("random walk seed %u: %d steps in %lld ms\n%s", seed, total, qint64(clock.elapsed()),
        qPrintable(walk.statistics()));
}

int main(int argc, char *argv[])
{
    return support::run<TestRandomWalk>(argc, argv);
}

#include "tst_randomwalk.moc"
