#pragma once

#include <QLabel>

namespace platform {

// A label that reports the mouse the classic way: a press for any button, a
// release when it reaches the label (the left button holds the mouse, the
// others do not), and a click for a left release inside the label, reported
// before that release. The second press of a double click does not click.
class MouseLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Plays a left click inside the label, as the mouse gives it: the press,
    // the click, then the release.
    void click();

signals:
    void mouseDown(Qt::MouseButton button);
    void mouseUp(Qt::MouseButton button);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool clickPending = false;
};

} // namespace platform
