#include "editaccessible.h"

#include "edit.h"

#include <QFontMetrics>

#include <algorithm>

namespace platform {

EditAccessible::EditAccessible(Edit *edit) : QAccessibleWidget(edit, QAccessible::EditableText) { }

Edit *EditAccessible::edit() const
{
    return static_cast<Edit *>(widget());
}

// As the keyboard reaches the field: only while it is shown and open to typing.
bool EditAccessible::takesText() const
{
    return edit()->isVisible() && !edit()->isReadOnly();
}

void *EditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString EditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return edit()->text();
    return QAccessibleWidget::text(t);
}

// The whole text, as a reader sets a field's value.
void EditAccessible::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value)
        QAccessibleWidget::setText(t, text);
    else
        replaceText(0, characterCount(), text);
}

QAccessible::State EditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (takesText())
        state.editable = true;
    else
        state.readOnly = true;
    state.selectableText = true;
    return state;
}

void EditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && edit()->hasSelectedText()) {
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
}

int EditAccessible::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

// A field has one selection at most: a new one takes the place of the old.
void EditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void EditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void EditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int EditAccessible::cursorPosition() const
{
    return edit()->cursorPosition();
}

void EditAccessible::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

QString EditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return QString();
    return edit()->text().mid(startOffset, endOffset - startOffset);
}

int EditAccessible::characterCount() const
{
    return int(edit()->text().size());
}

// Measured as Qt measures a field's characters: along the unscrolled line,
// from the field's left edge.
QRect EditAccessible::characterRect(int offset) const
{
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return QRect();
    const QFontMetrics metrics = edit()->fontMetrics();
    const QRect rect(metrics.horizontalAdvance(text(0, offset)), edit()->textMargins().top(),
        metrics.horizontalAdvance(character), metrics.height());
    return rect.translated(edit()->mapToGlobal(QPoint(0, 0)));
}

int EditAccessible::offsetAtPoint(const QPoint &point) const
{
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

// The cursor goes to the end first, so that the field scrolls the start in last.
void EditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    edit()->setCursorPosition(endIndex);
    edit()->setCursorPosition(startIndex);
}

// A field's text is all of one kind.
QString EditAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return QString();
}

void EditAccessible::deleteText(int startOffset, int endOffset)
{
    replaceText(startOffset, endOffset, QString());
}

// A paste from the screen reader comes here too, with the clipboard's text.
void EditAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// The range given is selected and the text put in over it, as a paste puts
// it: a line break in it keeps the rest of the field.
void EditAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    if (!takesText() || startOffset > endOffset)
        return;
    const int size = characterCount();
    const int start = std::clamp(startOffset, 0, size);
    edit()->setSelection(start, std::clamp(endOffset, start, size) - start);
    edit()->putIn(text);
}

} // namespace platform
