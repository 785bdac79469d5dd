#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>

class QWidget;

namespace walk {

// What the walk writes down: the faults it finds, the last steps for the
// report, and how often each kind of thing happened.
class Journal
{
public:
    explicit Journal(quint32 seed);

    void beginRun(int run);
    void beginStep();
    void endStep();

    void problem(const QString &what) { problems.append(what); }
    void note(const QString &what);
    void count(const QString &what) { ++counts[what]; }

    quint32 seed() const { return walkSeed; }
    int run() const { return runNumber; }
    int step() const { return stepNumber; }
    bool failed() const { return !problems.isEmpty(); }
    // The faults, the steps that led there and how to replay them.
    QString report() const;
    QString statistics() const;

private:
    quint32 walkSeed;
    bool trace;
    int runNumber = 0;
    int stepNumber = 0;
    QString current;
    std::deque<QString> recent;
    QStringList problems;
    QMap<QString, int> counts;
};

// A window as the report names it.
QString formName(const QWidget *form);

// A text as the report shows it: quoted, cut short, every unit that does
// not print as its code.
QString shortText(const QString &text);

} // namespace walk
