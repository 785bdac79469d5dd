#include "linklabel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace platform {

LinkLabel::LinkLabel(QWidget *parent) : MouseLabel(parent)
{
    // Tab only: a mouse click acts as on a classic label and takes no focus.
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // A held key opens the address once.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    MouseLabel::keyPressEvent(event);
}

// The focus frame goes first, under the text, so that the underline keeps
// the link's own colour where the frame meets it.
void LinkLabel::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Drawn however the focus came: Enter and Space act on this link.
        option.state |= QStyle::State_KeyboardFocusChange;
        option.backgroundColor = palette().color(backgroundRole());
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    MouseLabel::paintEvent(event);
}

} // namespace platform
