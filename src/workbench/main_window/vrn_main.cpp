#include <QApplication>

#include "workbench/main_window/Uvrn_main.h"

namespace {

int ProgramEntry(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlen"));
    Tfrm_main main;
    main.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    return ProgramEntry(argc, argv);
}
