#pragma once

#include <QChar>

class QKeyEvent;

namespace platform {

// The character that a key press types into a field, as a key-press handler
// sees it: text, backspace, and the control characters of Enter, Esc and
// Ctrl-key combinations. Keys that edit or move without typing (Tab,
// arrows, Delete, Shift+Insert) type nothing and give a null character.
QChar typedCharacter(const QKeyEvent *event);

} // namespace platform
