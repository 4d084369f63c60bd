/*
 * Tests where AcquireSingleInstanceLock puts its lock file: in the folder named by XDG_RUNTIME_DIR
 * when that folder is ours alone, otherwise in a per-user private folder under TMPDIR, and nowhere
 * when that one is unfit too. The fixture isolates both variables for each test and restores them
 * afterwards. MakeFolder and the UnfitFolder tables build each bad layout, and SkippedWithoutRoot
 * drops the cases that must chown to another uid when the run is not root. Each case checks the
 * lock state, where the lock file appears, and that nothing is written through links or into the
 * other folders.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "platform/sys/system.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vrn::platform::AcquireSingleInstanceLock;
using vrn::platform::InstanceLockState;

// A uid other than the test user's; chowning a folder to it requires root.
constexpr uid_t kOtherUser = 65534;

// A folder with exactly these permissions, given to `owner` (only root can give it away).
void MakeFolder(const fs::path& folder, fs::perms perms, uid_t owner = ::getuid())
{
    // Permissions are replaced after creation so the umask cannot leave bits other than `perms`.
    fs::create_directory(folder);
    fs::permissions(folder, perms, fs::perm_options::replace);
    // chown is called only when another owner is asked for, so runs that are not root never reach
    // it for their own folders.
    if (owner != ::getuid()) {
        ASSERT_EQ(::chown(folder.c_str(), owner, owner), 0);
    }
}

// One way a folder can be unfit for the lock: `prepare` makes it at `folder`, maybe with the
// help of a second folder.
struct UnfitFolder {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& elsewhere)> prepare;
    // Cases that set this must chown to another uid and are skipped, with a printed note, unless
    // the run is root.
    bool needsRoot = false;
};

bool SkippedWithoutRoot(const UnfitFolder& c)
{
    // Returns true only for a root-needing case on a non-root run; a uid 0 run keeps every case.
    if (!c.needsRoot || ::getuid() == 0)
        return false;
    // Printed in the gtest skip style because only this case is dropped, not the whole test.
    std::cout << "[ SKIPPED  ] " << c.name << ": only root can give a folder to another user\n";
    return true;
}

// Each test gets its own temporary and runtime folders; the environment is restored after.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the value and whether the variable was set at all are kept, since TearDown must
        // unset a variable that was absent rather than set it empty.
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedTmp_ = qgetenv("TMPDIR");
        hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QByteArray::fromStdString(tmp_.Path().string()));
    }
    void TearDown() override
    {
        hadRuntime_ ? qputenv("XDG_RUNTIME_DIR", savedRuntime_) : qunsetenv("XDG_RUNTIME_DIR");
        hadTmp_ ? qputenv("TMPDIR", savedTmp_) : qunsetenv("TMPDIR");
    }

    // For uid 1000 the private folder name ends in "-1000" and the lock file name ends in
    // "-1000.lock".
    fs::path PrivateFolder() const { return tmp_.Path() / ("vorlen-" + std::to_string(::getuid())); }
    std::string LockFileName() const { return "Vorlen-" + std::to_string(::getuid()) + ".lock"; }

    vrn::test::TempDir tmp_;
    vrn::test::TempDir elsewhere_;
    QByteArray savedRuntime_, savedTmp_;
    bool hadRuntime_ = false, hadTmp_ = false;
};

TEST_F(InstanceLockTest, WithoutARuntimeFolderThePrivateFolderIsMadeAndHoldsTheLock)
{
    // The nullptr pass leaves the variable unset as SetUp left it; the empty-string pass sets it
    // to empty, and both must fall back to the private folder. The unset pass has to come first,
    // since nothing here unsets it again.
    for (const char* runtime : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(runtime ? "empty variable" : "no variable");
        if (runtime)
            qputenv("XDG_RUNTIME_DIR", runtime);
        fs::remove_all(PrivateFolder());
        // A new folder, so a new lock file: the lock this process took before is not in it.
        const auto first = AcquireSingleInstanceLock("Vorlen");
        ASSERT_EQ(first.state, InstanceLockState::Acquired) << first.error;
        struct stat st { };
        // lstat, so a link at the private path would fail the directory check.
        ASSERT_EQ(::lstat(PrivateFolder().c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_TRUE(fs::exists(PrivateFolder() / LockFileName()));
        // A second holder is told the lock is taken, not that it failed.
        EXPECT_EQ(AcquireSingleInstanceLock("Vorlen").state, InstanceLockState::HeldElsewhere);
    }
}

// The session names its runtime folder; a link to a private folder of ours is that folder.
TEST_F(InstanceLockTest, ARuntimeFolderReachedThroughALinkHoldsTheLock)
{
    // The run path is a link to elsewhere_, a fresh temporary folder that the test expects to be
    // accepted as ours alone, so the lock file lands in the link's target.
    fs::create_directory_symlink(elsewhere_.Path(), tmp_.Path() / "run");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((tmp_.Path() / "run").string()));
    const auto first = AcquireSingleInstanceLock("Vorlen");
    ASSERT_EQ(first.state, InstanceLockState::Acquired) << first.error;
    EXPECT_TRUE(fs::exists(elsewhere_.Path() / LockFileName()));
    // The fallback folder is not even created when the runtime folder is usable.
    EXPECT_FALSE(fs::exists(PrivateFolder()));
    // A second call meets the same lock file through the link and reports HeldElsewhere.
    EXPECT_EQ(AcquireSingleInstanceLock("Vorlen").state, InstanceLockState::HeldElsewhere);
}

// A runtime folder that is not ours alone (inherited under su, opened up, missing) holds no
// lock file; the private folder of the temporary folder takes its place.
TEST_F(InstanceLockTest, ARuntimeFolderThatIsNotPrivateAndOursIsPassedOver)
{
    const UnfitFolder cases[] = {
        {"open to the group and others",
            [](const fs::path& run, const fs::path&) { MakeFolder(run, fs::perms::all); }},
        {"readable by others",
            [](const fs::path& run, const fs::path&) {
                // Owner rwx plus read and search for others: read access for others alone makes
                // the folder unfit.
                MakeFolder(run, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
            }},
        {"a link to a folder open to others",
            [](const fs::path& run, const fs::path& elsewhere) {
                fs::permissions(elsewhere, fs::perms::all, fs::perm_options::replace);
                fs::create_directory_symlink(elsewhere, run);
            }},
        {"missing", [](const fs::path&, const fs::path&) {}},
        {"a plain file",
            [](const fs::path& run, const fs::path&) { vrn::test::WriteAll(run.string(), "x"); }},
        {"a lock file that is a link",
            [this](const fs::path& run, const fs::path& elsewhere) {
                MakeFolder(run, fs::perms::owner_all);
                fs::create_symlink(elsewhere / LockFileName(), run / LockFileName());
            }},
        {"another user's folder",
            [](const fs::path& run, const fs::path&) { MakeFolder(run, fs::perms::owner_all, kOtherUser); },
            true},
        {"a link to another user's folder",
            [](const fs::path& run, const fs::path& elsewhere) {
                // The fresh second folder is given away, which needs root, hence the flag on this
                // case.
                ASSERT_EQ(::chown(elsewhere.c_str(), kOtherUser, kOtherUser), 0);
                fs::create_directory_symlink(elsewhere, run);
            },
            true},
    };
    const fs::path run = tmp_.Path() / "run";
    // Set once before the loop; each case rebuilds whatever sits at this path.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(run.string()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (SkippedWithoutRoot(c))
            continue;
        // Both paths are cleared so a previous case's folder or lock file cannot satisfy this one.
        fs::remove_all(run);
        fs::remove_all(PrivateFolder());
        // A fresh second folder for every case, since some cases change its mode or owner.
        vrn::test::TempDir elsewhere;
        c.prepare(run, elsewhere.Path());
        const auto lock = AcquireSingleInstanceLock("Vorlen");
        // Passing over an unfit runtime folder is not a failure: with the private folder removed
        // above, a new lock file is made there and the lock is taken.
        EXPECT_EQ(lock.state, InstanceLockState::Acquired) << lock.error;
        EXPECT_TRUE(fs::exists(PrivateFolder() / LockFileName()));
        EXPECT_FALSE(fs::exists(elsewhere.Path() / LockFileName()));
        EXPECT_FALSE(fs::exists(run / LockFileName())); // through a link too
    }
}

TEST_F(InstanceLockTest, WithoutAFitFolderThereIsNoLockAndNothingIsWrittenElsewhere)
{
    const UnfitFolder cases[] = {
        {"a link to a folder of ours",
            [](const fs::path& folder, const fs::path& elsewhere) {
                fs::create_directory_symlink(elsewhere, folder);
            }},
        {"open to the group and others",
            [](const fs::path& folder, const fs::path&) { MakeFolder(folder, fs::perms::all); }},
        {"a plain file",
            [](const fs::path& folder, const fs::path&) { vrn::test::WriteAll(folder.string(), "x"); }},
        {"made first by another user",
            [](const fs::path& folder, const fs::path&) { MakeFolder(folder, fs::perms::all, kOtherUser); },
            true},
        {"another user's private folder",
            [](const fs::path& folder, const fs::path&) {
                MakeFolder(folder, fs::perms::owner_all, kOtherUser);
            },
            true},
    };
    // The runtime folder is unfit too, so that only the temporary folder is left.
    const fs::path run = tmp_.Path() / "run";
    // Mode 0777, so the runtime folder is passed over whenever the variable names it.
    MakeFolder(run, fs::perms::all);
    // The first pass leaves XDG_RUNTIME_DIR unset; the second sets it to the open folder, so both
    // routes must end in the same failure. The variable stays set after the loop until TearDown
    // restores it.
    for (const char* runtime : {static_cast<const char*>(nullptr), "run"}) {
        if (runtime)
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(run.string()));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (runtime ? " with an unfit runtime folder" : ""));
            if (SkippedWithoutRoot(c))
                continue;
            fs::remove_all(PrivateFolder());
            c.prepare(PrivateFolder(), elsewhere_.Path());
            const auto lock = AcquireSingleInstanceLock("Vorlen");
            EXPECT_EQ(lock.state, InstanceLockState::Failed);
            // The error must name the private folder in both passes, and the runtime folder too
            // when one was tried.
            EXPECT_NE(lock.error.find(PrivateFolder().string()), std::string::npos) << lock.error;
            if (runtime) {
                EXPECT_NE(lock.error.find(run.string()), std::string::npos) << lock.error;
            }
            EXPECT_FALSE(fs::exists(elsewhere_.Path() / LockFileName()));
            // No lock file may be made directly in TMPDIR as a last resort.
            EXPECT_FALSE(fs::exists(tmp_.Path() / LockFileName()));
            EXPECT_FALSE(fs::exists(run / LockFileName()));
            // Some cases leave a real directory at the private path (open to all, or another
            // user's); when one is there, it must not hold a lock file.
            if (fs::is_directory(PrivateFolder())) {
                EXPECT_FALSE(fs::exists(PrivateFolder() / LockFileName()));
            }
            fs::remove_all(PrivateFolder());
        }
    }
}

} // namespace
