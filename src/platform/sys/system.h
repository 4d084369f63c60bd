#pragma once

#include <functional>
#include <string>

namespace vrn::platform {

// Takes the per-user lock named after the product ($XDG_RUNTIME_DIR or the temporary
// folder). True when this is the only holder; the lock is kept until the process ends and
// the kernel drops it even after a crash.
bool AcquireSingleInstanceLock(const std::string& name);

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

} // namespace vrn::platform
