#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QRect;
class QWidget;

// What every window of the program shares: its face, its font, its credit line.
namespace platform {

class Edit;

// The window kind of a form: the main form is a plain window; a form that
// it owns is transient for it, so that it stays in front of it and has no
// taskbar entry of its own, yet keeps the title-bar buttons of a window.
Qt::WindowFlags formFlags(const QWidget *owner);

// Tahoma at the given character height in pixels; a Tahoma-compatible face
// where the system has none, the default face where neither is found.
QFont tahoma(int pixelSize);

// The button-face background and the window font of every form.
void applyFormLook(QWidget *form);

// A one-line plain-text label at a designed position that sizes itself to
// its text; call fitLabel() again after changing the text. A line break in
// the text is drawn as a blank.
QLabel *addLabel(QWidget *parent, int left, int top, int pixelSize, const QString &text);
void fitLabel(QLabel *label, const QString &text);

// A one-line field and a push button at a designed place. No button is a
// default button: Enter presses nothing.
Edit *addField(QWidget *parent, const QRect &geometry, int pixelSize, const QString &text);
QPushButton *addButton(QWidget *parent, const QRect &geometry, int pixelSize, const QString &text);

// The author's credit line near the bottom left of a window.
QLabel *addCreditLine(QWidget *parent, int left, int top);

// Shows a form, or brings it forward when it is already shown.
void showForm(QWidget *form);

} // namespace platform
