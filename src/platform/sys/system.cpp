#include "platform/sys/system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vrn::platform {

namespace {
std::function<std::string(int)>& paramsHook()
{
    static std::function<std::string(int)> h;
    return h;
}
std::function<void(int)>& sleepHook()
{
    static std::function<void(int)> h;
    return h;
}
} // namespace

bool AcquireSingleInstanceLock(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && *runtime ? runtime : "";
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    const std::string path = folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no lock can be made: never keep the user out of the program
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true; // fd stays open on purpose: it holds the lock for the whole run
}

std::string ParamStr(int index)
{
    if (const auto& h = paramsHook())
        return h(index);
    const QStringList args = QCoreApplication::arguments();
    return index >= 0 && index < args.size() ? args[index].toStdString() : std::string();
}

void SetCommandLineForTesting(std::function<std::string(int)> params)
{
    paramsHook() = std::move(params);
}

void Sleep(int milliseconds)
{
    if (const auto& h = sleepHook()) {
        h(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetSleepHook(std::function<void(int)> hook)
{
    sleepHook() = std::move(hook);
}

bool DeleteFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool MoveFileReplacing(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace vrn::platform
