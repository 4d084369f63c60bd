#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "support/program_folder.h"

int main(int argc, char** argv)
{
    // Without a display the platform plugin would abort test discovery.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vrn::test::InstallUnexpectedExitHook();
    return RUN_ALL_TESTS();
}
