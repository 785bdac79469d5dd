#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// One quiz: ten questions, each a number to be read in base 2, 8 or 16.
// The state is program-wide, as the question window writes it and the result
// window reads it; the operations never show anything themselves.
namespace quiz {

inline constexpr qint32 questionCount = 10;
inline constexpr qint32 maxAnswerLength = 5;
inline constexpr qint32 lowestNumber = 50;
inline constexpr qint32 numberCount = 215; // so the highest number is 264

extern qint32 k;      // question being shown, from 1; 11 once the quiz is over
extern qint32 n;      // base code of the question: 1, 2 or 3 for base 2, 8, 16
extern qint32 b;      // the number asked for, which is also the right answer
extern qint32 answer; // the last accepted answer
extern qint32 ball;   // questions answered correctly

enum class Verdict {
    Empty,      // nothing typed
    TooLong,    // more than maxAnswerLength characters
    NotANumber, // decimalToInt() cannot read it
    Accepted,
};

// Seeds the generator from the high-resolution clock, zeroes the count and
// draws question 1.
void start();

// Makes start() seed with this value instead of the clock, or with nothing
// from the clock again: where showing a window starts the quiz, a test that
// drives the windows replays all its questions from a seed of its own.
void setStartSeed(std::optional<quint32> seed);

// Draws the number and the base of a new question.
void draw();

// The base of the current question, 2, 8 or 16 after n; 0 for any other n.
qint32 base();

// The current number in its base, and the base as shown beside it: "(2)".
QString digits();
QString baseLabel();

// Judges the answer text. Only an accepted answer changes the state.
Verdict check(QStringView text);

// Moves to the next question. Returns true when the quiz is over.
bool advance();

} // namespace quiz
