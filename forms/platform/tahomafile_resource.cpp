#include "tahomafile.h"

using namespace Qt::StringLiterals;

namespace platform {

// Systems without fonts-wine (ALT, RED OS) are the portable program's own.
QString tahomaFile()
{
    return u":/fonts/tahoma.ttf"_s;
}

} // namespace platform
