/*
 * Collects a walk's notes step by step and turns them into a report that can be replayed. Notes
 * gather in one line between beginStep and endStep, which moves the line to the recent steps; the
 * report adds the unfinished line as the current one. Faults and counts carry over from run to
 * run.
 */
#include "journal.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace walk {

Journal::Journal(quint32 seed)
    : walkSeed(seed), trace(qEnvironmentVariableIntValue("NUMSYS_WALK_TRACE") != 0)
{ }

void Journal::beginRun(int run)
{
    // Clears only the run's own trail; once a problem is recorded, failed() stays true in later
    // runs too.
    runNumber = run;
    stepNumber = 0;
    recent.clear();
    current.clear();
}

void Journal::beginStep()
{
    ++stepNumber;
    current.clear();
}

void Journal::endStep()
{
    // The number goes in first, so a percent marker inside the notes is not replaced.
    const QString line = u"%1: %2"_s.arg(stepNumber).arg(current);
    if (trace)
        qInfo().noquote() << line;
    recent.push_back(line);
    if (recent.size() > 25)
        recent.pop_front();
}

void Journal::note(const QString &what)
{
    current += (current.isEmpty() ? QString() : u"; "_s) + what;
}

QString Journal::report() const
{
    // Each arg call fills both places of its marker, in the heading and in the replay command.
    QString text = u"random walk fault, seed %1 run %2 step %3 (replay: NUMSYS_WALK_SEED=%1 "
                   u"NUMSYS_WALK_RUN=%2 "
                   "tst_randomwalk walk)\n"_s.arg(walkSeed)
                       .arg(runNumber)
                       .arg(stepNumber);
    for (const QString &p : problems)
        text += u"  fault: "_s + p + u'\n';
    text += u"  last steps:\n"_s;
    for (const QString &r : recent)
        text += u"    "_s + r + u'\n';
    text += u"    now: "_s + current + u'\n';
    return text;
}

QString Journal::statistics() const
{
    QStringList lines;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        lines.append(u"  %1: %2"_s.arg(it.key()).arg(it.value()));
    return lines.join(u'\n');
}

QString formName(const QWidget *form)
{
    if (!form)
        return u"(gone)"_s;
    if (form == Form1)
        return u"Form1"_s;
    if (form == Form2)
        return u"Form2"_s;
    if (form == Form3)
        return u"Form3"_s;
    if (form == Form4)
        return u"Form4"_s;
    return QString::fromLatin1(form->metaObject()->className());
}

QString shortText(const QString &text)
{
    QString shown;
    for (QChar c : text.left(40)) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c.isSurrogate()
            || !c.isPrint())
            shown += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
        else
            shown += c;
    }
    if (text.size() > 40)
        shown += u"...(%1 units)"_s.arg(text.size());
    return u'"' + shown + u'"';
}

} // namespace walk
