#include "platform/ini/ini_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "support/file_bytes.h"
#include "support/full_disk.h"
#include "support/temp_dir.h"

using vrn::platform::TIniFile;
using vrn::test::ReadAll;
using vrn::test::WriteAll;
namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test may take the write permission from a folder: give it back, so that it can go.
        std::error_code ec;
        fs::permissions(dir_.Path(), fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path(), ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }

    const vrn::test::TempDir dir_{"vrn_ini"};
};

// A user options file as a Windows editor leaves it, in GBK with CRLF.
const std::string kCustom = "; user options\r\n"
                            "[Option]\r\n"
                            "Option_Group=  3  \r\n"
                            "skin=\r\n"
                            "  option_data_dw = 1\r\n"
                            "option_data_type\r\n"
                            "name=\xB7\xD6\xD7\xE9"
                            "1\r\n"
                            ";option_data_dw_compare=9\r\n"
                            "option_group=7\r\n"
                            "\r\n"
                            "[mine]\r\n"
                            "color = red = blue\r\n"
                            "[\xB7\xD6\xD7\xE9]\r\n"
                            "\xC8\xAB\xB2\xBF=\xCD\xF2\xD4\xAA\r\n"
                            "[option]\r\n"
                            "option_data_type_compare=5\r\n";

} // namespace

TEST_F(IniFileTest, ReadsWithProfileSemantics)
{
    const std::string path = dir_.File("vrn_custom.ini");
    WriteAll(path, kCustom);
    TIniFile ini(path);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"option", "option_group", "3"}, // blanks around the value are not part of it
        {"OPTION", "OPTION_GROUP", "3"}, // names ignore case; the first key wins
        {"option", "skin", ""}, // present but empty is not the default
        {"option", "option_data_dw", "1"}, // blanks around the name and the '='
        {"option", "option_data_type", "DEF"}, // a line without '=' is not a key
        {"option", "name", "分组1"}, // GBK on disk, UTF-8 in the program
        {"option", "option_data_dw_compare", "DEF"}, // a comment is not a key
        {"option", "option_data_type_compare", "DEF"}, // only the first [option] counts
        {"mine", "color", "red = blue"}, // the value is everything after the first '='
        {"mine", "skin", "DEF"}, // keys belong to their own section
        {"分组", "全部", "万元"}, // Chinese names
        {"missing", "skin", "DEF"},
        {"option", "", "DEF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "DEF"), c.expected) << c.section << '/' << c.key;
    EXPECT_TRUE(ini.SectionExists("option"));
    EXPECT_TRUE(ini.SectionExists("MINE"));
    EXPECT_TRUE(ini.SectionExists("分组"));
    EXPECT_FALSE(ini.SectionExists("interface"));
}

TEST_F(IniFileTest, GbkTrailBytesAreNotAsciiLetters)
{
    // 丄 is 81 41 and 乤 is 81 61 in GBK: the same bytes up to the case bit of an ASCII letter.
    // 乚 is 81 5D, whose trail byte is a ']'.
    const std::string path = dir_.File("t.ini");
    WriteAll(path, "[\x81\x5D]\n\x81\x41=upper\n\x81\x61=lower\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("乚", "丄", "-"), "upper");
    EXPECT_EQ(ini.ReadString("乚", "乤", "-"), "lower");
    EXPECT_TRUE(ini.WriteString("乚", "乤", "x"));
    EXPECT_EQ(ReadAll(path), "[\x81\x5D]\n\x81\x41=upper\n\x81\x61=x\n");
}

TEST_F(IniFileTest, MissingOrUnreadableFileGivesDefaults)
{
    const std::string missing = dir_.File("vrn_custom.ini");
    EXPECT_EQ(TIniFile(missing).ReadString("option", "skin", "1"), "1");
    EXPECT_FALSE(TIniFile(missing).SectionExists("option"));

    fs::create_directory(dir_.File("folder.ini"));
    TIniFile dirIni(dir_.File("folder.ini"));
    EXPECT_EQ(dirIni.ReadString("option", "skin", "1"), "1");
    EXPECT_FALSE(dirIni.SectionExists("option"));
    EXPECT_FALSE(dirIni.WriteString("option", "skin", "2"));
    EXPECT_TRUE(fs::is_directory(dir_.File("folder.ini")));

    WriteAll(dir_.File("file"), "x");
    EXPECT_EQ(TIniFile(dir_.File("file") + "/vrn.ini").ReadString("interface", "http", "d"), "d");
}

TEST_F(IniFileTest, FreshFileGetsKeysInWritingOrder)
{
    const std::string path = dir_.File("vrn_custom.ini");
    TIniFile ini(path);
    const std::vector<std::pair<const char*, const char*>> options = {
        {"option_group", "2"},
        {"option_data_type", "4"},
        {"option_data_dw", "1"},
        {"option_data_type_compare", "0"},
        {"option_data_dw_compare", "1"},
        {"skin", "3"},
    };
    for (const auto& [key, value] : options)
        ASSERT_TRUE(ini.WriteString("option", key, value)) << key;
    EXPECT_EQ(ReadAll(path),
        "[option]\r\n"
        "option_group=2\r\n"
        "option_data_type=4\r\n"
        "option_data_dw=1\r\n"
        "option_data_type_compare=0\r\n"
        "option_data_dw_compare=1\r\n"
        "skin=3\r\n");
    for (const auto& [key, value] : options)
        EXPECT_EQ(ini.ReadString("option", key, "?"), value) << key;
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"vrn_custom.ini"}); // no temporary file left
}

