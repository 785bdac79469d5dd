#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

namespace platform {

// Holds a window's outer size, frame, caption and menu bar included, at a
// fixed value, whatever frame the window manager draws. Until the window
// system reports a frame, the client area takes the whole size.
class FixedSize : public QObject
{
    Q_OBJECT

public:
    FixedSize(QWidget *window, QSize outer);

    // The client size that gives the outer size inside the given frame.
    static QSize clientSize(QSize outer, QMargins frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QWidget *window;
    QSize outer;
    QSize insisted;
};

// Fixes the outer size of a form; the form keeps the holder.
void fixOuterSize(QWidget *form, int width, int height);

} // namespace platform
