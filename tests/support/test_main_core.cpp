// The test main of the Qt Core part: tests of units that link no Qt Gui get no QApplication,
// so a widget call in such a unit cannot link, let alone run.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/exit_recorder.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    vrn::test::InstallUnexpectedExitHook();
    return RUN_ALL_TESTS();
}
