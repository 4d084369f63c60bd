#include <QApplication>
#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "support/program_folder.h"

namespace {

// The X display ctest gave this test ("id:<number>,slots:1"), if any.
QByteArray AssignedDisplay()
{
    const QByteArray groups = qgetenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    for (const QByteArray& part : groups.split(','))
        if (part.startsWith("id:"))
            return ':' + part.mid(3);
    return {};
}

bool ListsTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Listing the tests needs no display, and without one the platform plugin would abort
    // test discovery.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || ListsTests(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const QByteArray display = AssignedDisplay(); !display.isEmpty())
        qputenv("DISPLAY", display);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vrn::test::InstallUnexpectedExitHook();
    vrn::test::InstallUnexpectedMessageBoxHook();
    return RUN_ALL_TESTS();
}
