#pragma once

#include <QString>

namespace platform {

// Wine's Tahoma-compatible face with Cyrillic, which fontconfig does not
// list: the Debian package's program reads fonts-wine's file, which its
// package depends on; the portable program carries the face in itself.
QString tahomaFile();

} // namespace platform
