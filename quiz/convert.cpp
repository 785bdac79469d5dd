#include "convert.h"

namespace quiz {

std::optional<qint32> decimalToInt(QStringView text)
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

    if (i >= size)
        return std::nullopt;

    // The magnitude may reach 2^31 only for a negative number; anything larger
    // fails at once, so long runs of digits cannot overflow.
    constexpr qint64 limit = qint64(1) << 31;
    qint64 magnitude = 0;
    for (; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (u - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    if (!negative && magnitude == limit)
        return std::nullopt;
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

QString notAnIntegerMessage(QStringView text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace quiz
