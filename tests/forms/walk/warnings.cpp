#include "warnings.h"

#include "support.h"

#include <QtGlobal>

#include <utility>

using namespace Qt::StringLiterals;

namespace walk {

namespace {

struct MessageLog
{
    QtMessageHandler previous = nullptr;
    QStringList unexpected;
    int tolerated = 0;
};

MessageLog &messageLog()
{
    static MessageLog log;
    return log;
}

bool isPlatformNoise(const QString &message)
{
#ifdef Q_OS_WIN
    // Wine's shell hands out no stock icons, so Qt finds no picture for a
    // message box's icon.
    if (support::underWine()
        && message
            == u"QPixmap::fromWinHICON(), failed to GetIconInfo() (Invalid cursor handle.)"_s)
        return true;
#endif
    // The offscreen platform has no window manager to ask about these, and
    // pasted text in scripts that no installed font can shape makes the font
    // engine say so.
    return message.trimmed().startsWith(u"This plugin does not support"_s)
        || message.trimmed().startsWith(u"OpenType support missing for"_s);
}

void logMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    MessageLog &log = messageLog();
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        if (isPlatformNoise(message)) {
            ++log.tolerated;
            return;
        }
        log.unexpected.append(message);
    }
    if (log.previous)
        log.previous(type, context, message);
}

} // namespace

void watchWarnings()
{
    messageLog().previous = qInstallMessageHandler(logMessage);
}

void unwatchWarnings()
{
    qInstallMessageHandler(messageLog().previous);
}

QStringList takeWarnings()
{
    return std::exchange(messageLog().unexpected, {});
}

int toleratedWarnings()
{
    return messageLog().tolerated;
}

} // namespace walk
