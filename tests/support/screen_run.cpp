/*
 * Runs one gtest test again in a child copy of this program, under a chosen QT_SCALE_FACTOR and,
 * when a size is given, on a screen of that size. Under xcb that screen is an Xvfb server started
 * for the run; on other platforms it is an offscreen screen read from a JSON file. An environment
 * mark lets the child recognise itself through InScreenRun. PassesOnScreen judges the child by its
 * exit and its brief gtest output, and the geometry checks compare a widget's rectangles with its
 * screen's available area and, on X, with what the server reports.
 */
#include "support/screen_run.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <cmath>
#include <memory>

#include "support/eventually.h"
#include "support/x11_input.h"

namespace vrn::test {

namespace {

// Only the presence of this variable counts; PassesOnScreen sets it to 1 and InScreenRun never
// reads the value.
constexpr const char* kChildMark = "VRN_TEST_SCREEN_RUN";

// An X server of the given size for the lifetime of the object, ended by its process id.
class OwnXServer {
public:
    explicit OwnXServer(QSize pixels)
    {
        // Xvfb picks a free display number itself and writes it to the descriptor given.
        server_.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(pixels.width()).arg(pixels.height()),
                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // On any failure only error_ is set and display_ stays empty, which is the sign
        // PassesOnScreen tests for.
        if (!server_.waitForStarted(10000)) {
            error_ = QStringLiteral("Xvfb did not start: ") + server_.errorString();
            return;
        }
        QByteArray out;
        // The number may arrive in pieces, so reading goes on until a newline; a 10 s silence ends
        // the loop with whatever came, e.g. output "99\n" gives the display ":99".
        while (!out.contains('\n') && server_.waitForReadyRead(10000))
            out += server_.readAllStandardOutput();
        bool ok = false;
        // An empty or partial answer, as after a timed-out wait, fails toInt, and the error then
        // carries what Xvfb wrote to standard error.
        const int number = out.trimmed().toInt(&ok);
        if (ok)
            display_ = QStringLiteral(":%1").arg(number);
        else
            error_ = QStringLiteral("Xvfb named no display: ")
                + QString::fromLocal8Bit(server_.readAllStandardError());
    }
    ~OwnXServer()
    {
        // Xvfb is first asked to end; only if it is still running after 5 s is it killed.
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    QString Display() const { return display_; }
    QString Error() const { return error_; }

private:
    QProcess server_;
    QString display_;
    QString error_;
};

} // namespace

bool InScreenRun()
{
    return qEnvironmentVariableIsSet(kChildMark);
}

::testing::AssertionResult EventuallyInsideTheScreen(const QWidget& w)
{
    // A widget not yet placed on a screen is measured against the primary screen.
    const QScreen* s = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const QRect area = s->availableGeometry();
    // The server speaks in its own pixels, which Qt rounds to and from its own; no panel takes
    // any of the screen here.
    const qreal dpr = w.devicePixelRatioF();
    // Logical to device pixels, rounded to nearest: at dpr 1.25 an available width of 1093 becomes
    // 1366.25, so 1366.
    const auto px = [dpr](int logical) { return static_cast<int>(std::lround(logical * dpr)); };
    // The union with the server's full screen size keeps a one-pixel rounding disagreement between
    // Qt's area and the server's screen from counting as outside.
    const QRect device = QRect(QPoint(0, 0), XScreenSize())
                             .united(QRect(px(area.x()), px(area.y()), px(area.width()), px(area.height())));
    // Off X this yields an invalid rectangle, which `inside` never consults because its X check is
    // skipped there.
    const auto shown = [&] { return OnX11() ? XWindowGeometry(w.windowHandle()) : QRect(); };
    const auto inside = [&] {
        return area.contains(w.geometry()) && (!OnX11() || (shown().isValid() && device.contains(shown())));
    };
    // The check is polled with a bound, since the placement the program and server report may
    // settle only after the window is shown.
    if (Eventually(inside))
        return ::testing::AssertionSuccess();
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1x%2 at (%3,%4)")
            .arg(r.width())
            .arg(r.height())
            .arg(r.x())
            .arg(r.y())
            .toStdString();
    };
    // Both the program's and the server's rectangle go into the message, so a mismatch between
    // them is visible.
    return ::testing::AssertionFailure()
        << "the window lies at " << text(w.geometry()) << " (shown at " << text(shown())
        << "), the screen's available area is " << text(area);
}

::testing::AssertionResult InReach(const QWidget& control)
{
    const QWidget* top = control.window();
    // The control's own area in screen coordinates, comparable with the top-level's geometry,
    // which Qt also gives in screen coordinates.
    const QRect global(control.mapToGlobal(QPoint(0, 0)), control.size());
    const QScreen* s = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    // A control that is hidden, clipped by its window's edge, or outside the available area fails.
    if (control.isVisible() && top->geometry().contains(global) && s->availableGeometry().contains(global))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << control.objectName().toStdString() << " lies at (" << global.x() << "," << global.y() << ") "
        << global.width() << "x" << global.height() << " on the screen";
}

::testing::AssertionResult PassesOnSmallScreens(const char* name)
{
    // Stops at the first failing screen case and returns its message, so later cases do not run.
    for (const ScreenCase& s : kSmallScreens)
        if (auto result = PassesOnScreen(name, s.factor, s.pixels); !result)
            return result;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PassesOnScreen(const char* name, const char* factor, QSize pixels)
{
    // Describes the run for failure messages, e.g. " at scale 1.25 on 1366x768"; the size part is
    // left out when no size was given.
    QString where = QStringLiteral(" at scale ") + QString::fromLatin1(factor);
    if (!pixels.isEmpty())
        where += QStringLiteral(" on %1x%2").arg(pixels.width()).arg(pixels.height());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
    env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    // Declared here so the screens file still exists while the child runs; the directory is
    // removed on return.
    QTemporaryDir dir;
    // Kept until the function returns, so Xvfb outlives the child and is ended only after it.
    std::unique_ptr<OwnXServer> server;
    if (!pixels.isEmpty()) {
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            server = std::make_unique<OwnXServer>(pixels);
            if (server->Display().isEmpty())
                return ::testing::AssertionFailure() << server->Error().toStdString();
            // The display ctest handed this run is not the child's.
            env.remove(QStringLiteral("CTEST_RESOURCE_GROUP_0_DISPLAYS"));
            // Setting DISPLAY alone would not reach the child: the test main replaces DISPLAY from
            // the ctest variable when that is set, hence its removal above.
            env.insert(QStringLiteral("DISPLAY"), server->Display());
        } else {
            const QString config = dir.filePath(QStringLiteral("screens.json"));
            QFile file(config);
            if (!file.open(QIODevice::WriteOnly))
                return ::testing::AssertionFailure() << "cannot write " << config.toStdString();
            // One screen at the origin with dpr 1 and 96 dpi, so the only scaling in the child
            // comes from QT_SCALE_FACTOR.
            file.write(
                QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                               "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                    .arg(pixels.width())
                    .arg(pixels.height())
                    .toUtf8());
            file.close();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        }
    }
    QProcess run;
    run.setProcessEnvironment(env);
    // Merged output lets the summary check below and the failure messages see everything the child
    // printed.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=") + QString::fromLatin1(name), QStringLiteral("--gtest_brief=1")});
    // After 100 s the child is killed and reaped before the failure is reported.
    if (!run.waitForFinished(100000)) {
        run.kill();
        run.waitForFinished();
        return ::testing::AssertionFailure() << name << " did not end" << where.toStdString();
    }
    const QString output = QString::fromLocal8Bit(run.readAll());
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return ::testing::AssertionFailure() << name << where.toStdString() << ":\n" << output.toStdString();
    // Exit code 0 alone is not enough, since a filter that matches no test also ends with 0; the
    // summary must show a pass of one test.
    if (!output.contains(QStringLiteral("PASSED")) || !output.contains(QStringLiteral("1 test")))
        return ::testing::AssertionFailure() << name << " did not run" << where.toStdString() << ":\n"
                                             << output.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace vrn::test
