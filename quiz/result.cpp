/*
 * Turns the count of right answers into the texts of the result window.
 */
#include "result.h"

#include "quiz.h"

using namespace Qt::StringLiterals;

namespace quiz {
namespace {

QString mark(qint32 ball)
{
    if (ball < 5)
        return u"2"_s;
    if (ball <= 6)
        return u"3"_s;
    if (ball <= 8)
        return u"4"_s;
    return u"5"_s;
}

} // namespace

Result result(qint32 ball)
{
    // Multiplied before the integer division, which would otherwise drop the fraction: 7 gives 700
    // / 10 = 70, not 0.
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
