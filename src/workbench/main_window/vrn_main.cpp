/*
 * Starts the workbench: it creates the Qt application, names it, installs the standard texts, then
 * shows the main window and runs the event loop until the application exits.
 */
#include <QApplication>

#include "platform/ui/application.h"
#include "workbench/main_window/main_window.h"

namespace {

int ProgramEntry(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlen"));
    vrn::platform::InstallStandardTexts();
    Tfrm_main main;
    main.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramEntry(argc, argv);
}
