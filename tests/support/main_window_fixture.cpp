/*
 * Installs the platform hooks that a main-window test needs and removes them again afterwards.
 * Each lock folder is a numbered run folder inside the program folder.
 */
#include "support/main_window_fixture.h"

#include <QByteArray>
#include <filesystem>

#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/ui/application.h"

namespace vrn::test {

void MainWindowFixture::SetUp()
{
    vrn::platform::SetExecutablePathForTesting(folder_.Path() + "vrn_main");
    // Only parameter 1 reads as argument_, and every other index reads as empty.
    vrn::platform::SetCommandLineForTesting([this](int i) { return i == 1 ? argument_ : std::string(); });
    vrn::platform::SetTerminateHook([this] { ++terminated_; });
    vrn::platform::SetSleepHook([this](int ms) { slept_ += ms; });
    freshLock();
}

void MainWindowFixture::TearDown()
{
    vrn::platform::SetExecutablePathForTesting({});
    vrn::platform::SetCommandLineForTesting({});
    vrn::platform::SetTerminateHook({});
    vrn::platform::SetSleepHook({});
}

void MainWindowFixture::freshLock()
{
    // locks_ numbers the folders, so the first call makes run1 and each later call makes a folder
    // that no window has locked yet.
    const std::string dir = folder_.Path() + "run" + std::to_string(++locks_);
    std::filesystem::create_directories(dir);
    // The runtime folder gets mode 0700, the mode a runtime directory is expected to have.
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
}

} // namespace vrn::test
