// StartDetachedProcess: starting a program that outlives the caller, with a hook for tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vrn::platform {

struct ProcessStartRequest {
    std::string program; // full path, the file system's bytes as they are
    std::vector<std::string> arguments; // each one argument of the new process
};

// Starts the program as a separate process that outlives the caller, in the caller's
// working folder. True when it was started.
bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments);

// Tests see the request instead (the hook's result is returned); an empty hook restores
// the real start.
using ProcessStartHook = std::function<bool(const ProcessStartRequest&)>;
void SetProcessStartHook(ProcessStartHook hook);

} // namespace vrn::platform
