/*
 * Tests the helpers that check and install downloaded files: SHA-256 hex digests and their
 * comparison, Ed25519 signatures against a PEM public key, PathInsideFolder's mapping of names
 * into a folder, ReplaceFileContents and KindOfFile. The ReplaceFile fixture gives each test its
 * own QTemporaryDir, and FolderWatch reads inotify events so a test can see when a name appears
 * and whether its mode changes afterwards. The full-disk suite runs ReplaceFileContents inside
 * FullDisk::While for each size in kFullDiskSizes and checks that the installed file and the
 * folder are left as they were.
 */
#include "platform/net/integrity.h"
#include "platform/sys/file_replace.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "support/file_bytes.h"
#include "support/full_disk.h"
#include "support/gbk_folder_name.h"
#include "support/test_key.h"

using vrn::platform::FileKind;
using vrn::platform::KindOfFile;
using vrn::platform::MatchesSha256;
using vrn::platform::PathInsideFolder;
using vrn::platform::ReplaceFileContents;
using vrn::platform::Sha256Hex;
using vrn::platform::VerifyEd25519Signature;
using vrn::test::FullDisk;
using vrn::test::ReadAll;
using vrn::test::WriteAll;

namespace {

TEST(Sha256, KnownVectors)
{
    // Digests of the empty string and of "abc", as lower-case hex of 64 digits.
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, MatchingTakesEitherCaseAndBlanksButNothingMalformed)
{
    const std::string hex = Sha256Hex("abc");
    EXPECT_TRUE(MatchesSha256("abc", hex));
    // Upper-case digits and blanks around the expected digest are accepted; empty, 63 or 65
    // digits, and non-hex digits are refused.
    EXPECT_TRUE(MatchesSha256("abc", "  BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD "));
    EXPECT_FALSE(MatchesSha256("abd", hex));
    EXPECT_FALSE(MatchesSha256("abc", ""));
    EXPECT_FALSE(MatchesSha256("abc", hex.substr(0, 63)));
    EXPECT_FALSE(MatchesSha256("abc", hex + "0"));
    EXPECT_FALSE(MatchesSha256("abc", "zz" + hex.substr(2)));
}

TEST(Ed25519, AcceptsOnlyTheSignatureOfTheExactContentUnderTheKey)
{
    const vrn::test::TestKey key;
    const vrn::test::TestKey otherKey;
    const std::string content = "[update]\r\nlastver=2.0\r\n";
    const std::string signature = key.Sign(content);
    // The test needs otherKey to be a key other than key, so that a valid signature made under it
    // must still be refused.
    EXPECT_TRUE(VerifyEd25519Signature(content, signature, key.PublicPem()));

    std::string flipped = signature;
    // Flipping the lowest bit of one byte, adding a byte to the content or to the signature, an
    // empty signature, an empty key and a malformed PEM each must fail.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    EXPECT_FALSE(VerifyEd25519Signature(content, flipped, key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519Signature(content + " ", signature, key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519Signature(content, otherKey.Sign(content), key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519Signature(content, "", key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519Signature(content, signature + "x", key.PublicPem()));
    EXPECT_FALSE(VerifyEd25519Signature(content, signature, ""));
    EXPECT_FALSE(VerifyEd25519Signature(content, signature, "-----BEGIN PUBLIC KEY-----\nnot a key\n"));
}

TEST(Ed25519, RefusesAKeyOfAnotherKind)
{
    const vrn::test::TestKey key;
    // A valid signature checked against an X25519 public key must fail: only an Ed25519 key is
    // accepted.
    EXPECT_FALSE(VerifyEd25519Signature("x", key.Sign("x"), vrn::test::X25519PublicPem()));
}

struct PathCase {
    const char* name;
    // A nullptr means PathInsideFolder must return no value.
    const char* expected; // relative to the folder; nullptr: refused
};

TEST(PathInsideFolder, KeepsNamesInsideTheFolder)
{
    const PathCase cases[] = {
        {"vrn_main", "vrn_main"},
        {"sub/data.txt", "sub/data.txt"},
        {"sub\\data.txt", "sub/data.txt"},
        {"./vrn_main", "vrn_main"},
        {"sub/../vrn_main", "vrn_main"},
        {"sub//a", "sub/a"},
        {"中文.txt", "中文.txt"},
        {"", nullptr},
        {"..", nullptr},
        {"../evil", nullptr},
        {"..\\evil", nullptr},
        {"sub/../../evil", nullptr},
        {"/etc/passwd", nullptr},
        {"\\\\host\\share\\x", nullptr},
        {"//host/x", nullptr},
        {"C:\\x.txt", nullptr},
        {"c:x", nullptr},
        {"sub/", nullptr},
        {".", nullptr},
        {"a\nb", nullptr},
    };
    for (const PathCase& c : cases) {
        // The folder is given with its trailing slash, and an accepted name comes back as "/prog/"
        // followed by the normalized relative name.
        const auto got = PathInsideFolder("/prog/", c.name);
        if (c.expected == nullptr)
            EXPECT_FALSE(got.has_value()) << c.name << " -> " << got.value_or("");
        else
            EXPECT_EQ(got.value_or("<refused>"), std::string("/prog/") + c.expected) << c.name;
    }
}

class ReplaceFile : public ::testing::Test {
protected:
    // Qt's removal of the temporary folder cannot name entries whose names are no UTF-8.
    ~ReplaceFile() override
    {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor; it
        // runs before the QTemporaryDir member is destroyed, so that member finds little or
        // nothing left to remove.
        std::filesystem::remove_all(dir.path().toStdString(), ignored);
    }

