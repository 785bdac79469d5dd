#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quiz {

// Text to a 32-bit integer, as the answer is read: leading spaces, an optional
// sign, then decimal digits, and nothing after them. The answer asks for the
// number in decimal, so the digits shown for a base-16 question must not pass
// for it with a prefix in front: a text in "$", "x" or "0x" form fails, as
// does one out of range.
std::optional<qint32> decimalToInt(QStringView text);

// The message for a text that decimalToInt() cannot read.
QString notAnIntegerMessage(QStringView text);

} // namespace quiz
