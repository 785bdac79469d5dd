#pragma once

#include <QString>

// The program's three message boxes. Each is modal to the whole program.
namespace platform {

// A plain message with "OK", captioned with the application title.
void showMessage(const QString &text);

// A question with "&Yes", the default, and "&No", captioned "Confirm".
// Returns true for Yes only: No and a box closed without a choice are no,
// and so is a question asked while another box is up.
bool confirm(const QString &text);

// The report of a failure: the application title, an error icon and "OK".
void showError(const QString &text);

// The caption of the message and of the error box: the program file's name up
// to its first ".", with all but its first character in lower case.
QString messageTitle();
QString titleFromFileName(const QString &filePath);

// The failure text as the error box shows it: with a full stop, unless it
// ends in "." or in a character below "." already.
QString withFullStop(const QString &text);

} // namespace platform