    QTemporaryDir dir;
    std::string File(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
};

TEST_F(ReplaceFile, ReplacesWholeAndKeepsThePermissions)
{
    const std::string path = File("vrn_main");
    // The old content is longer than the new one, so a leftover tail would show; the 0750 mode
    // must survive the replacement.
    WriteAll(path, "an old and longer content");
    std::filesystem::permissions(path, std::filesystem::perms(0750));
    ASSERT_TRUE(ReplaceFileContents(path, "new", FileKind::Data));
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0750));
    // Nothing is left behind next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

// A program folder named in GBK: the files are replaced and added in that very folder, and
// nothing lands anywhere else.
TEST_F(ReplaceFile, WorksInAFolderWhoseNameIsNoUtf8)
{
    const std::string folder = File(vrn::test::kGbkFolderName);
    std::filesystem::create_directory(folder);
    WriteAll(folder + "/vrn.ini", "old");
    ASSERT_TRUE(ReplaceFileContents(folder + "/vrn.ini", "new description", FileKind::Data));
    // A Program kind must leave the file executable by this user, which the X_OK check then
    // confirms.
    ASSERT_TRUE(ReplaceFileContents(folder + "/vrn_main",
        std::string("\x7f"
                    "ELF\x02\x01",
            6),
        FileKind::Program));
    EXPECT_EQ(ReadAll(folder + "/vrn.ini"), "new description");
    EXPECT_EQ(::access((folder + "/vrn_main").c_str(), X_OK), 0);
    std::vector<std::string> names;
    // The recursive listing must hold exactly the folder and its two files, so nothing was written
    // beside the folder or under a name decoded from it.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path().toStdString()))
        names.push_back(e.path().lexically_relative(dir.path().toStdString()).string());
    std::sort(names.begin(), names.end());
    const std::string gbk = vrn::test::kGbkFolderName;
    EXPECT_EQ(names, (std::vector<std::string>{gbk, gbk + "/vrn.ini", gbk + "/vrn_main"}));
}

TEST_F(ReplaceFile, ANewProgramBecomesExecutableOtherNewFilesDoNot)
{
    ASSERT_TRUE(ReplaceFileContents(File("vrn_apprun"),
        std::string("\x7f"
                    "ELF\x02\x01",
            6),
        FileKind::Program));
    ASSERT_TRUE(ReplaceFileContents(File("notes.txt"), "text", FileKind::Data));
    using std::filesystem::perms;
    // A file that did not exist before gets owner execute as a Program and none as Data.
    EXPECT_NE(std::filesystem::status(File("vrn_apprun")).permissions() & perms::owner_exec, perms::none);
    EXPECT_EQ(std::filesystem::status(File("notes.txt")).permissions() & perms::owner_exec, perms::none);
}

// Names under which the folder saw a file appear (linked in or moved there), and names whose
// attributes (the mode among them) changed while they stood in the folder.
struct FolderEvents {
    std::vector<std::string> appeared;
    std::vector<std::string> attributesChanged;
};

// Watches one folder through inotify for creations, moves into it and attribute changes; the
// descriptor is non-blocking, so Take returns as soon as the queue is empty.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // If inotify_init1 fails, fd_ stays negative and Valid reports false, which the test
        // asserts before relying on the events.
        if (fd_ >= 0)
            ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
    }
    ~FolderWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Valid() const { return fd_ >= 0; }

    // The events queued so far; the kernel queues them as they happen, so none is missed.
    FolderEvents Take() const
    {
        FolderEvents out;
        alignas(inotify_event) char buffer[16384];
        ssize_t n;
        // Reads until read returns 0 or less; with IN_NONBLOCK an empty queue ends the loop
        // instead of blocking.
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                // Each record is the header followed by len bytes of NUL-padded name; len is 0
                // when the event concerns the watched folder itself, which gives an empty name.
                const std::string name = e->len > 0 ? std::string(e->name) : std::string();
                if (e->mask & (IN_CREATE | IN_MOVED_TO))
                    out.appeared.push_back(name);
                if (e->mask & IN_ATTRIB)
                    out.attributesChanged.push_back(name);
                // Steps over the header and its name bytes to reach the next record in the buffer.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return out;
    }

