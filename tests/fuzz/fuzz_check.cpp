// Fuzzing of quiz::check(): the verdict must follow the length rule and the
// conversion in decimal, and only an accepted answer may touch the state.

#include "convert.h"
#include "quiz.h"
#include "utf16.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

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

// The answer is asked for in decimal: after the blanks and the sign, "$", "x",
// "X", "0x" or "0X" puts a text in hexadecimal form, which is not read.
bool hexadecimalForm(std::u16string_view text)
{
    const auto start = text.find_first_not_of(u' ');
    if (start == std::u16string_view::npos)
        return false;
    text.remove_prefix(start);
    if (text.starts_with(u'+') || text.starts_with(u'-'))
        text.remove_prefix(1);
    return text.starts_with(u'$') || text.starts_with(u'x') || text.starts_with(u'X')
        || text.starts_with(u"0x") || text.starts_with(u"0X");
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

    quiz::b = static_cast<qint32>(bits);
    quiz::k = qint32(1 + bits % 10);
    quiz::n = qint32(1 + (bits >> 8) % 3);
    quiz::ball = qint32((bits >> 16) % 10);
    quiz::answer = static_cast<qint32>(~bits);
    const State before = current();

    const quiz::Verdict verdict = quiz::check(text);
    const State after = current();

    require(after.k == before.k && after.n == before.n && after.b == before.b, "k, n or b changed");

    quiz::Verdict want = quiz::Verdict::Accepted;
    std::optional<qint32> value;
    if (units.empty()) {
        want = quiz::Verdict::Empty;
    } else if (units.size() > std::size_t(quiz::maxAnswerLength)) {
        want = quiz::Verdict::TooLong;
    } else {
        // strToInt() has its own differential target; here it reads only
        // what is written in decimal.
        if (!hexadecimalForm(units))
            value = quiz::strToInt(text);
        if (!value)
            want = quiz::Verdict::NotANumber;
    }
    require(verdict == want, "wrong verdict");

    if (verdict != quiz::Verdict::Accepted) {
        require(after.answer == before.answer && after.ball == before.ball,
            "a refused answer changed the state");
        return 0;
    }
    require(after.answer == *value, "answer is not the value read");
    require(after.ball == before.ball + (*value == before.b ? 1 : 0),
        "ball did not grow by exactly one for a right answer only");
    return 0;
}
