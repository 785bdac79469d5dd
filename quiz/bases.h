#pragma once

#include <QString>

namespace quiz {

// The digits of a positive number in base 2, 8 or 16, most significant first,
// without prefix, sign or leading zeros. Zero and negative numbers give "".
QString bin(qint32 x);
QString oct(qint32 x);
QString hex(qint32 x);

} // namespace quiz
