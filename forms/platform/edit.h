#pragma once

#include <QLineEdit>

namespace platform {

// A one-line field that reports what the classic edit control reports: a
// click, and each character typed, before the field takes it. A key-press
// handler discards the character by setting it to null. Pasted text is not
// typed and passes unseen.
class Edit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void clicked();
    void keyPress(QChar &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace platform
