#pragma once

#include <QAccessibleWidget>

class QLabel;

namespace platform {

// What a screen reader is told of a label: its text, and its description as
// its help text too. Windows 7's readers, and Narrator, read a control's help
// text where Linux's read its description; UI Automation has a description
// only from Windows 10 1703 on. Plain labels, all that the forms have, get it
// on Windows alone: Linux's readers take Qt's own, and Qt gives UI Automation
// nothing more of a label than its name and texts. Link labels get it
// everywhere, through LinkAccessible.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(QLabel *label, QAccessible::Role role = QAccessible::StaticText);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

protected:
    QLabel *label() const;
};

} // namespace platform