private:
    int fd_;
};

// The mode is the temporary file's before it takes the name: a program is never visible
// under its name without its execute rights, and a data file keeps what it had.
TEST_F(ReplaceFile, AProgramTakesItsNameWithItsExecuteRightsWhateverTheOldMode)
{
    // A fixed umask of 022 makes the modes of new files predictable (0755 for a program, 0644 for
    // data) whatever the runner's own umask; the saved one is set back at the end.
    const mode_t savedMask = ::umask(022);
    const std::string elf("\x7f"
                          "ELF\x02\x01",
        6);
    const struct {
        const char* name;
        int oldMode; // -1: no file before
        FileKind kind;
        int expected;
    } cases[] = {
        {"vrn_apprun", 0644, FileKind::Program, 0755},
        {"vrn_main", 0600, FileKind::Program, 0700},
        {"libvrn_model.so", 0640, FileKind::Program, 0750},
        {"Vorlen", 0444, FileKind::Program, 0555},
        {"vrn_main2", 0755, FileKind::Program, 0755},
        {"new_program", -1, FileKind::Program, 0755},
        {"picture.png", 0644, FileKind::Data, 0644},
        {"private.txt", 0600, FileKind::Data, 0600},
        {"new_data.txt", -1, FileKind::Data, 0644},
    };
    for (const auto& c : cases) {
        const std::string path = File(c.name);
        if (c.oldMode >= 0) {
            WriteAll(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        // The watch starts after the old file is written and its mode set, so only the
        // replacement's own events are counted.
        const FolderWatch watch(dir.path().toStdString());
        ASSERT_TRUE(watch.Valid());
        ASSERT_TRUE(ReplaceFileContents(path, elf, c.kind)) << c.name;
        struct stat st { };
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.expected)) << c.name;
        EXPECT_EQ(ReadAll(path), elf) << c.name;
        const FolderEvents events = watch.Take();
        // The name must appear exactly once, when the finished file takes it, and must see no
        // attribute change, so its final mode was set before it became visible.
        EXPECT_EQ(std::count(events.appeared.begin(), events.appeared.end(), c.name), 1) << c.name;
        EXPECT_EQ(std::count(events.attributesChanged.begin(), events.attributesChanged.end(), c.name), 0)
            << c.name << ": its mode changed after it was visible";
    }
    ::umask(savedMask);
}

