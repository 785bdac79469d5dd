#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace platform {

// Hands addresses to the desktop's opener and tells, for each, whether it
// took it. The Windows shell answers at once. Elsewhere xdg-open answers when
// it ends, which may be long after, while the windows go on; without an
// xdg-open the address goes through Qt's openUrl, which knows other openers
// but can only tell whether one of them started, and under Wayland not even
// that.
class Opener : public QObject
{
    Q_OBJECT

public:
    // Where the addresses go: to the desktop's opener, or through Qt's
    // openUrl, which offers them first to the handlers a program set with
    // QDesktopServices::setUrlHandler, and answers at once.
    enum class Route { Desktop, QtOpenUrl };

    // The owner is the window whose address is opened: what the shell shows
    // about it stands over that window.
    explicit Opener(QWidget *owner);
    ~Opener() override;

    void setRoute(Route route) { this->route = route; }

    // Hands the address over; answered follows once, perhaps before this returns.
    void open(const QString &url);

signals:
    void answered(const QString &url, bool opened);

private:
    void openOnDesktop(const QString &url);

    Route route = Route::Desktop;
};

} // namespace platform
