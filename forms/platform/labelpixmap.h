#pragma once

#include <QLabel>

namespace platform {

// Whether a label shows a picture: Qt 6's pixmap() gives it by value, Qt
// 5.15's by pointer unless asked for a value, a form Qt 6.6 deprecates.
inline bool showsPixmap(const QLabel *label)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return !label->pixmap().isNull();
#else
    return !label->pixmap(Qt::ReturnByValue).isNull();
#endif
}

} // namespace platform
