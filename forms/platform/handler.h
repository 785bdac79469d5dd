#pragma once

#include <functional>

// Where a failure inside an event handler stops: it is reported in the
// default error box and the program goes on, with the windows as they are.
// Handlers run through here so that no failure unwinds through the toolkit's
// own code, which is not built to be unwound.
namespace platform {

// Runs a handler; returns false when it failed.
bool runHandler(const std::function<void()> &handler);

} // namespace platform