TEST_F(IniFileTest, ChineseValuesAreGbkOnDisk)
{
    const std::string path = dir_.File("vrn_custom.ini");
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("option", "group_name", "分组1"));
    ASSERT_TRUE(ini.WriteString("分组", "全部", "万元"));
    EXPECT_EQ(ReadAll(path),
        "[option]\r\n"
        "group_name=\xB7\xD6\xD7\xE9"
        "1\r\n"
        "[\xB7\xD6\xD7\xE9]\r\n"
        "\xC8\xAB\xB2\xBF=\xCD\xF2\xD4\xAA\r\n");
    EXPECT_EQ(ini.ReadString("option", "group_name", ""), "分组1");
    EXPECT_EQ(ini.ReadString("分组", "全部", ""), "万元");
}

TEST_F(IniFileTest, WriteChangesOnlyTheKeysLine)
{
    const std::string path = dir_.File("vrn_custom.ini");
    WriteAll(path, kCustom);
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("OPTION", "option_group", "5"));
    ASSERT_TRUE(ini.WriteString("option", "Skin", "2"));
    ASSERT_TRUE(ini.WriteString("option", "name", "分组9"));
    ASSERT_TRUE(ini.WriteString("mine", "color", ""));
    std::string expected = kCustom;
    auto replace = [&](const std::string& from, const std::string& to) {
        size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    // The key keeps its spelling in the file; its indentation and the blanks go.
    replace("Option_Group=  3  \r\n", "Option_Group=5\r\n");
    replace("skin=\r\n", "skin=2\r\n");
    replace("name=\xB7\xD6\xD7\xE9"
            "1\r\n",
        "name=\xB7\xD6\xD7\xE9"
        "9\r\n");
    replace("color = red = blue\r\n", "color=\r\n");
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_EQ(ini.ReadString("option", "option_group", ""), "5");
    EXPECT_EQ(ini.ReadString("mine", "color", "DEF"), "");
}

TEST_F(IniFileTest, MissingKeyGoesAfterTheSectionsLastKey)
{
    const std::string path = dir_.File("a.ini");
    WriteAll(path,
        "[option]\n"
        "skin=1\n"
        "; trailing comment\n"
        "\n"
        "\n"
        "[other]\r\n"
        "x=1\r\n");
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("option", "option_group", "0"));
    ASSERT_TRUE(ini.WriteString("other", "y", "2"));
    EXPECT_EQ(ReadAll(path),
        "[option]\n"
        "skin=1\n"
        "option_group=0\n"
        "; trailing comment\n"
        "\n"
        "\n"
        "[other]\r\n"
        "x=1\r\n"
        "y=2\n"); // new lines follow the file's first line ending
}

TEST_F(IniFileTest, KeyOfAnEmptySectionFollowsItsHeader)
{
    const std::string path = dir_.File("a.ini");
    WriteAll(path, "[option]\r\n\r\n[ad]\r\ncount=0");
    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("option", "skin", "1"));
    ASSERT_TRUE(ini.WriteString("ad", "time", "500"));
    EXPECT_EQ(ReadAll(path), "[option]\r\nskin=1\r\n\r\n[ad]\r\ncount=0\r\ntime=500\r\n");
}

