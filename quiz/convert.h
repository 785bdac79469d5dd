#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace quiz {

// Text to a 32-bit integer, read the way the answer field's text has always
// been read: leading spaces, an optional sign, then decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing may follow the
// digits. Returns nothing when the text is not such a number or is out of range.
std::optional<qint32> strToInt(QStringView text);

// The message for a text that strToInt() cannot read.
QString notAnIntegerMessage(QStringView text);

} // namespace quiz
