#pragma once

#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QRect;
class QWidget;

// The controls of the forms at their designed places, in the forms' font.
namespace platform {

class Edit;

// Tahoma at the given character height in pixels; a Tahoma-compatible face
// where the system has none, the default face where neither is found.
QFont tahoma(int pixelSize);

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
QLabel *addCreditLine(QWidget *parent, int left, int top, const QString &text);

} // namespace platform
