#include "application.h"

#include "accessibility/factory.h"
#include "activeform.h"
#include "clickguard.h"
#include "form.h"
#include "handler.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QSessionManager>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace platform {
namespace {

#ifdef Q_OS_WIN
// Qt declares the process unaware of the screen's dots per inch (qt.conf), so
// that Windows magnifies the windows. A process made aware before it could say
// so, as Wine makes every process, still gets unaware windows: a window takes
// the awareness of the thread that makes it. The call came with Windows 10
// 1607 and is looked up, so that the exe loads on Windows 7 and 8.1, where a
// process is unaware unless its manifest or a call of its own says otherwise.
void makeThreadDpiUnaware()
{
    using SetContext = DPI_AWARENESS_CONTEXT(WINAPI *)(DPI_AWARENESS_CONTEXT);
    const FARPROC found
        = GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext");
    // Through void (*)(), which GCC lets become any function type without a warning.
    if (const auto setContext = reinterpret_cast<SetContext>(reinterpret_cast<void (*)()>(found)))
        setContext(DPI_AWARENESS_CONTEXT_UNAWARE);
}
#endif

// Qt reads options of its own from the command line it is given: a style
// sheet, a style, a window title, the layout direction, the platform, a
// session to restore. The program has no command line, and its windows are
// its own, so Qt is given the program's name alone. Qt keeps both the count
// and the vector for the life of the application.
int &nameCount()
{
    static int count = 1;
    return count;
}

char **nameAlone(int argc, char **argv)
{
    static char none[] = "";
    static char *vector[] = {none, nullptr};
    vector[0] = argc > 0 && argv[0] ? argv[0] : none;
    nameCount() = 1;
    return vector;
}

} // namespace

Application::Application(int argc, char **argv)
    : QApplication(nameCount(), nameAlone(argc, argv)), activeForm(new ActiveForm(this)),
      clickGuard(new ClickGuard(this))
{
#ifdef Q_OS_WIN
    makeThreadDpiUnaware();
#endif
    // The main form alone ends the program, whatever else is still open.
    setQuitOnLastWindowClosed(false);
    installAccessibleFactory();

    // Every size is decoded at start-up for the window system; the window
    // manager scales the few the program carries well enough, the menus use
    // the installed icon.
    QIcon icon;
    const QFileInfoList sizes = QDir(u":/icons"_s).entryInfoList(QDir::Files);
    for (const QFileInfo &file : sizes)
        icon.addPixmap(QPixmap(file.filePath()));
    setWindowIcon(icon);

    connect(this, &QGuiApplication::commitDataRequest, this, &Application::commitData);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 follows the handler with a close of every window, which asks the
    // forms' questions again after a refusal and, while that box is up, holds
    // the answer to the session manager back.
    setFallbackSessionManagementEnabled(false);
#endif
}

Application::~Application()
{
    delete mainForm;
}

// The last net, for a failure outside the forms' handlers.
bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void Application::addForm(Form *form)
{
    forms.append(form);
    activeForm->watch(form);
    clickGuard->watch(form);
    if (!mainForm) {
        mainForm = form;
        // Closing the main form ends the program, visible or hidden, once the
        // handler that closed it has run: the form goes at the next turn of the
        // event loop and takes the others with it. A log-off query sends a
        // close event without closing, so it deletes nothing.
        form->setAttribute(Qt::WA_DeleteOnClose);
        connect(form, &QObject::destroyed, this, [this] {
            mainForm = nullptr;
            quit();
        });
        connect(form, &Form::closeRequestedHidden, this, &Application::closeFormInPlace);
    }
}

// The main form hides while the work goes on in a form it owns. A close sent
// to it then is the close of that form, the first of them that is shown, with
// its question: only the student's Yes lets the work or its result go. It
// runs once the main form's own close is over, so that a Yes may close the
// main form in turn.
void Application::closeFormInPlace()
{
    for (const QPointer<Form> &form : std::as_const(forms)) {
        if (!form || form == mainForm || !form->isVisible())
            continue;
        Form *shown = form;
        QMetaObject::invokeMethod(
            shown,
            [shown] {
                // A question already on screen is the user's to answer first.
                if (shown->isVisible() && !activeModalWidget())
                    shown->close();
            },
            Qt::QueuedConnection);
        return;
    }
}

void Application::commitData(QSessionManager &manager)
{
    // The questions need the session manager's leave to take an answer: on
    // Windows Qt drops every key and click during a log-off until it is asked
    // for. They are put even without it, as on every other way out.
    manager.allowsInteraction();
    if (!mayEndSession())
        manager.cancel();
}

// One refusal refuses the log-off. A close event sent this way only asks: the
// form stays as it is unless its own handler changes it.
bool Application::mayEndSession()
{
    // A question already on screen is the user's to answer first.
    if (activeModalWidget())
        return false;
    for (const QPointer<Form> &form : std::as_const(forms)) {
        if (!form || !form->isVisible())
            continue;
        QCloseEvent query;
        sendEvent(form, &query);
        if (!query.isAccepted())
            return false;
        // A form other than the main one goes, as a close would take it: a
        // question window that let the work end must not stay open to more
        // answers beside the result. The main form stays until the session ends.
        if (form != mainForm)
            form->hide();
    }
    return true;
}

} // namespace platform
