#include "linkaccessible.h"

#include "linklabel.h"

namespace platform {

LinkAccessible::LinkAccessible(LinkLabel *label) : LabelAccessible(label, QAccessible::Link) { }

LinkLabel *LinkAccessible::link() const
{
    return static_cast<LinkLabel *>(widget());
}

QAccessible::State LinkAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
}

// Pressing comes first: it is what a screen reader does by default.
QStringList LinkAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void LinkAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        // Played after the screen reader's call has its answer, as a button's
        // press is: a box the click puts up would hold the screen reader up
        // till it closes.
        if (widget()->isEnabled())
            QMetaObject::invokeMethod(link(), &LinkLabel::click, Qt::QueuedConnection);
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

} // namespace platform
