#include "fixedsize.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {
namespace {

// The frame around the client area as the window system counts it, or
// nothing when the window system cannot tell it now.
std::optional<QMargins> frameMargins(const QWidget *window)
{
#ifdef Q_OS_WIN
    // Windows holds the window rectangle to the limits, and on Windows 10 and
    // later that rectangle has invisible resize borders which Qt leaves out of
    // the frame geometry.
    if (const auto hwnd = reinterpret_cast<HWND>(window->internalWinId())) {
        // A minimised window's rectangles say nothing of its frame.
        if (IsIconic(hwnd))
            return std::nullopt;
        RECT outer;
        RECT client;
        if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client))
            return std::nullopt;
        MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT *>(&client), 2);
        const qreal ratio = window->devicePixelRatioF();
        return QMargins(qRound((client.left - outer.left) / ratio),
            qRound((client.top - outer.top) / ratio), qRound((outer.right - client.right) / ratio),
            qRound((outer.bottom - client.bottom) / ratio));
    }
#endif
    // A window not made yet has no frame; Qt 5.15 would count it one pixel
    // narrower and lower than its client area.
    if (!window->testAttribute(Qt::WA_WState_Created))
        return QMargins();
    const QRect inner = window->geometry();
    const QRect frame = window->frameGeometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
        frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

} // namespace

FixedSize::FixedSize(QWidget *window, QSize outer) : QObject(window), window(window), outer(outer)
{
    window->installEventFilter(this);
    fit();
}

QSize FixedSize::clientSize(QSize outer, QMargins frame)
{
    return outer.shrunkBy(frame).expandedTo(QSize(0, 0));
}

bool FixedSize::eventFilter(QObject *watched, QEvent *event)
{
    // Decorations the toolkit draws itself (Wayland) are made as the window
    // goes on screen, and no move or resize tells of them: the first expose
    // is the first moment they are known.
    if (watched != window) {
        if (event->type() == QEvent::Expose)
            fit();
        return QObject::eventFilter(watched, event);
    }
    // The frame becomes known once the window manager has taken the window,
    // and it may change with the window's state.
    switch (event->type()) {
    case QEvent::Show:
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
        [[fallthrough]];
    case QEvent::WindowStateChange:
        insisted = QSize();
        fit();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        fit();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FixedSize::fit()
{
    const std::optional<QMargins> margins = frameMargins(window);
    if (!margins)
        return;
    const QSize client = clientSize(outer, *margins);
    if (window->minimumSize() != client || window->maximumSize() != client)
        window->setFixedSize(client);
    // Not every window system keeps to the limits (a maximise may fill the
    // screen regardless), so a size imposed from outside is undone; once per
    // state, so as not to fight a window manager that insists on it.
    if (window->size() != client && window->size() != insisted) {
        insisted = window->size();
        window->resize(client);
    }
}

void fixOuterSize(QWidget *form, int width, int height)
{
    new FixedSize(form, QSize(width, height));
}

} // namespace platform
