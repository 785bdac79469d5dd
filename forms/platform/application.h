#pragma once

#include "form.h"

#include <QApplication>
#include <QList>
#include <QPointer>

class QSessionManager;

namespace platform {

class ClickGuard;

// The application object: it creates the forms, takes its title from the
// program file's name, reports any failure that leaves a handler in the
// default error box, lets the forms refuse a session's log-off, knows the
// active form for the message boxes, and keeps the clicks meant for a window
// that went from the form shown in its place.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    // Creates a form owned by the main form, or the main form itself when
    // there is none yet. The main form is shown at once; the others wait.
    // The form's variable is cleared when the form goes.
    template <typename T>
    void createForm(T *&form)
    {
        form = new T(mainForm);
        connect(form, &QObject::destroyed, this, [&form] { form = nullptr; });
        addForm(form);
    }

    // The message box caption: the file name up to its first ".", with all
    // but its first character in lower case.
    static QString title();
    static QString titleFromFileName(const QString &filePath);

    bool notify(QObject *receiver, QEvent *event) override;

    // Asks every open form, as a close would, whether the session may end.
    bool mayEndSession();

    // The window a message box stands over: the active one. While another
    // program is in front, as when a log-off comes from the desktop, or once
    // the active form is closed, Qt has no active window; the classic
    // platform still has an active form: of those on screen, the one shown or
    // activated last.
    QWidget *activeForm() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addForm(Form *form);
    void commitData(QSessionManager &manager);

    Form *mainForm = nullptr;
    QList<QPointer<Form>> lastActiveFirst;
    QList<QPointer<Form>> forms;
    ClickGuard *clickGuard;
};

} // namespace platform
