/*
 * Checks how the workbench finds its program folder, and how it reads and writes its two settings
 * files there. Before each test the fixture points the global AppPath at a fresh temporary folder
 * and clears every global setting, so values from an earlier test cannot leak in. ReadOptions and
 * ReadInterfaceSettings fill those globals from the files, and WriteOptions writes the option
 * globals back. The tests therefore read, change and write in that order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/program_folder.h"
#include "platform/text/text.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"
#include "workbench/settings/settings.h"

namespace {

using vrn::test::ReadAll;
using vrn::test::WriteAll;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters because file() appends bare names, and the real GetAppPath
        // also ends in one separator.
        AppPath = dir_.Path().string() + "/";
        for (std::string* s :
            {&InterfaceAuthor, &InterfaceEmail, &InterfaceHttp, &InterfaceHttpDoc, &OptionGroup,
                &OptionDataType, &OptionDataDw, &OptionDataTypeCompare, &OptionDataDwCompare, &OptionSkin})
            s->clear();
    }
    std::string file(const char* name) const { return AppPath + name; }

    vrn::test::TempDir dir_;
};

TEST(AppPathTest, FolderOfTheRunningProgramEndsInOneSeparator)
{
    const struct {
        const char* exe;
        const char* folder;
    } cases[] = {
        {"/vrn_main", "/"},
        {"/opt/Vorlen/vrn_main", "/opt/Vorlen/"},
        {"/home/u/金融/Vorlen/vrn_main", "/home/u/金融/Vorlen/"},
    };
    for (const auto& c : cases) {
        // Each fake executable path must give its folder with the name cut off. The cases cover a
        // program at the root and a folder name outside ASCII.
        vrn::platform::SetExecutablePathForTesting(c.exe);
        EXPECT_EQ(GetAppPath(), c.folder) << c.exe;
    }
    // Clears the override so that GetAppPath reports the folder of the program actually running.
    vrn::platform::SetExecutablePathForTesting({});
    const std::string real = GetAppPath();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    // Checks for exactly one separator at the end: a folder like /opt/Vorlen/ ends in n/, not //.
    EXPECT_NE(real.substr(real.size() - 2), "//");
}

TEST_F(SettingsTest, MissingOptionsFileGivesEveryDefault)
{
    ReadOptions();
    EXPECT_EQ(OptionSkin, "1");
    for (const std::string* s :
        {&OptionGroup, &OptionDataType, &OptionDataDw, &OptionDataTypeCompare, &OptionDataDwCompare})
        EXPECT_EQ(*s, "0");
}

TEST_F(SettingsTest, EmptySkinValueIsNotTheDefaultAndBlanksAreNotPartOfValues)
{
    // The section and key use a different case from the one WriteOptions writes, and the lines end
    // in CRLF. The present but empty SKIN keeps its empty value instead of falling back to 1. The
    // option_data_type key, which is absent, still gets its default 0.
    WriteAll(file(kOptionsFileName), "[Option]\r\nSKIN=\r\noption_group=  3  \r\noption_data_dw=1\r\n");
    ReadOptions();
    EXPECT_EQ(OptionSkin, "");
    EXPECT_EQ(OptionGroup, "3");
    EXPECT_EQ(OptionDataDw, "1");
    EXPECT_EQ(OptionDataType, "0");
}

TEST_F(SettingsTest, InterfaceSettingsMissingFileSectionAndValues)
{
    ReadInterfaceSettings();
    EXPECT_EQ(InterfaceEmail, "");
    EXPECT_EQ(InterfaceHttp, "");
    EXPECT_EQ(InterfaceHttpDoc, "");
    EXPECT_EQ(InterfaceAuthor, "");

    // A file without an [interface] section gives the defaults. A missing file, by contrast,
    // leaves every value empty.
    WriteAll(file(kSettingsFileName), "[ad]\r\ncount=0\r\n");
    ReadInterfaceSettings();
    EXPECT_EQ(InterfaceEmail, DefaultInterfaceEmail());
    EXPECT_EQ(InterfaceHttp, DefaultInterfaceHttp());
    EXPECT_EQ(InterfaceHttpDoc, DefaultInterfaceHttp() + "/doc.html");
    EXPECT_EQ(InterfaceAuthor, DefaultInterfaceAuthor());

    // The file is stored in GBK, so the author is expected back as UTF-8 with its blanks trimmed.
    // The empty email stays empty. The doc address is built from the default address, not from the
    // http value in the file.
    WriteAll(file(kSettingsFileName),
        vrn::platform::Utf8ToGbk("[interface]\r\nauthor=  张三 \r\nhttp=http://example.org\r\nemail=\r\n"));
    ReadInterfaceSettings();
    EXPECT_EQ(InterfaceAuthor, "张三");
    EXPECT_EQ(InterfaceHttp, "http://example.org");
    EXPECT_EQ(InterfaceEmail, "");
    EXPECT_EQ(InterfaceHttpDoc, DefaultInterfaceHttp() + "/doc.html");
}

TEST_F(SettingsTest, WriteOptionsInAFreshFolderWritesSixKeysInOrder)
{
    ReadOptions();
    OptionGroup = std::string("2");
    WriteOptions();
    const std::string text = ReadAll(file(kOptionsFileName));
    const char* order[] = {"[option]", "option_group=2", "option_data_type=0", "option_data_dw=0",
        "option_data_type_compare=0", "option_data_dw_compare=0", "skin=1"};
    // Each line is searched from just after the previous match, so the lines must appear in this
    // order.
    size_t at = 0;
    for (const char* line : order) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << text;
        at = found + 1;
    }
}

TEST_F(SettingsTest, WriteOptionsKeepsForeignLinesAndUnchangedValues)
{
    const std::string before
        = "; mine\r\n[other]\r\nx=1\r\n[option]\r\nmy_key=keep\r\nskin=\r\noption_group= 7 \r\n";
    WriteAll(file(kOptionsFileName), before);
    ReadOptions();
    WriteOptions();
    const std::string after = ReadAll(file(kOptionsFileName));
    EXPECT_NE(after.find("; mine\r\n[other]\r\nx=1\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("my_key=keep"), std::string::npos);
    // Reading the file back shows that the empty skin and the trimmed group 7 survived the write.
    ReadOptions();
    EXPECT_EQ(OptionSkin, "");
    EXPECT_EQ(OptionGroup, "7");
}

TEST_F(SettingsTest, WriteOptionsIntoAnUnwritableFolderFailsSilently)
{
    // A regular file in place of the folder stops every user, root included.
    WriteAll(file("notafolder"), "x");
    // Pointing AppPath inside a regular file makes every file creation there fail. WriteOptions
    // must return without throwing and without leaving a file.
    AppPath = file("notafolder") + "/";
    ReadOptions();
    WriteOptions();
    EXPECT_FALSE(vrn::platform::FileExists(AppPath + kOptionsFileName));
}

} // namespace
