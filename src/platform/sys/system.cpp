#include "platform/sys/system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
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

namespace {

std::string ErrnoText(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Opens the folder the lock lives in, without following a symbolic link. Outside the
// runtime folder it is a folder of the temporary folder, shared with every user, so it must
// be ours and closed to everybody else.
int OpenLockFolder(std::string& path, std::string& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    bool shared = false;
    if (runtime && *runtime) {
        path = runtime;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorlen-" + std::to_string(::getuid());
        shared = true;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = ErrnoText("cannot create", path);
            return -1;
        }
    }
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        error = ErrnoText("cannot open", path);
        return -1;
    }
    struct stat st { };
    if (shared && (::fstat(dir, &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)) {
        ::close(dir);
        error = path + " is not a private folder of this user";
        return -1;
    }
    return dir;
}

} // namespace

InstanceLock AcquireSingleInstanceLock(const std::string& name)
{
    std::string folder, error;
    const int dir = OpenLockFolder(folder, error);
    if (dir < 0)
        return {InstanceLockState::Failed, error};
    const std::string file = name + "-" + std::to_string(::getuid()) + ".lock";
    const int fd = ::openat(dir, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = ErrnoText("cannot open", folder + "/" + file);
        ::close(dir);
        return {InstanceLockState::Failed, error};
    }
    ::close(dir);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK)
            return {InstanceLockState::HeldElsewhere, {}};
        errno = cause;
        return {InstanceLockState::Failed, ErrnoText("cannot lock", folder + "/" + file)};
    }
    return {InstanceLockState::Acquired, {}}; // fd stays open on purpose: it holds the lock for the whole run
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
