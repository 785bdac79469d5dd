#include "opener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#else
#include <QProcess>
#include <QStandardPaths>
#endif

using namespace Qt::StringLiterals;

namespace platform {

Opener::Opener(QWidget *owner) : QObject(owner) { }

Opener::~Opener()
{
#ifndef Q_OS_WIN
    // An xdg-open still at work when its window goes is stopped; its answer
    // would find no one to tell.
    for (QProcess *process : findChildren<QProcess *>(QString(), Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished();
    }
#endif
}

void Opener::open(const QString &url)
{
    if (route == Route::QtOpenUrl)
        emit answered(url, QDesktopServices::openUrl(QUrl(url)));
    else
        openOnDesktop(url);
}

#ifdef Q_OS_WIN

void Opener::openOnDesktop(const QString &url)
{
    const auto window = reinterpret_cast<HWND>(static_cast<QWidget *>(parent())->window()->winId());
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(window, L"open",
        reinterpret_cast<const wchar_t *>(url.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    // Above 32 the shell has taken the address; the rest are its error codes.
    emit answered(url, result > 32);
}

#else

void Opener::openOnDesktop(const QString &url)
{
    const QString program = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (program.isEmpty()) {
        // Under Wayland Qt 6.6 and later answer yes at once and look for an
        // opener only once the compositor's activation token has come: there
        // their yes says nothing, and with no xdg-open the address is taken
        // as not opened.
        const bool answersBeforeTrying = QGuiApplication::platformName().startsWith(u"wayland"_s);
        emit answered(url, !answersBeforeTrying && QDesktopServices::openUrl(QUrl(url)));
        return;
    }
    // The address is xdg-open's one argument, with no shell between. What it
    // starts writes where the program writes and reads nothing of its input.
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    const auto answer = [this, process, url](bool opened) {
        process->deleteLater();
        emit answered(url, opened);
    };
    // Only 0 is success: 3, for one, says that no program takes the address.
    // The answer may bring up a box, whose event loop may run the process's
    // deleteLater (Qt 6.8's does): it waits for the event loop rather than
    // run inside the process's own signal, which would return into a deleted
    // process.
    connect(
        process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
        [answer](int code, QProcess::ExitStatus status) {
            answer(status == QProcess::NormalExit && code == 0);
        },
        Qt::QueuedConnection);
    connect(
        process, &QProcess::errorOccurred, this,
        [answer](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                answer(false);
        },
        Qt::QueuedConnection);
    process->start(program, {url});
}

#endif

} // namespace platform
