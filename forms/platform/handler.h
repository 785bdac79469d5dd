#pragma once

#include <functional>
#include <utility>

// Where a failure inside an event handler stops: it is reported in the
// default error box and the program goes on, with the windows as they are.
// Handlers run through here so that no failure unwinds through the toolkit's
// own code, which is not built to be unwound.
namespace platform {

// Runs a handler; returns false when it failed.
bool runHandler(const std::function<void()> &handler);

// A slot that runs a form's handler that way, with the signal's arguments.
// A form that is not shown takes no input: its controls can still be reached
// (the accessibility layer presses buttons of hidden windows), but their
// handlers do not run.
template <typename Form, typename... Args>
auto handler(Form *form, void (Form::*method)(Args...))
{
    return [form, method](Args... args) {
        if (form->isVisible())
            runHandler([&] { (form->*method)(std::forward<Args>(args)...); });
    };
}

} // namespace platform
