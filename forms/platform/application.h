#pragma once

#include "form.h"

#include <QApplication>
#include <QList>
#include <QPointer>

class QSessionManager;

namespace platform {

class ActiveForm;
class ClickGuard;

// The application object: it creates the forms, reports any failure that
// leaves a handler in the default error box, lets the forms refuse a
// session's log-off, follows the active form for the message boxes, and keeps
// the clicks meant for a window that went from the form shown in its place.
class Application : public QApplication
{
    Q_OBJECT

public:
    // Whatever the command line holds, Qt sees the program's name alone.
    Application(int argc, char **argv);
    ~Application() override;

    // Creates a form owned by the main form, or the main form itself when
    // there is none yet; none is shown. The form's variable is cleared when
    // the form goes.
    template <typename T>
    void createForm(T *&form)
    {
        form = new T(mainForm);
        connect(form, &QObject::destroyed, this, [&form] { form = nullptr; });
        addForm(form);
    }

    bool notify(QObject *receiver, QEvent *event) override;

    // Asks every open form, as a close would, whether the session may end.
    bool mayEndSession();

private:
    void addForm(Form *form);
    void closeFormInPlace();
    void commitData(QSessionManager &manager);

    Form *mainForm = nullptr;
    QList<QPointer<Form>> forms;
    ActiveForm *activeForm;
    ClickGuard *clickGuard;
};

} // namespace platform
