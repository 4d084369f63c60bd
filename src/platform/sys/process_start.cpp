#include "platform/sys/process_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vrn::platform {

namespace {
ProcessStartHook& startHook()
{
    static ProcessStartHook hook;
    return hook;
}
} // namespace

bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    if (const ProcessStartHook& hook = startHook())
        return hook(ProcessStartRequest{program, arguments});

    // The path goes to the system as the bytes it was given: a folder whose name is no UTF-8
    // (an archive unpacked from another code page) would not survive a round trip through
    // Qt's text, which replaces such bytes.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through the pipe; a successful one closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on: the caller may run other threads.
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0); // the started program is nobody's child to wait for
        ::execv(program.c_str(), argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t n = 0;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) { }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

void SetProcessStartHook(ProcessStartHook hook)
{
    startHook() = std::move(hook);
}

} // namespace vrn::platform
