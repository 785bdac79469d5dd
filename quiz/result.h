#pragma once

#include <QString>

namespace quiz {

// The figures of the result window, as the texts it shows.
struct Result
{
    QString total;      // "10"
    QString correct;    // ball
    QString wrong;      // wrong or unsolved: 10 - ball
    QString percentage; // "70%"
    QString mark;       // "2" to "5"
};

Result result(qint32 ball);

} // namespace quiz
