#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quiz {

// Text to a 32-bit integer, the platform's general reading: leading spaces, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X". Nothing may follow the digits. Returns nothing when the
// text is not such a number or is out of range.
std::optional<qint32> strToInt(QStringView text);

// The same reading restricted to decimal digits, for the answer: it asks for
// the number in decimal, and the digits shown for a base-16 question must not
// pass for it with a prefix in front. A text in "$", "x" or "0x" form fails.
std::optional<qint32> decimalToInt(QStringView text);

// The message for a text that strToInt() or decimalToInt() cannot read.
QString notAnIntegerMessage(QStringView text);

} // namespace quiz
