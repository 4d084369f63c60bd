/*
 * Tests the update-signing tool, which is run through RunSignUpdate. Each test builds a temporary
 * program folder holding two payload files and the public key file. It writes a description
 * (vrn.rar), runs the signer with a test key, then inspects the rewritten description and its .sig
 * file. One parameterised suite feeds texts that the tool must fill in with SHA-256 digests. The
 * other feeds texts it must refuse, leaving both files unchanged. Signed output is checked with
 * the launcher's own DescriptionIsAuthentic, ParseFileCount and MatchesSha256, so the tool and the
 * launcher have to agree on what the description says.
 */
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "launcher/launcher_window.h"
#include "platform/ini/ini_file.h"
#include "platform/net/integrity.h"
#include "platform/text/text.h"
#include "support/file_bytes.h"
#include "support/test_key.h"

using vrn::platform::Sha256Hex;
using vrn::platform::Utf8ToGbk;
using vrn::test::ReadAll;
using vrn::test::RunSignUpdate;
using vrn::test::WriteAll;

namespace {

// Replaces occurrences left to right, and each search resumes just past the inserted text, so a
// replacement that contains `from` is not scanned again. Example: ReplaceAll("a{M}b{M}", "{M}",
// "xy") finds position 1 and gives "axyb{M}". It resumes at 3, finds 4 and gives "axybxy".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// These are the contents of vrn_main and sub/数据.txt; WithDigests puts their SHA-256 hex into the
// expected texts.
const std::string kMain = "new workbench";
const std::string kData = "new data";

// A release: the program folder with the new files and the key the launchers hold.
class SignUpdate : public ::testing::Test {
protected:
    // The data file sits in a subfolder under a non-ASCII name, so descriptions can list it with a
    // backslash and in GBK. The key file is written because the tool refuses a folder without it
    // (see RefusesAFolderThatDoesNotCarryTheKey).
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::filesystem::create_directories(File("sub"));
        WriteAll(File("vrn_main"), kMain);
        WriteAll(File("sub/数据.txt"), kData);
        WriteAll(File(kUpdateKeyFile), key.PublicPem());
    }

    // The trailing slash lets File join names by plain concatenation.
    std::string Folder() const { return dir.path().toStdString() + "/"; }
    std::string File(const std::string& name) const { return Folder() + name; }
    // The tool writes the signature beside this path, as the same name plus ".sig".
    std::string Description() const { return File("vrn.rar"); }

    // {MAIN} and {DATA} stand for the digests of the two files.
    static std::string WithDigests(const std::string& text)
    {
        // The hex digests contain no braces, so the order of the two substitutions cannot change
        // the result.
        return ReplaceAll(ReplaceAll(text, "{MAIN}", Sha256Hex(kMain)), "{DATA}", Sha256Hex(kData));
    }

    QTemporaryDir dir;
    vrn::test::TestKey key;
};

struct SignedCase {
    const char* name;
    std::string description; // UTF-8; written as GBK
    std::string expected; // UTF-8, with {MAIN} and {DATA}
};

