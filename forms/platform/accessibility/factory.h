#pragma once

namespace platform {

// Tells Qt what a screen reader is to hear of the forms and of the controls
// that are the platform's own, where Qt's own reading falls short. Called once,
// before the first form is made.
void installAccessibleFactory();

} // namespace platform
