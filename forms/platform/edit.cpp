#include "edit.h"

#include "mouseposition.h"
#include "oneline.h"
#include "typing.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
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
        paste();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A commit is typing by other means: only what the key-press handler keeps
// goes in. The preedit goes on as the input method gives it, so a commit
// refused whole still ends the composition and leaves the field as it was.
void Edit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    const QString kept = typed(commit);
    if (kept == commit) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    // A commit refused whole takes nothing out either, as a refused key.
    if (!kept.isEmpty())
        filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

// Offers each character of text to the key-press handler as a key press
// offers it, and returns those it keeps, as they were typed. A character
// beyond the Basic Multilingual Plane is offered by its first half, as a key
// press offers it, and kept or refused whole.
QString Edit::typed(const QString &text)
{
    QString kept;
    qsizetype i = 0;
    while (i < text.size()) {
        QChar key = text.at(i);
        qsizetype length = 1;
        if (key.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        emit keyPress(key);
        if (!key.isNull())
            kept += text.mid(i, length);
        i += length;
    }
    return kept;
}

void Edit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(mousePosition(event)))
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
            connect(action, &QAction::triggered, this, &Edit::paste);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void Edit::paste()
{
    putIn(QGuiApplication::clipboard()->text());
}

// The line is cut before it goes in, so a text that brings nothing changes
// nothing, and the field's undo history stays as it was.
void Edit::putIn(const QString &text)
{
    if (isReadOnly())
        return;
    const QString line
        = text.left(std::find_if(text.cbegin(), text.cend(), isLineBreak) - text.cbegin());
    if (!line.isEmpty() || hasSelectedText())
        insert(line);
}

} // namespace platform
