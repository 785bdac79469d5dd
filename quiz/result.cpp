/*
 * Turns a count of right answers into display texts, grading the mark from the count itself, not
 * the percentage.
 */
#include "result.h"

#include "quiz.h"

namespace quiz {
namespace {

QString mark(qint32 ball)
{
    if (ball < 5)
        return QStringLiteral("2");
    if (ball <= 6)
        return QStringLiteral("3");
    if (ball <= 8)
        return QStringLiteral("4");
    return QStringLiteral("5");
}

} // namespace

Result result(qint32 ball)
{
    // Multiplying first matters in integer division: 7 gives 700 / 10 = 70, while 7 / 10 would
    // give 0.
    const qint32 rez = ball * 100 / questionCount;
    return {
        .total = QString::number(questionCount),
        .correct = QString::number(ball),
        .wrong = QString::number(questionCount - ball),
        .percentage = QString::number(rez) + u'%',
        .mark = mark(ball),
    };
}

} // namespace quiz
