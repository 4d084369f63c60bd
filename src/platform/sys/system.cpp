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

#include "platform/text/text.h"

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

// The pattern with the path for %1 and the system's reason for the last failure for %2.
std::string ErrnoText(std::string_view pattern, const std::string& path)
{
    return Substitute(pattern, {path, std::strerror(errno)});
}

// Opens a folder fit to hold the lock: a real folder, not a link, of this user and closed to
// everybody else, so that nobody else can take, remove or replace the lock file.
int OpenPrivateFolder(const std::string& path, std::string& error)
{
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        error = ErrnoText("cannot open %1: %2", path);
        return -1;
    }
    struct stat st { };
    if (::fstat(dir, &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        ::close(dir);
        error = Substitute("%1 is not a private folder of this user", {path});
        return -1;
    }
    return dir;
}

// The runtime folder of the session, its links resolved: the variable is the session's
// own word, so a link to a private folder is as good as the folder. -1 when it is unset or
// the folder is not private to this user (an environment inherited under su, for example).
int OpenRuntimeFolder(std::string& path, std::string& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        error = "XDG_RUNTIME_DIR is not set";
        return -1;
    }
    char* resolved = ::realpath(runtime, nullptr);
    if (!resolved) {
        error = ErrnoText("cannot resolve %1: %2", runtime);
        return -1;
    }
    path = resolved;
    std::free(resolved);
    return OpenPrivateFolder(path, error);
}

// "vorlen-<uid>" in the temporary folder ($TMPDIR or /tmp), made with mode 0700. Every user
// may write in the temporary folder, so it is used only while it is a real folder of ours
// that nobody else may enter; a link there is never followed.
int OpenTemporaryFolder(std::string& path, std::string& error)
{
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vorlen-" + std::to_string(::getuid());
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = ErrnoText("cannot create %1: %2", path);
        return -1;
    }
    return OpenPrivateFolder(path, error);
}

// The lock file in the folder, never through a link; -1 with the reason.
int OpenLockFile(int dir, const std::string& path, std::string& error)
{
    const std::size_t slash = path.rfind('/');
    const int fd = ::openat(dir, path.c_str() + slash + 1, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        error = ErrnoText("cannot open %1: %2", path);
    ::close(dir);
    return fd;
}

} // namespace

InstanceLock AcquireSingleInstanceLock(const std::string& name)
{
    const std::string file = name + "-" + std::to_string(::getuid()) + ".lock";
    std::string errors, path;
    int fd = -1;
    for (int (*openFolder)(std::string&, std::string&) : {OpenRuntimeFolder, OpenTemporaryFolder}) {
        std::string error;
        const int dir = openFolder(path, error);
        path += "/" + file;
        if (dir >= 0)
            fd = OpenLockFile(dir, path, error);
        if (fd >= 0)
            break;
        errors += (errors.empty() ? "" : "; ") + error;
    }
    if (fd < 0)
        return {InstanceLockState::Failed, errors};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK)
            return {InstanceLockState::HeldElsewhere, {}};
        errno = cause;
        return {InstanceLockState::Failed, ErrnoText("cannot lock %1: %2", path)};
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

unsigned ProgramMode(unsigned mode)
{
    mode &= 0777;
    mode |= S_IRUSR | S_IXUSR;
    if (mode & S_IRGRP)
        mode |= S_IXGRP;
    if (mode & S_IROTH)
        mode |= S_IXOTH;
    return mode;
}

bool MoveProgramReplacing(const std::string& from, const std::string& to)
{
    // O_NONBLOCK: a FIFO in place of the file must not hang the caller; it is refused below.
    const int fd = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = ProgramMode(st.st_mode);
    if (ok && (st.st_mode & 07777) != mode)
        ok = ::fchmod(fd, mode) == 0;
    ::close(fd);
    return ok && MoveFileReplacing(from, to);
}

} // namespace vrn::platform
