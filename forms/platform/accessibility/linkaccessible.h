#pragma once

#include "labelaccessible.h"

namespace platform {

class LinkLabel;

// What a screen reader is told of a link label: a link named by the address
// it shows, its whole address as its description and help text, with an
// action that opens it as a click would.
class LinkAccessible : public LabelAccessible
{
public:
    explicit LinkAccessible(LinkLabel *label);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    LinkLabel *link() const;
};

} // namespace platform
