/*
 * Names the font by a fixed disk path, without checking it exists.
 */
#include "tahomafile.h"

using namespace Qt::StringLiterals;

namespace platform {

QString tahomaFile()
{
    return u"/usr/share/wine/fonts/tahoma.ttf"_s;
}

} // namespace platform
