#pragma once

#include <QFontDatabase>
#include <QStringList>

namespace platform {

// The font families installed: static in Qt 6, a database object's in Qt 5.15.
inline QStringList fontFamilies()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QFontDatabase::families();
#else
    return QFontDatabase().families();
#endif
}

} // namespace platform