TEST(KindOfFile, ProgramsByContentAndSharedLibrariesByName)
{
    const std::string elf("\x7f"
                          "ELF\x02",
        5);
    const struct {
        const char* name;
        std::string content;
        FileKind kind;
    } cases[] = {
        {"vrn_main", elf, FileKind::Program},
        {"sub/tool", "#!/bin/sh\necho\n", FileKind::Program},
        {"libvrn_model.so", "not yet built", FileKind::Program},
        {"lib/libvrn_guide.so.1.2", "x", FileKind::Program},
        {"sub\\libx.so", "x", FileKind::Program},
        {"picture.png", "\x89PNG\r\n", FileKind::Data},
        {"vrn.ini", "[update]\r\n", FileKind::Data},
        {"notes.so.txt", "x", FileKind::Data},
        {"a.sort", "x", FileKind::Data},
        {".so", "x", FileKind::Data},
        {"ELF", "ELF", FileKind::Data},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfFile(c.name, c.content), c.kind) << c.name;
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheInstalledFileAndNoTemporaryFile)
{
    // A directory in the way of the rename, and a folder that does not exist.
    std::filesystem::create_directory(File("adir"));
    // A directory standing at the target name makes the replacement fail and is left in place.
    EXPECT_FALSE(ReplaceFileContents(File("adir"), "x", FileKind::Data));
    EXPECT_TRUE(std::filesystem::is_directory(File("adir")));
    // A missing parent folder makes it fail, and no folder is created on the way.
    EXPECT_FALSE(ReplaceFileContents(File("missing/x"), "x", FileKind::Data));
    EXPECT_FALSE(std::filesystem::exists(File("missing")));

    // A read-only folder refuses the temporary file; the installed file stays.
    if (::geteuid() != 0) {
        const std::string sub = File("ro");
        std::filesystem::create_directory(sub);
        WriteAll(sub + "/f", "installed");
        std::filesystem::permissions(sub, std::filesystem::perms(0555));
        EXPECT_FALSE(ReplaceFileContents(sub + "/f", "new", FileKind::Data));
        // The mode is given back after the attempt so the folder and its file can be deleted at
        // cleanup.
        std::filesystem::permissions(sub, std::filesystem::perms(0755));
        EXPECT_EQ(ReadAll(sub + "/f"), "installed");
    }
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path().toStdString())) {
        (void)e;
        ++entries;
    }
    // As a normal user three entries remain (adir, ro and ro/f); as root the read-only part is
    // skipped and only adir remains.
    EXPECT_EQ(entries, ::geteuid() != 0 ? 3u : 1u);
}

class ReplaceFileOnAFullDisk : public ReplaceFile,
                               public ::testing::WithParamInterface<std::tuple<FullDisk::Kind, std::size_t>> {
};

// Where the disk has no room for the new content, the installed file keeps every byte, in
// every size a writer might buffer; only content that needs no room replaces it.
TEST_P(ReplaceFileOnAFullDisk, LeavesTheInstalledFileByteForByteAndNoTemporaryFile)
{
    const auto [kind, size] = GetParam();
    FullDisk disk(kind, dir.path().toStdString());
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const std::string old = "[interface]\r\nhttp=http://update.example\r\n";
    // The content cycles through a to z for the case's size; a size of 0 gives an empty file,
    // which needs no room and is the one case expected to replace the old file.
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>('a' + i % 26);
    for (const auto& [name, kindOfFile] :
        {std::pair{"vrn.ini", FileKind::Data}, {"vrn_apprun", FileKind::Program}}) {
        const std::string path = File(name);
        WriteAll(path, old);
        bool replaced = true;
        ASSERT_TRUE(disk.While(size, [&] { replaced = ReplaceFileContents(path, content, kindOfFile); }));
        EXPECT_EQ(replaced, size == 0) << name;
        EXPECT_EQ(ReadAll(path), size == 0 ? content : old) << name;
        std::vector<std::string> entries;
        for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
            entries.push_back(e.path().filename().string());
        EXPECT_EQ(entries, std::vector<std::string>{name}) << "a temporary file was left";
        // Removing the file lets the next kind start from a fresh old file and keeps the listing
        // check limited to the current name.
        std::filesystem::remove(path);
    }
}

// Runs every size in kFullDiskSizes on both FullDisk kinds, naming each case after the kind and
// the size.
INSTANTIATE_TEST_SUITE_P(Sizes, ReplaceFileOnAFullDisk,
    ::testing::Combine(::testing::Values(FullDisk::Kind::Tmpfs, FullDisk::Kind::SizeLimit),
        ::testing::ValuesIn(vrn::test::kFullDiskSizes)),
    [](const auto& info) {
        return std::string(FullDisk::Name(std::get<0>(info.param))) + "_"
            + std::to_string(std::get<1>(info.param));
    });

} // namespace
