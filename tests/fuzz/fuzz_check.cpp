// Fuzzing of quiz::check(): the verdict must follow the length rule and the
// conversion in decimal, and only an accepted answer may touch the state.
// The conversion, quiz::decimalToInt(), is also held against the tests' own
// reading on the whole text, of any length.

#include "answerreader.h"
#include "convert.h"
#include "quiz.h"
#include "utf16.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct State
{
    qint32 k, n, b, answer, ball;
};

State current()
{
    return {quiz::k, quiz::n, quiz::b, quiz::answer, quiz::ball};
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "check: %s\n", what);
    std::abort();
}

void require(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

void compare(std::optional<qint32> got, std::optional<qint32> want)
{
    if (got == want)
        return;
    std::fprintf(stderr, "decimalToInt mismatch: engine %s %ld, reference %s %ld\n",
        got ? "reads" : "refuses", long(got.value_or(0)), want ? "reads" : "refuses",
        long(want.value_or(0)));
    std::abort();
}

// The tests' own verdict, in the engine's terms.
quiz::Verdict expected(oracle::Verdict verdict)
{
    switch (verdict) {
    case oracle::Verdict::Empty:
        return quiz::Verdict::Empty;
    case oracle::Verdict::TooLong:
        return quiz::Verdict::TooLong;
    case oracle::Verdict::NotANumber:
        return quiz::Verdict::NotANumber;
    case oracle::Verdict::Accepted:
        break;
    }
    return quiz::Verdict::Accepted;
}

} // namespace

// The first four bytes, low byte first, are the number asked for; the rest is
// the answer text. The other fields get values from the same bits, kept in the
// ranges a quiz uses, so that a stray write to any of them shows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::size_t header = size < 4 ? size : 4;
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < header; ++i)
        bits |= std::uint32_t(data[i]) << (8 * i);
    const std::u16string units = fuzz::utf16(data + header, size - header);
    const QStringView text(units.data(), qsizetype(units.size()));

    // The check reads at most five units; the conversion must hold beyond,
    // where the range and the long runs of digits are.
    compare(quiz::decimalToInt(text), oracle::readInteger(units));

    quiz::b = static_cast<qint32>(bits);
    quiz::k = qint32(1 + bits % 10);
    quiz::n = qint32(1 + (bits >> 8) % 3);
    quiz::ball = qint32((bits >> 16) % 10);
    quiz::answer = static_cast<qint32>(~bits);
    const State before = current();

    const quiz::Verdict verdict = quiz::check(text);
    const State after = current();

    require(after.k == before.k && after.n == before.n && after.b == before.b, "k, n or b changed");

    // The length rule and the decimal reading, as the tests read an answer.
    const oracle::Answer want = oracle::readAnswer(units);
    require(verdict == expected(want.verdict), "wrong verdict");

    if (verdict != quiz::Verdict::Accepted) {
        require(after.answer == before.answer && after.ball == before.ball,
            "a refused answer changed the state");
        return 0;
    }
    require(after.answer == want.value, "answer is not the value read");
    require(after.ball == before.ball + (want.value == before.b ? 1 : 0),
        "ball did not grow by exactly one for a right answer only");
    return 0;
}
