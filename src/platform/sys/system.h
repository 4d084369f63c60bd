// Process services: the single-instance lock, command-line parameters, sleeping and file moves.
#pragma once

#include <functional>
#include <string>

namespace vrn::platform {

enum class InstanceLockState {
    Acquired, // this process is the only holder
    HeldElsewhere, // another process holds it
    Failed, // no fit folder or lock file (error says why): nothing is known of other instances
};

struct InstanceLock {
    InstanceLockState state = InstanceLockState::Failed;
    std::string error;
};

// Takes the per-user lock named after the product, in the first fit folder of: the session's
// runtime folder $XDG_RUNTIME_DIR (its links resolved), then a folder "vorlen-<uid>" of the
// temporary folder ($TMPDIR or /tmp), made with mode 0700. A folder is fit only while it is
// a real folder of this user that nobody else may enter; the lock file is never opened
// through a link. The lock is kept until the process ends, and the kernel drops it even
// after a crash.
InstanceLock AcquireSingleInstanceLock(const std::string& name);

// The program's command-line argument i (0 is the program), empty when missing.
std::string ParamStr(int index);
void SetCommandLineForTesting(std::function<std::string(int)> params);

// Blocks the calling thread; tests replace the clock.
void Sleep(int milliseconds);
void SetSleepHook(std::function<void(int)> hook);

bool DeleteFile(const std::string& path);
// Renames over an existing target in one step: the target names the old file or the new
// one at every moment. False when refused; both files are then as they were.
bool MoveFileReplacing(const std::string& from, const std::string& to);

// The permission bits of a mode (setuid, setgid and sticky dropped) with execute rights added
// for the owner and wherever read rights are: what a program file needs to be run by those
// who may read it.
unsigned ProgramMode(unsigned mode);

// Gives the regular file `from` its execute rights (ProgramMode), then renames it over `to`
// in one step, so that `to` names the old program or a runnable new one at every moment.
// False when `from` is no regular file, cannot be made executable, or the rename is refused;
// `to` is then as it was.
bool MoveProgramReplacing(const std::string& from, const std::string& to);

} // namespace vrn::platform
