#include "support/x11_input.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace vrn::test {

bool XInput(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit
        && xdotool.exitCode() == 0;
}

WindowManager::WindowManager()
{
    // Openbox runs its start-up command once it manages the screen; the file it makes says so.
    QTemporaryDir dir;
    const QString ready = dir.filePath(QStringLiteral("ready"));
    process_ = new QProcess;
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(QStringLiteral("openbox"),
        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
    if (!process_->waitForStarted(10000)) {
        error_ = QStringLiteral("openbox did not start: ") + process_->errorString();
        return;
    }
    running_ = QTest::qWaitFor([&] { return QFile::exists(ready); }, 10000);
    if (!running_)
        error_ = QStringLiteral("openbox did not take over the display");
    // Let the window system settle before the first window appears.
    QTest::qWait(100);
}

WindowManager::~WindowManager()
{
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    delete process_;
    QCoreApplication::processEvents();
}

} // namespace vrn::test
