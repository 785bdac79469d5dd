#include "activeform.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace platform {
namespace {

QWidget *visibleActiveWindow()
{
    if (QWidget *window = QApplication::activeWindow(); window && window->isVisible())
        return window;
    return nullptr;
}

} // namespace

ActiveForm::ActiveForm(QObject *application) : QObject(application) { }

void ActiveForm::watch(QWidget *form)
{
    form->installEventFilter(this);
}

QWidget *ActiveForm::form() const
{
    if (QWidget *window = visibleActiveWindow())
        return window;
    for (const QPointer<QWidget> &form : lastActiveFirst) {
        // A deleted form leaves a null pointer in the list and is passed over.
        if (form && form->isVisible())
            return form;
    }
    return nullptr;
}

QWidget *ActiveForm::current()
{
    const auto *tracker = QCoreApplication::instance()->findChild<ActiveForm *>(
        QString(), Qt::FindDirectChildrenOnly);
    return tracker ? tracker->form() : nullptr;
}

bool ActiveForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
        auto *form = static_cast<QWidget *>(watched);
        // Removed first, so a form is listed once: A, B becomes B, A when B is activated.
        lastActiveFirst.removeAll(form);
        lastActiveFirst.prepend(form);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
