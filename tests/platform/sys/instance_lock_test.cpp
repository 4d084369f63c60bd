/*
 * Tests AcquireSingleInstanceLock when XDG_RUNTIME_DIR is unset, so the lock has to live in a
 * per-user private folder under TMPDIR. SetUp points TMPDIR at a fresh temporary folder and unsets
 * the runtime variable, and TearDown puts both back, so each test sees only folders it made
 * itself. One test checks the private folder is created with mode 0700 and owned by the caller,
 * and that a second acquire reports HeldElsewhere. The other plants an unfit entry at the private
 * path and expects Failed, an error naming that path, and no lock file in the second temporary
 * folder.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "platform/sys/system.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vrn::platform::AcquireSingleInstanceLock;
using vrn::platform::InstanceLockState;

// Each test gets its own temporary and runtime folders; the environment is restored after.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Value and presence are saved separately because an unset variable and an empty one
        // differ; TearDown uses the flags to choose between restoring and unsetting.
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedTmp_ = qgetenv("TMPDIR");
        hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        hadTmp_ = qEnvironmentVariableIsSet("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        // From here on the only place left for the lock is the private folder under this test's
        // temporary folder.
        qputenv("TMPDIR", QByteArray::fromStdString(tmp_.Path().string()));
    }
    void TearDown() override
    {
        hadRuntime_ ? qputenv("XDG_RUNTIME_DIR", savedRuntime_) : qunsetenv("XDG_RUNTIME_DIR");
        hadTmp_ ? qputenv("TMPDIR", savedTmp_) : qunsetenv("TMPDIR");
    }

    // The path the lock code is expected to pick: for uid 1000 the folder name ends in "-1000",
    // and the lock file name below ends in "-1000.lock".
    fs::path PrivateFolder() const { return tmp_.Path() / ("vorlen-" + std::to_string(::getuid())); }
    std::string LockFileName() const { return "Vorlen-" + std::to_string(::getuid()) + ".lock"; }

    vrn::test::TempDir tmp_;
    // A second folder that must stay untouched; some cases point a link at it to check nothing is
    // written through the link.
    vrn::test::TempDir elsewhere_;
    QByteArray savedRuntime_, savedTmp_;
    bool hadRuntime_ = false, hadTmp_ = false;
};

TEST_F(InstanceLockTest, WithoutARuntimeFolderThePrivateFolderIsMadeAndHoldsTheLock)
{
    const auto first = AcquireSingleInstanceLock("Vorlen");
    ASSERT_EQ(first.state, InstanceLockState::Acquired) << first.error;
    struct stat st { };
    // lstat rather than stat, so a link standing at the private path would not pass as a
    // directory.
    ASSERT_EQ(::lstat(PrivateFolder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the permission bits are compared; the file-type bits of st_mode are masked off.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_TRUE(fs::exists(PrivateFolder() / LockFileName()));
    // A second holder is told the lock is taken, not that it failed.
    EXPECT_EQ(AcquireSingleInstanceLock("Vorlen").state, InstanceLockState::HeldElsewhere);
}

TEST_F(InstanceLockTest, AFolderThatIsNotPrivateAndOursIsRefused)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& elsewhere)> prepare;
        bool needsRoot;
    } cases[] = {
        {"a link to a folder of ours",
            [](const fs::path& folder, const fs::path& elsewhere) {
                // The target is ours and private, so only the fact that the path is a link makes
                // it unfit.
                fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
                fs::create_directory_symlink(elsewhere, folder);
            },
            false},
        {"open to the group and others",
            [](const fs::path& folder, const fs::path&) {
                fs::create_directory(folder);
                fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
            },
            false},
        {"a plain file", [](const fs::path& folder, const fs::path&) { std::ofstream(folder) << "x"; },
            false},
        {"another user's folder",
            [](const fs::path& folder, const fs::path&) {
                fs::create_directory(folder);
                fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
                // Giving the folder to another uid needs root; the loop skips this case for other
                // users.
                ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            },
            true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::getuid() != 0)
            continue; // only root can give a folder to someone else
        // Cleared before and after each case so one case's leftovers cannot decide the next.
        fs::remove_all(PrivateFolder());
        c.prepare(PrivateFolder(), elsewhere_.Path());
        const auto lock = AcquireSingleInstanceLock("Vorlen");
        EXPECT_EQ(lock.state, InstanceLockState::Failed);
        EXPECT_NE(lock.error.find(PrivateFolder().string()), std::string::npos) << lock.error;
        // A refusal must not create the lock file through the link in the other folder.
        EXPECT_FALSE(fs::exists(elsewhere_.Path() / LockFileName()));
        fs::remove_all(PrivateFolder());
    }
}

TEST_F(InstanceLockTest, ALockFileThatIsALinkOrAMissingRuntimeFolderFails)
{
    fs::create_directory(tmp_.Path() / "run");
    fs::create_symlink(elsewhere_.Path() / "target", tmp_.Path() / "run" / LockFileName());
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((tmp_.Path() / "run").string()));
    EXPECT_EQ(AcquireSingleInstanceLock("Vorlen").state, InstanceLockState::Failed);
    EXPECT_FALSE(fs::exists(elsewhere_.Path() / "target"));

    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString((tmp_.Path() / "missing").string()));
    const auto lock = AcquireSingleInstanceLock("Vorlen");
    EXPECT_EQ(lock.state, InstanceLockState::Failed);
    EXPECT_NE(lock.error.find("missing"), std::string::npos) << lock.error;
}

} // namespace
