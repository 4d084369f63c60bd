/*
 * Ends the process through _exit after flushing stdio. When a test hook is set, it calls the hook
 * and throws ProcessExit instead.
 */
#include "platform/sys/process.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace vrn::platform {

namespace {
ExitHook& exitHook()
{
    static ExitHook hook;
    return hook;
}
} // namespace

void ExitProcess(int code)
{
    if (const ExitHook& hook = exitHook()) {
        hook(code);
        throw ProcessExit{code};
    }
    std::fflush(nullptr);
    ::_exit(code);
}

void SetExitHook(ExitHook hook)
{
    exitHook() = std::move(hook);
}

} // namespace vrn::platform
