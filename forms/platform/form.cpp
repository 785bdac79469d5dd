#include "form.h"

#include "handler.h"
#include "look.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace platform {
namespace {

Qt::WindowFlags windowKind(const QWidget *owner)
{
    // The window system marks only dialog-like windows as transient.
    if (!owner)
        return Qt::Window;
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
        | Qt::WindowCloseButtonHint;
}

} // namespace

Form::Form(QWidget *owner) : QWidget(owner, windowKind(owner))
{
    // The button face and the window font, which the controls take over.
    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setFont(tahoma(11));
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent *event)
{
    // A close question that fails keeps the window open.
    bool canClose = true;
    const bool asked = runHandler([&] { FormCloseQuery(canClose); });
    event->setAccepted(asked && canClose);
}

void showForm(Form *form)
{
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace platform
