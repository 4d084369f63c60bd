#include "platform/net/integrity.h"
#include "platform/sys/file_replace.h"

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/file_bytes.h"
#include "support/test_key.h"

using vrn::platform::MatchesSha256;
using vrn::platform::PathInsideFolder;
using vrn::platform::ReplaceFileContents;
using vrn::platform::Sha256Hex;
using vrn::platform::VerifyEd25519Signature;
using vrn::test::ReadAll;
using vrn::test::WriteAll;

namespace {

TEST(Sha256, KnownVectors)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, MatchingTakesEitherCaseAndBlanksButNothingMalformed)
{
    const std::string hex = Sha256Hex("abc");
    EXPECT_TRUE(MatchesSha256("abc", hex));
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
    EXPECT_TRUE(VerifyEd25519Signature(content, signature, key.PublicPem()));

    std::string flipped = signature;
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
    EXPECT_FALSE(VerifyEd25519Signature("x", key.Sign("x"), vrn::test::X25519PublicPem()));
}

struct PathCase {
    const char* name;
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
        const auto got = PathInsideFolder("/prog/", c.name);
        if (c.expected == nullptr)
            EXPECT_FALSE(got.has_value()) << c.name << " -> " << got.value_or("");
        else
            EXPECT_EQ(got.value_or("<refused>"), std::string("/prog/") + c.expected) << c.name;
    }
}

class ReplaceFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string File(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
};

TEST_F(ReplaceFile, ReplacesWholeAndKeepsThePermissions)
{
    const std::string path = File("vrn_main");
    WriteAll(path, "an old and longer content");
    std::filesystem::permissions(path, std::filesystem::perms(0750));
    ASSERT_TRUE(ReplaceFileContents(path, "new"));
    EXPECT_EQ(ReadAll(path), "new");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0750));
    // Nothing is left behind next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 1);
}

TEST_F(ReplaceFile, ANewProgramBecomesExecutableOtherNewFilesDoNot)
{
    ASSERT_TRUE(ReplaceFileContents(File("vrn_apprun"),
        std::string("\x7f"
                    "ELF\x02\x01",
            6)));
    ASSERT_TRUE(ReplaceFileContents(File("notes.txt"), "text"));
    using std::filesystem::perms;
    EXPECT_NE(std::filesystem::status(File("vrn_apprun")).permissions() & perms::owner_exec, perms::none);
    EXPECT_EQ(std::filesystem::status(File("notes.txt")).permissions() & perms::owner_exec, perms::none);
}

TEST_F(ReplaceFile, AFailedWriteLeavesTheInstalledFileAndNoTemporaryFile)
{
    // A directory in the way of the rename, and a folder that does not exist.
    std::filesystem::create_directory(File("adir"));
    EXPECT_FALSE(ReplaceFileContents(File("adir"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(File("adir")));
    EXPECT_FALSE(ReplaceFileContents(File("missing/x"), "x"));
    EXPECT_FALSE(std::filesystem::exists(File("missing")));

    // A read-only folder refuses the temporary file; the installed file stays.
    if (::geteuid() != 0) {
        const std::string sub = File("ro");
        std::filesystem::create_directory(sub);
        WriteAll(sub + "/f", "installed");
        std::filesystem::permissions(sub, std::filesystem::perms(0555));
        EXPECT_FALSE(ReplaceFileContents(sub + "/f", "new"));
        std::filesystem::permissions(sub, std::filesystem::perms(0755));
        EXPECT_EQ(ReadAll(sub + "/f"), "installed");
    }
    std::size_t entries = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path().toStdString())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, ::geteuid() != 0 ? 3u : 1u);
}

} // namespace
