#include "convert.h"

using namespace Qt::StringLiterals;

namespace quiz {
namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = 16;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

enum class Prefixes { Hexadecimal, None };

std::optional<qint32> read(QStringView text, Prefixes prefixes)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    const auto at = [&](qsizetype pos) { return pos < size ? text[pos].unicode() : u'\0'; };

    while (at(i) == u' ' && i < size)
        ++i;

    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-') {
        negative = at(i) == u'-';
        ++i;
    }

    int base = 10;
    if (prefixes == Prefixes::Hexadecimal) {
        if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X') {
            base = 16;
            ++i;
        } else if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
            base = 16;
            i += 2;
        }
    }

    if (i >= size)
        return std::nullopt;

    // The magnitude may reach 2^31 only for a negative number; anything larger
    // fails at once, so long runs of digits cannot overflow.
    constexpr qint64 limit = qint64(1) << 31;
    qint64 magnitude = 0;
    for (; i < size; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    if (!negative && magnitude == limit)
        return std::nullopt;
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<qint32> strToInt(QStringView text)
{
    return read(text, Prefixes::Hexadecimal);
}

std::optional<qint32> decimalToInt(QStringView text)
{
    return read(text, Prefixes::None);
}

QString notAnIntegerMessage(QStringView text)
{
    return u"'%1' is not a valid integer value"_s.arg(text);
}

} // namespace quiz
