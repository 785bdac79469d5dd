#include "labelaccessible.h"

#include "labelpixmap.h"

#include <QLabel>

namespace platform {

LabelAccessible::LabelAccessible(QLabel *label, QAccessible::Role role)
    : QAccessibleWidget(label, role)
{ }

QLabel *LabelAccessible::label() const
{
    return static_cast<QLabel *>(widget());
}

// A message box's icon is a label too, and a picture to a reader.
QAccessible::Role LabelAccessible::role() const
{
    return showsPixmap(label()) ? QAccessible::Graphic : QAccessibleWidget::role();
}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return label()->text();
    const QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Help && text.isEmpty())
        return QAccessibleWidget::text(QAccessible::Description);
    return text;
}

} // namespace platform
