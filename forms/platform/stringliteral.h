#pragma once

// Qt 6.4's u"..."_s for Qt 5.15, which the Windows build uses; the build puts
// this header before every source of the targets that link stringliteral.

#include <QString>

#if QT_VERSION < QT_VERSION_CHECK(6, 4, 0)
namespace Qt {
inline namespace Literals {
inline namespace StringLiterals {

// The literal's characters live as long as the program: the string need not copy them.
inline QString operator""_s(const char16_t *text, size_t size) noexcept
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text), int(size));
}

} // namespace StringLiterals
} // namespace Literals
} // namespace Qt
#endif
