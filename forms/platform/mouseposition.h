#pragma once

#include <QMouseEvent>
#include <QPoint>

namespace platform {

// Where in its widget a mouse event happened: Qt 6's position(), Qt 5.15's
// localPos(), each deprecated or missing in the other.
inline QPoint mousePosition(const QMouseEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->localPos().toPoint();
#endif
}

} // namespace platform