// gtest prints a parameter with PrintTo; printing only the name keeps the long description texts
// out of test names and failure output.
void PrintTo(const SignedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignUpdateSigns : public SignUpdate, public ::testing::WithParamInterface<SignedCase> { };

TEST_P(SignUpdateSigns, FillsInTheDigestsChangesNothingElseAndPassesTheLaunchersCheck)
{
    // The description is stored as GBK; a UTF-8 text with non-ASCII characters is one of the
    // refused cases.
    WriteAll(Description(), Utf8ToGbk(GetParam().description));
    std::string errors;
    ASSERT_EQ(RunSignUpdate(key, Description(), Folder(), &errors), 0) << errors;

    const std::string content = ReadAll(Description());
    // This is a byte-for-byte comparison, so line endings, spacing, key case, comments and every
    // other section must come through untouched. Only digest lines may be added, replaced or
    // dropped.
    EXPECT_EQ(content, Utf8ToGbk(WithDigests(GetParam().expected)));
    EXPECT_TRUE(DescriptionIsAuthentic(content, ReadAll(Description() + ".sig"), Folder()));

    // Every listed file matches the digest the launcher reads for it.
    const vrn::platform::TIniFile ini(Description());
    // The first case spells the section [Update] and the key FileCount, so this lowercase lookup
    // only finds them if TIniFile compares names without regard to case.
    const int count = ParseFileCount(ini.ReadString("update", "filecount", "0"));
    for (int i = 1; i <= count; ++i) {
        const std::string key = "file" + std::to_string(i);
        const std::string name = ini.ReadString("update", key, "");
        // A blank name such as file2= lists no file; the tool leaves its digest line as written,
        // so there is nothing to match.
        if (name.empty())
            continue;
        // Listed names use backslashes as separators (file3 = sub\数据.txt); converting them lets
        // the test open the file here.
        const std::string path = File(ReplaceAll(name, "\\", "/"));
        EXPECT_TRUE(vrn::platform::MatchesSha256(ReadAll(path), ini.ReadString("update", key + "sha256", "")))
            << key;
    }
}

// In the first case, the FILE1SHA256 line placed before file1 is the one given the digest, and the
// later file1sha256 copy is dropped. file3 gains a new digest line right after its name line.
// file4's ./sub/../vrn_main stays inside the folder and names vrn_main, so it gets kMain's digest.
// The [ad] line and the second [update] section pass through unchanged. The third case drops a
// duplicate that had no line end, and the result ends without one too.
INSTANTIATE_TEST_SUITE_P(Cases, SignUpdateSigns,
    ::testing::Values(
        SignedCase{"WindowsLinesAndEveryKindOfDigestLine",
            "[interface]\r\nhttp=http://example.com\r\n"
            "[Update]\r\nupdateurl=http://example.com/files/\r\nlastver=2.0\r\n FileCount = 4 \r\n"
            "FILE1SHA256 = stale\r\nfile1=vrn_main\r\nfile1sha256=copy the launcher ignores\r\n"
            "file2=\r\nfile2sha256=left alone\r\n"
            "; a comment\r\nfile3 = sub\\数据.txt \r\n"
            "file4=./sub/../vrn_main\r\n"
            "[ad]\r\ncount=1\r\n1=“年报”已更新\r\n"
            "[update]\r\nfile1sha256=a later section the launcher never reads\r\n",
            "[interface]\r\nhttp=http://example.com\r\n"
            "[Update]\r\nupdateurl=http://example.com/files/\r\nlastver=2.0\r\n FileCount = 4 \r\n"
            "FILE1SHA256={MAIN}\r\nfile1=vrn_main\r\n"
            "file2=\r\nfile2sha256=left alone\r\n"
            "; a comment\r\nfile3 = sub\\数据.txt \r\nfile3sha256={DATA}\r\n"
            "file4=./sub/../vrn_main\r\nfile4sha256={MAIN}\r\n"
            "[ad]\r\ncount=1\r\n1=“年报”已更新\r\n"
            "[update]\r\nfile1sha256=a later section the launcher never reads\r\n"},
        SignedCase{"UnixLinesAndALastLineWithoutItsEnd", "[update]\nfilecount=1\nfile1=vrn_main",
            "[update]\nfilecount=1\nfile1=vrn_main\nfile1sha256={MAIN}"},
        SignedCase{"ADroppedCopyWasTheLastLineWithoutItsEnd",
            "[update]\r\nfilecount=1\r\nfile1=vrn_main\r\nfile1sha256=stale\r\nfile1sha256=copy",
            "[update]\r\nfilecount=1\r\nfile1=vrn_main\r\nfile1sha256={MAIN}"},
        SignedCase{"NoFilesListed", "[interface]\r\nhttp=http://example.com\r\n[ad]\r\n1=新版本\r\n",
            "[interface]\r\nhttp=http://example.com\r\n[ad]\r\n1=新版本\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike SignedCase, the description is written as raw bytes, so cases can hold invalid GBK, a
// byte-order mark or lone carriage returns.
struct RefusedCase {
    const char* name;
    std::string description; // bytes as written
    std::string error; // part of the message
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignUpdateRefuses : public SignUpdate, public ::testing::WithParamInterface<RefusedCase> { };

TEST_P(SignUpdateRefuses, WithAClearErrorAndLeavesBothFilesAsTheyWere)
{
    // A signature from an earlier release is put in place first, so the test can see that a
    // refusal leaves it unchanged.
    WriteAll(Description(), GetParam().description);
    WriteAll(Description() + ".sig", "the last release's signature");
    std::string errors;
    // A non-zero result is a refusal, and the error text must contain the case's fragment.
    EXPECT_NE(RunSignUpdate(key, Description(), Folder(), &errors), 0);
    EXPECT_NE(errors.find(GetParam().error), std::string::npos) << errors;
    EXPECT_EQ(ReadAll(Description()), GetParam().description);
    EXPECT_EQ(ReadAll(Description() + ".sig"), "the last release's signature");
}

// Cases by cause: the count must be a whole number, and 1001 is already past the limit. A name
// that leaves the folder through .. or is absolute is refused. One missing listed file refuses the
// whole run, even when file1 exists. Bare CR line ends, bytes that are not GBK, UTF-8 (with or
// without a byte-order mark) and an empty file are all refused.
INSTANTIATE_TEST_SUITE_P(Cases, SignUpdateRefuses,
    ::testing::Values(RefusedCase{"ACountThatIsNoNumber", "[update]\r\nfilecount=2x\r\n", "filecount '2x'"},
        RefusedCase{"ACountAboveTheLimit", "[update]\r\nfilecount=1001\r\n", "filecount '1001'"},
        RefusedCase{"ANameOutsideTheFolder", "[update]\r\nfilecount=1\r\nfile1=sub/../../vrn_main\r\n",
            "leads outside the program folder"},
        RefusedCase{"AnAbsoluteName", "[update]\r\nfilecount=1\r\nfile1=/etc/passwd\r\n",
            "leads outside the program folder"},
        RefusedCase{"AListedFileThatIsMissing",
            "[update]\r\nfilecount=2\r\nfile1=vrn_main\r\nfile2=gone.txt\r\n", "file2 'gone.txt'"},
        RefusedCase{"LoneCarriageReturns", "[update]\rfilecount=1\rfile1=vrn_main\r", "lone CR"},
        RefusedCase{"TextThatIsNoGbk", "[update]\r\nfilecount=0\r\n1=\x80\xff\r\n", "is not GBK text"},
        // Two Chinese characters in UTF-8 are six bytes that also pair up as three GBK ones.
        RefusedCase{"Utf8TextThatAlsoReadsAsGbk", "[update]\r\nfilecount=0\r\n[ad]\r\n1=中文\r\n",
            "it is UTF-8 with characters beyond ASCII"},
        RefusedCase{"Utf8TextWithABom", "\xEF\xBB\xBF[update]\r\nfilecount=0\r\n", "it is UTF-8"},
        RefusedCase{"AnEmptyFile", "", "is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder's key is the one the launchers that install the release will check against.
TEST_F(SignUpdate, RefusesAFolderThatDoesNotCarryTheKey)
{
    // The text is ASCII only, so its bytes are the same in GBK.
    const std::string text = "[update]\r\nfilecount=1\r\nfile1=vrn_main\r\n";
    WriteAll(Description(), text);
    // A second key: the first case signs with it while the folder still holds the public half of
    // `key`.
    const vrn::test::TestKey other;
    const struct {
        const char* name;
        const vrn::test::TestKey& signer;
        bool keyFile;
        const char* error;
    } cases[] = {
        {"another key", other, true, "is not the public half"},
        {"no key file", key, false, "has no vrn_update.pub"},
    };
    // Each case removes the key file first so the previous case leaves nothing behind. Since no
    // .sig existed beforehand, none may appear after a refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File(kUpdateKeyFile));
        if (c.keyFile)
            WriteAll(File(kUpdateKeyFile), key.PublicPem());
        std::string errors;
        EXPECT_NE(RunSignUpdate(c.signer, Description(), Folder(), &errors), 0);
        EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
        EXPECT_EQ(ReadAll(Description()), text);
        EXPECT_FALSE(std::filesystem::exists(Description() + ".sig"));
    }
}

TEST_F(SignUpdate, AChangedByteAfterSigningFailsTheLaunchersCheck)
{
    WriteAll(Description(), "[update]\r\nlastver=2.0\r\nfilecount=1\r\nfile1=vrn_main\r\n");
    // Signs without collecting errors; only the exit status matters here.
    ASSERT_EQ(RunSignUpdate(key, Description(), Folder()), 0);
    std::string content = ReadAll(Description());
    const std::string signature = ReadAll(Description() + ".sig");
    ASSERT_TRUE(DescriptionIsAuthentic(content, signature, Folder()));
    // Changes "2.0" to "3.0" in the text but keeps the old signature. Authentication must then
    // fail, because the signature covers the description's bytes.
    content[content.find("2.0")] = '3';
    EXPECT_FALSE(DescriptionIsAuthentic(content, signature, Folder()));
}

} // namespace
