#pragma once

#include "handler.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <type_traits>
#include <utility>

class QAction;

namespace platform {

// What every form is: a window of the classic kind, in the button face and
// the window font, whose show and close query run as handlers. A form does
// its work in the handlers it overrides; a failure in one is reported and
// leaves the form as it is.
class Form : public QWidget
{
    Q_OBJECT

public:
    // The main form has no owner and is a plain window. A form it owns is
    // transient for it, so that it stays in front of it and has no taskbar
    // entry of its own, yet keeps the title-bar buttons of a window.
    explicit Form(QWidget *owner);

    // Run each time the program shows the form; not when the window system
    // maps it again, as on a restore from the taskbar.
    virtual void FormShow() { }

    // Asked before the form closes, from any side: the title bar, close(), a
    // log-off. Leaving canClose true lets it close; a failure keeps it open.
    virtual void FormCloseQuery(bool &canClose) { Q_UNUSED(canClose); }

signals:
    // The window system asked the form to close while it was hidden: no
    // student can have asked it, as a hidden window has no title bar. The
    // form stays as it is and asks nothing; the request is the owner's to
    // pass on.
    void closeRequestedHidden();

protected:
    // Connects a control's signal to a handler of this form, run with the
    // signal's arguments behind the failure net. What is not shown takes no
    // input: the accessibility layer can press a hidden button, of a hidden
    // form or on a shown one, but the handler does not run. A menu item is
    // no widget, and goes by its form.
    template <typename Control, typename Signal, typename Derived, typename... Args>
    void connectHandler(Control *control, Signal signal, void (Derived::*method)(Args...))
    {
        static_assert(std::is_base_of_v<Form, Derived>);
        const QWidget *shown = this;
        if constexpr (std::is_base_of_v<QWidget, Control>)
            shown = control;
        auto *form = static_cast<Derived *>(this);
        connect(control, signal, this, [shown, form, method](Args... args) {
            if (shown->isVisible())
                runHandler([&] { (form->*method)(std::forward<Args>(args)...); });
        });
    }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The menu bar items turned off while the form is hidden.
    QList<QPointer<QAction>> heldMenus;
};

// Shows a form, or brings it forward when it is already shown.
void showForm(Form *form);

} // namespace platform
