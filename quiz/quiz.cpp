#include "quiz.h"

#include "bases.h"
#include "convert.h"

#include <chrono>
#include <random>

namespace quiz {

qint32 k = 0;
qint32 n = 0;
qint32 b = 0;
qint32 answer = 0;
qint32 ball = 0;

namespace {

std::mt19937 &generator()
{
    static std::mt19937 engine;
    return engine;
}

std::optional<quint32> &startSeed()
{
    // Kept from one quiz to the next, so while it is set every start() without an argument replays
    // the same questions.
    static std::optional<quint32> seed;
    return seed;
}

// Seeds from the high-resolution clock, which differs from run to run.
void randomize()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::seed_seq sequence{static_cast<quint32>(ticks), static_cast<quint32>(quint64(ticks) >> 32)};
    generator().seed(sequence);
}

// random(N): a uniform draw from 0 to N - 1. uniform_int_distribution
// rejects rather than takes a remainder: no bias.
qint32 random(qint32 bound)
{
    // uniform_int_distribution rejects rather than takes a remainder: no bias.
    return std::uniform_int_distribution<qint32>(0, bound - 1)(generator());
}

} // namespace

void start()
{
    if (const std::optional<quint32> seed = startSeed())
        generator().seed(*seed);
    else
        randomize();
    ball = 0;
    k = 0;
    draw();
    ++k;
}

void setStartSeed(std::optional<quint32> seed)
{
    startSeed() = seed;
}

void draw()
{
    b = random(numberCount) + lowestNumber;
    // The number is drawn before the base: swapping the two would change the questions that a
    // fixed seed gives.
    n = random(3) + 1;
}

qint32 base()
{
    switch (n) {
    case 1:
        return 2;
    case 2:
        return 8;
    case 3:
        return 16;
    }
    return 0;
}

QString digits()
{
    switch (n) {
    case 1:
        return bin(b);
    case 2:
        return oct(b);
    case 3:
        return hex(b);
    }
    return {};
}

QString baseLabel()
{
    if (base() == 0)
        return {};
    return QStringLiteral("(%1)").arg(base());
}

Verdict check(QStringView text)
{
    if (text.isEmpty())
        return Verdict::Empty;
    // Spaces and a sign count too: "264" after two spaces passes, after three it is too long.
    if (text.size() > maxAnswerLength)
        return Verdict::TooLong;
    // Read before anything changes, so an unreadable text leaves the question open.
    const auto value = decimalToInt(text);
    if (!value)
        return Verdict::NotANumber;
    answer = *value;
    if (answer == b)
        ++ball;
    return Verdict::Accepted;
}

bool advance()
{
    ++k;
    if (k > questionCount)
        return true;
    draw();
    return false;
}

} // namespace quiz
