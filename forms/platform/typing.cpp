/*
 * Decides by key code first, then by the Ctrl modifier when the event carries no text, and last by
 * the event's own text, of which the first UTF-16 unit counts.
 */
#include "typing.h"

#include <QKeyEvent>

namespace platform {

QChar typedCharacter(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        break;
    }
    // Some platforms give Ctrl+letter no text; it still types a control character.
    if (event->text().isEmpty()) {
        // Ctrl+A gives 1 and Ctrl+Z 26.
        if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A
            && event->key() <= Qt::Key_Z)
            return QChar(event->key() - Qt::Key_A + 1);
        return {};
    }
    return event->text().front();
}

} // namespace platform
