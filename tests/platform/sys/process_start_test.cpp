#include "platform/sys/process_start.h"

#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/file_bytes.h"
#include "support/gbk_folder_name.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vrn::platform::StartDetachedProcess;
using vrn::test::ReadAll;
using vrn::test::WriteAll;

// A started program gets exactly the path it was given, whatever bytes name its folder, and its
// arguments one by one; what cannot run is reported.
TEST(StartDetachedProcess, RunsTheProgramAtItsExactPathWithItsArguments)
{
    vrn::test::TempDir dir;
    // The script notes its arguments, one a line, in a file next to itself.
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
    const struct {
        std::string folder;
        std::string content; // empty: no file
        fs::perms mode;
        bool runs;
    } cases[] = {
        {"plain", script, fs::perms(0755), true},
        {vrn::test::kGbkFolderName, script, fs::perms(0755), true},
        {"utf8 财务", script, fs::perms(0755), true},
        {"not executable", script, fs::perms(0644), false},
        {"missing", {}, fs::perms(0755), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = dir.File(c.folder);
        fs::create_directory(folder);
        const std::string program = folder + "/vrn_main";
        if (!c.content.empty()) {
            WriteAll(program, c.content);
            fs::permissions(program, c.mode, fs::perm_options::replace);
        }
        EXPECT_EQ(StartDetachedProcess(program, {"+++", "two words"}), c.runs);
        if (c.runs)
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return ReadAll(program + ".args") == "+++\ntwo words\n"; }, 10000));
        else
            EXPECT_FALSE(fs::exists(program + ".args"));
    }
}

} // namespace
