#include "edit.h"

#include "oneline.h"
#include "typing.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>

#include <algorithm>

namespace platform {

Edit::Edit(QWidget *parent) : QLineEdit(parent)
{
    // Every change of the text passes the validator, whatever its way in.
    setValidator(new OneLine(this));
}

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
    if (event->matches(QKeySequence::Paste)) {
        pasteFirstLine();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void Edit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu's Paste goes the way Ctrl+V goes. Qt connects its own by name,
    // so the connection is found by its methods; one not found still pastes
    // through the validator.
    const QMetaObject &field = QLineEdit::staticMetaObject;
    const QMetaObject &item = QAction::staticMetaObject;
    const QMetaMethod qtPaste = field.method(field.indexOfSlot("paste()"));
    const QMetaMethod triggered = item.method(item.indexOfSignal("triggered()"));
    QMenu *menu = createStandardContextMenu();
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (disconnect(action, triggered, this, qtPaste)
            || disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, &Edit::pasteFirstLine);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The line is cut before it goes in, so a paste that brings nothing changes
// nothing, and the field's undo history stays as it was.
void Edit::pasteFirstLine()
{
    if (isReadOnly())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    const QString line
        = text.first(std::find_if(text.cbegin(), text.cend(), isLineBreak) - text.cbegin());
    if (!line.isEmpty() || hasSelectedText())
        insert(line);
}

} // namespace platform
