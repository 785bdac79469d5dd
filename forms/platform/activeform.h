#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// The window a message box stands over: the active one. While another
// program is in front, as when a log-off comes from the desktop, or once the
// active form is closed, Qt has no active window; the classic platform still
// has an active form: of those on screen, the one shown or activated last.
// The application object makes the one tracker, as its child, and has it
// watch each form.
class ActiveForm : public QObject
{
    Q_OBJECT

public:
    explicit ActiveForm(QObject *application);

    void watch(QWidget *form);

    // The active form, or null when no form is on screen.
    QWidget *form() const;

    // The running application's active form, as its tracker knows it.
    static QWidget *current();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> lastActiveFirst;
};

} // namespace platform
