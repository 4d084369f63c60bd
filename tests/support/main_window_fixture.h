// MainWindowFixture: the program folder and process hooks from which a test starts the main window.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "support/program_folder.h"

namespace vrn::test {

// A program folder the main window starts from: the executable lies in it, the command line
// gives `argument_` as the first parameter, and ending the application or sleeping is only
// counted. Each window holds the single-instance lock for the rest of the process, so every
// further window needs freshLock() first.
class MainWindowFixture : public ::testing::Test {
protected:
    // The program folder gets that name (bytes) when one is given.
    explicit MainWindowFixture(const std::string& folderName = {})
        : folder_(true, folderName)
    {
    }

    void SetUp() override;
    void TearDown() override;

    // Points the single-instance lock at a new, empty folder.
    void freshLock();

    ProgramFolder folder_;
    std::string argument_ = "+++";
    int terminated_ = 0;
    int slept_ = 0; // milliseconds
    int locks_ = 0;
};

} // namespace vrn::test
