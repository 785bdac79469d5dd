#include "clickguard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace platform {

ClickGuard::ClickGuard(QObject *parent) : QObject(parent)
{
    // Every event passes here: those for a form's window before its controls
    // see them, so a press dropped there leaves no mouse grab behind.
    QCoreApplication::instance()->installEventFilter(this);
}

void ClickGuard::watch(QWidget *form)
{
    forms.append({form});
}

bool ClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (Form *form = formOf(watched); form && form->widget == watched) {
            form->fresh = clickedLast;
            form->shownAt = lastClick;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        clickedLast = false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        clickedLast = true;
        lastClick = mouse->timestamp();
        Form *form = formOf(watched);
        return form && drop(*form, mouse);
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

ClickGuard::Form *ClickGuard::formOf(QObject *receiver)
{
    const QObject *window = receiver;
    if (receiver->isWidgetType())
        window = static_cast<QWidget *>(receiver)->window();
    for (Form &form : forms) {
        if (form.widget && (form.widget == window || form.widget->windowHandle() == window))
            return &form;
    }
    return nullptr;
}

bool ClickGuard::drop(Form &form, const QMouseEvent *event)
{
    if (!form.fresh)
        return false;
    // A stamp from before the click that showed the form is of another clock.
    const qint64 since = qint64(event->timestamp() - form.shownAt);
    if (since < 0 || since >= QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        form.fresh = false;
        return false;
    }
    return true;
}

} // namespace platform
