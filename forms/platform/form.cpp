#include "form.h"

#include "handler.h"
#include "look.h"

#include <QAction>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMenuBar>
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
    for (const QPointer<QAction> &item : std::as_const(heldMenus)) {
        if (item)
            item->setEnabled(true);
    }
    heldMenus.clear();
    if (!event->spontaneous())
        runHandler([this] { FormShow(); });
}

// The accessibility layer opens a menu of a hidden form's menu bar as it
// would a shown one's, over the window that stands in its place; a menu
// bar item that is off opens nothing. A minimized form stays shown.
void Form::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (isVisible())
        return;
    const QList<QMenuBar *> bars = findChildren<QMenuBar *>();
    for (QMenuBar *bar : bars) {
        const QList<QAction *> items = bar->actions();
        for (QAction *item : items) {
            if (item->isEnabled()) {
                item->setEnabled(false);
                heldMenus.append(item);
            }
        }
    }
}

void Form::closeEvent(QCloseEvent *event)
{
    // From a script, a classroom tool or a posted close, to a window no one sees.
    if (event->spontaneous() && !isVisible()) {
        event->ignore();
        emit closeRequestedHidden();
        return;
    }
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
