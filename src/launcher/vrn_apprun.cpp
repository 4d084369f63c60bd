/*
 * Starts the launcher: sets up the Qt application with its name, a painted icon and the platform's
 * title and texts, creates Form1 and the wait window, runs the event loop, and deletes both
 * windows once the loop returns before passing its exit code out.
 */
#include <QApplication>
#include <QIcon>
#include <QPainter>

#include "launcher/launcher_window.h"
#include "launcher/wait_message.h"
#include "platform/ui/application.h"

namespace {

QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x1B, 0x3A, 0x6B));
    QPainter p(&pixmap);
    const int bars[] = {10, 16, 13, 22};
    // Each bar is 5 pixels wide at x = 4 + 7i and ends at y = 28, so the tallest, 22 high, spans y
    // 6 to 27.
    for (int i = 0; i < 4; ++i)
        p.fillRect(4 + i * 7, 28 - bars[i], 5, bars[i], QColor(0xFF, 0xBA, 0x75));
    p.end();
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlen"));
    QApplication::setWindowIcon(ProgramIcon());
    vrn::platform::SetApplicationTitle(QStringLiteral("Vorlen"));
    vrn::platform::InstallStandardTexts();
    // The splash is the main window; the hidden wait window must not keep the program alive.
    Form1 = new TForm1;
    Frm_message = new TFrm_message;
    const int code = QApplication::exec();
    delete Frm_message;
    delete Form1;
    return code;
}
