/*
 * Whatever a handler throws ends here in a modal box, so false reaches the caller only once that
 * box is gone.
 */
#include "handler.h"

#include "messagebox.h"

#include <QString>

#include <exception>

namespace platform {

bool runHandler(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &failure) {
        showError(QString::fromUtf8(failure.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown failure"));
    }
    return false;
}

} // namespace platform
