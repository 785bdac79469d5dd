#pragma once

#include "answerreader.h"

#include <QString>

// The walk's own judgement of what the quiz must do, worked out apart from
// the engine: the answer as the tests read it, and the school scale.
namespace walk {

oracle::Answer readAnswer(const QString &text);

// The result window's figures for a count of right answers.
struct Figures
{
    QString correct, wrong, percentage, mark;
};

Figures figuresFor(int ball);

} // namespace walk
