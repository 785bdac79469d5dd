#pragma once

#include <QStringList>

// Warnings and worse are faults, apart from what the offscreen platform says
// about itself: while the walk runs, Qt's messages pass through here.
namespace walk {

void watchWarnings();
void unwatchWarnings();

// The warnings since the last call.
QStringList takeWarnings();

// How many of the platform's own were let pass.
int toleratedWarnings();

} // namespace walk
