#pragma once

#include "answerreader.h"

#include <QString>

// What the walk expects of the quiz: the answer as the tests read it, worked
// out apart from the engine, and the result's figures for a count.
namespace walk {

oracle::Answer readAnswer(const QString &text);

// The result window's figures for a count of right answers.
struct Figures
{
    QString correct, wrong, percentage, mark;
};

Figures figuresFor(int ball);

} // namespace walk
