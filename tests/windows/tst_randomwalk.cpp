// The random walk (walk/): long seeded sequences of what a student can do
// with keyboard and mouse, with the quiz's invariants checked after every step.
//
// NUMSYS_WALK_SEED=N replays a walk (the seed is printed at the start and in
// every failure), NUMSYS_WALK_RUN=R replays only run R of it,
// NUMSYS_WALK_RUNS and NUMSYS_WALK_STEPS scale it, NUMSYS_WALK_TRACE=1
// prints every step.

#include "support.h"
#include "walk.h"
#include "warnings.h"

#include <QElapsedTimer>

#include <random>

class TestRandomWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walk();

private:
    static quint32 walkSeed();
};

quint32 TestRandomWalk::walkSeed()
{
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("NUMSYS_WALK_SEED").toUInt(&ok);
    return ok ? seed : std::random_device()();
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

void TestRandomWalk::walk()
{
    const quint32 seed = walkSeed();
    const int runs = qEnvironmentVariableIsSet("NUMSYS_WALK_RUNS")
        ? qEnvironmentVariableIntValue("NUMSYS_WALK_RUNS")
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
        support::Forms forms;
        walk.beginRun(run);
        if (walk.failed())
            QFAIL(qPrintable(walk.report()));
        for (int i = 0; i < steps && walk.phase() != walk::Model::Phase::Ended; ++i) {
            walk.step();
            ++total;
            if (walk.failed())
                QFAIL(qPrintable(walk.report()));
        }
        if (!walk.questionsBesideResult().isEmpty())
            QFAIL(qPrintable(walk.questionsBesideResult()));
    }
    qInfo("random walk seed %u: %d steps in %lld ms\n%s", seed, total, qint64(clock.elapsed()),
        qPrintable(walk.statistics()));
}

int main(int argc, char *argv[])
{
    return support::run<TestRandomWalk>(argc, argv);
}

#include "tst_randomwalk.moc"
