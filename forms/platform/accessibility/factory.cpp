#include "factory.h"

#include "edit.h"
#include "editaccessible.h"
#include "form.h"
#include "linkaccessible.h"
#include "linklabel.h"

#ifdef Q_OS_WIN
#include "labelaccessible.h"

#include <QLabel>
#endif

#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Qt reads a window made of a plain QWidget as a mere client area; a screen
// reader needs a frame to tell the user which window is up. A link label is
// a label to Qt, and a screen reader must hear a link it can press. A field
// takes a screen reader's text only as it takes typing. A Windows reader
// hears a label's description as its help text.
QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto *form = qobject_cast<Form *>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (className == u"platform::LinkLabel"_s)
        return new LinkAccessible(static_cast<LinkLabel *>(object));
    if (className == u"platform::Edit"_s)
        return new EditAccessible(static_cast<Edit *>(object));
#ifdef Q_OS_WIN
    if (className == u"QLabel"_s)
        return new LabelAccessible(static_cast<QLabel *>(object));
#endif
    return nullptr;
}

} // namespace

void installAccessibleFactory()
{
    QAccessible::installFactory(accessibleFor);
}

} // namespace platform
