/*
 * Turns mouse events into signals; clickPending carries a left press to its release, which clicks
 * if still inside the label.
 */
#include "mouselabel.h"

#include "mouseposition.h"

#include <QMouseEvent>

namespace platform {

void MouseLabel::click()
{
    emit mouseDown(Qt::LeftButton);
    emit clicked();
    emit mouseUp(Qt::LeftButton);
}

void MouseLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        clickPending = true;
    emit mouseDown(event->button());
}

void MouseLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that follows then gives mouseUp without a second clicked.
    if (event->button() == Qt::LeftButton)
        clickPending = false;
    emit mouseDown(event->button());
}

void MouseLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(mousePosition(event));
    if (event->button() == Qt::LeftButton) {
        const bool click = clickPending && inside;
        clickPending = false;
        if (click)
            emit clicked();
        // Sent even outside the label, so each left mouseDown gets its mouseUp.
        emit mouseUp(event->button());
    } else if (inside) {
        emit mouseUp(event->button());
    }
}

} // namespace platform
