#pragma once

#include <QLineEdit>

namespace platform {

// A one-line field that reports what the classic edit control reports: a
// click, and each character typed, before the field takes it. A key-press
// handler discards the character by setting it to null. Characters an input
// method commits (dead keys, compose, IMEs) are typed too, and are offered one
// by one in the same way. Pasted text is not typed and passes unseen, but like
// any text put in it keeps only what comes before its first line break.
class Edit : public QLineEdit
{
    Q_OBJECT

public:
    explicit Edit(QWidget *parent = nullptr);

    // Puts text in as a paste does, by whatever way it comes: over the
    // selection, else at the cursor, only up to its first line break, and
    // what stood after it stays.
    void putIn(const QString &text);

signals:
    void clicked();
    void keyPress(QChar &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString typed(const QString &text);
    void paste();
};

} // namespace platform
