#include "platform/ui/application.h"

#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <QCoreApplication>
#include <QMetaObject>

namespace vrn::platform {

namespace {
QString& title()
{
    static QString t;
    return t;
}
std::function<void()>& terminateHook()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void TerminateApplication()
{
    if (const auto& h = terminateHook()) {
        h();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void SetTerminateHook(std::function<void()> hook)
{
    terminateHook() = std::move(hook);
}

void SetApplicationTitle(const QString& t)
{
    title() = t;
}

QString ApplicationTitle()
{
    return title();
}

void HandleException(const std::exception& e)
{
    try {
        MessageBox(nullptr, QString::fromUtf8(e.what()), title(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // A failing box must not take the program down with it.
    }
}

void HandleUnknownException()
{
    try {
        MessageBox(nullptr, QStringLiteral("Unknown exception"), title(), MB_OK | MB_ICONERROR);
    } catch (...) {
    }
}

} // namespace vrn::platform
