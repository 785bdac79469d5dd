#pragma once

#include "mouselabel.h"

namespace platform {

// A link label: the mouse as for any mouse label, and beyond the classic
// label the keyboard too. Tab reaches it, its focus is drawn, and Enter or
// Space plays a click on it. A screen reader reads it as a link.
class LinkLabel : public MouseLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
