// ExitProcess and ProcessExit: ending the process at once, with an exit that tests replace.
#pragma once

#include <functional>
#include <string>

namespace vrn::platform {

// Thrown by ExitProcess when a test has replaced the exit; never derived from
// std::exception, so no handler mistakes it for a failure to show.
struct ProcessExit {
    int code;
};

// Ends the process at once with the code (no further event handling, nothing written).
[[noreturn]] void ExitProcess(int code);

// Tests replace the exit: the hook records the code, then ExitProcess throws ProcessExit.
using ExitHook = std::function<void(int code)>;
void SetExitHook(ExitHook hook);

} // namespace vrn::platform
