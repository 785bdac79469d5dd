#pragma once

#include <QAccessibleWidget>

class QLabel;

namespace platform {

// What a Windows screen reader is told of a label: its text, and its
// description as its help text too. Windows 7's readers, and Narrator, read a
// control's help text where Linux's read its description; UI Automation has
// a description only from Windows 10 1703 on. Used for plain-text labels,
// all that the forms have, on Windows alone: Linux's readers take Qt's own,
// and Qt gives UI Automation nothing more of a label than its name and texts.
class LabelAccessible : public QAccessibleWidget
{
public:
    explicit LabelAccessible(QLabel *label);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;

private:
    QLabel *label() const;
};

} // namespace platform
