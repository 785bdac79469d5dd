#include "edit.h"

#include "typing.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

void Edit::keyPressEvent(QKeyEvent *event)
{
    QChar key = typedCharacter(event);
    if (!key.isNull()) {
        emit keyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace platform