TEST_F(IniFileTest, MissingSectionIsAppended)
{
    struct Case {
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"", "[option]\r\nskin=1\r\n"},
        {"[ad]\ncount=0", "[ad]\ncount=0\n[option]\nskin=1\n"}, // last line gets its ending
        {"[ad]\r\ncount=0\r\n", "[ad]\r\ncount=0\r\n[option]\r\nskin=1\r\n"},
        {"; only a comment", "; only a comment\r\n[option]\r\nskin=1\r\n"},
    };
    const std::string path = dir_.File("a.ini");
    for (const Case& c : cases) {
        WriteAll(path, c.before);
        ASSERT_TRUE(TIniFile(path).WriteString("option", "skin", "1"));
        EXPECT_EQ(ReadAll(path), c.after) << c.before;
    }
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldNotReadBack)
{
    const std::string path = dir_.File("a.ini");
    WriteAll(path, "[option]\r\nskin=1\r\n");
    TIniFile ini(path);
    struct Case {
        const char* section;
        std::string key;
        std::string value;
    };
    const std::vector<Case> cases = {
        {"option", "", "1"},
        {"option", "a=b", "1"},
        {"option", "a\nb", "1"},
        {"option", " skin", "1"},
        {"option", ";skin", "1"},
        {"option", "[x]", "1"},
        {"option", "skin", "1\r\n[evil]"},
        {"op\ntion", "skin", "1"},
        {" option", "skin", "1"},
        {"option", "skin", std::string("1\0", 2)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.key;
    EXPECT_EQ(ReadAll(path), "[option]\r\nskin=1\r\n");
}

TEST_F(IniFileTest, UnwritableFolderFailsAndKeepsTheFile)
{
    std::string path;
    if (::geteuid() == 0) {
        // Permissions do not stop root; a parent that is a regular file stops everyone.
        WriteAll(dir_.File("plain"), "x");
        path = dir_.File("plain") + "/vrn_custom.ini";
        EXPECT_FALSE(TIniFile(path).WriteString("option", "skin", "2"));
        EXPECT_EQ(ReadAll(dir_.File("plain")), "x");
        return;
    }
    fs::create_directory(dir_.File("ro"));
    path = dir_.File("ro") + "/vrn_custom.ini";
    WriteAll(path, "[option]\r\nskin=1\r\n");
    ASSERT_EQ(::chmod(dir_.File("ro").c_str(), 0555), 0);
    TIniFile ini(path);
    EXPECT_FALSE(ini.WriteString("option", "skin", "2"));
    EXPECT_FALSE(ini.WriteString("option", "option_group", "2"));
    EXPECT_EQ(ReadAll(path), "[option]\r\nskin=1\r\n");
    EXPECT_EQ(ini.ReadString("option", "skin", ""), "1");
    EXPECT_FALSE(TIniFile(dir_.File("ro") + "/new.ini").WriteString("option", "skin", "2"));
    EXPECT_FALSE(fs::exists(dir_.File("ro") + "/new.ini"));
}

TEST_F(IniFileTest, ALoneCarriageReturnEndsALine)
{
    const std::string path = dir_.File("vrn_custom.ini");
    WriteAll(path, "[option]\rskin=2\roption_group=4\r[other]\rskin=9");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("option", "skin", "1"), "2");
    EXPECT_EQ(ini.ReadString("option", "option_group", "0"), "4");
    EXPECT_EQ(ini.ReadString("other", "skin", "1"), "9");
    ASSERT_TRUE(ini.WriteString("option", "skin", "3"));
    ASSERT_TRUE(ini.WriteString("option", "option_data_dw", "1"));
    // The key's line changes in place and a new one follows the file's own line ending.
    EXPECT_EQ(ReadAll(path), "[option]\rskin=3\roption_group=4\roption_data_dw=1\r[other]\rskin=9");

    // Mixed endings keep each line's own; a CR before the LF is one CRLF ending.
    WriteAll(path, "[a]\r\nx=1\ry=2\nz=3\r\r\n");
    EXPECT_EQ(TIniFile(path).ReadString("a", "y", "-"), "2");
    ASSERT_TRUE(TIniFile(path).WriteString("a", "y", "5"));
    EXPECT_EQ(ReadAll(path), "[a]\r\nx=1\ry=5\nz=3\r\r\n");
}

TEST_F(IniFileTest, SectionReadOnceGivesWhatEachKeyReadGives)
{
    const std::string path = dir_.File("vrn_custom.ini");
    WriteAll(path, kCustom);
    const TIniFile ini(path);
    const vrn::platform::TIniSection option = ini.ReadSection("OPTION");
    for (const char* key : {"option_group", "OPTION_GROUP", "skin", "option_data_dw", "option_data_type",
             "name", "option_data_dw_compare", "option_data_type_compare", "color", ""})
        EXPECT_EQ(option.ReadString(key, "DEF"), ini.ReadString("option", key, "DEF")) << key;
    EXPECT_EQ(option.KeyCount(), 4u); // option_group, skin, option_data_dw, name
    EXPECT_EQ(ini.ReadSection("分组").ReadString("全部", ""), "万元");
    EXPECT_EQ(ini.ReadSection("missing").KeyCount(), 0u);
    EXPECT_EQ(TIniFile(dir_.File("none.ini")).ReadSection("option").ReadString("skin", "1"), "1");
}

// Runs f(path of `name` in `folder`) as an unprivileged user when this process is root (a
// child process, so that the test keeps its own rights), else in this process. The result of
// f, false on any failure. The child works inside the folder and passes a relative path, so
// the folders above it (a private TMPDIR, say) need not be open to that user.
template <class F> bool AsUnprivilegedUser(const fs::path& folder, const std::string& name, F f)
{
    if (::geteuid() != 0)
        return f((folder / name).string());
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::chdir(folder.c_str()) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0
            || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(f(name) ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return false;
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not drop root's rights";
    return WEXITSTATUS(status) == 0;
}

TEST_F(IniFileTest, AReadOnlyFileIsNotReplaced)
{
    // The folder may be written by everyone; only the file itself is read-only.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0777), 0);
    const std::string path = dir_.File("vrn_custom.ini");
    const std::string before = "[option]\r\nskin=1\r\n";
    WriteAll(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const auto writeSkin
        = [](const std::string& file) { return TIniFile(file).WriteString("option", "skin", "2"); };

    EXPECT_FALSE(AsUnprivilegedUser(dir_.Path(), "vrn_custom.ini", writeSkin));
    EXPECT_EQ(ReadAll(path), before);
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"vrn_custom.ini"}); // no temporary file left

    // The same file made writable again takes the write.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    EXPECT_TRUE(AsUnprivilegedUser(dir_.Path(), "vrn_custom.ini", writeSkin));
    EXPECT_EQ(ReadAll(path), "[option]\r\nskin=2\r\n");
}

TEST_F(IniFileTest, ReplacementKeepsPermissionsAndFollowsLinks)
{
    const std::string path = dir_.File("vrn_custom.ini");
    WriteAll(path, "[option]\nskin=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("vrn_custom.ini", dir_.File("link.ini").c_str()), 0);

    ASSERT_TRUE(TIniFile(dir_.File("link.ini")).WriteString("option", "skin", "3"));
    EXPECT_TRUE(fs::is_symlink(dir_.File("link.ini")));
    EXPECT_EQ(ReadAll(path), "[option]\nskin=3\n");
    struct stat st { };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir_.Entries().size(), 2u); // the file and the link, no temporary file
}

namespace {

class IniFileOnAFullDisk
    : public IniFileTest,
      public ::testing::WithParamInterface<std::tuple<vrn::test::FullDisk::Kind, std::size_t>> { };

// A write that finds no room for the new file fails and leaves the file byte for byte, with
// no temporary file beside it.
TEST_P(IniFileOnAFullDisk, AWriteThatFindsNoRoomLeavesTheFileAsItWas)
{
    const auto [kind, size] = GetParam();
    vrn::test::FullDisk disk(kind, dir_.Path().string());
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const std::string path = dir_.File("vrn_custom.ini");
    const std::string old = "[option]\r\nskin=1\r\noption_group=2\r\n";
    WriteAll(path, old);
    // The new file is `size` bytes long: the old one with a longer skin value.
    const std::size_t rest = old.size() - 1;
    const std::string value(std::max(size, rest + 1) - rest, '7');
    bool written = true;
    ASSERT_TRUE(disk.While(
        rest + value.size(), [&] { written = TIniFile(path).WriteString("option", "skin", value); }));
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"vrn_custom.ini"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, IniFileOnAFullDisk,
    ::testing::Combine(
        ::testing::Values(vrn::test::FullDisk::Kind::Tmpfs, vrn::test::FullDisk::Kind::SizeLimit),
        ::testing::ValuesIn(vrn::test::kFullDiskSizes)),
    [](const auto& info) {
        return std::string(vrn::test::FullDisk::Name(std::get<0>(info.param))) + "_"
            + std::to_string(std::get<1>(info.param));
    });

} // namespace
