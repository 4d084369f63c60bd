#include "platform/sys/process_start.h"

#include <QProcess>
#include <QStringList>
#include <utility>

namespace vrn::platform {

namespace {
ProcessStartHook& startHook()
{
    static ProcessStartHook hook;
    return hook;
}
} // namespace

bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    if (const ProcessStartHook& hook = startHook())
        return hook(ProcessStartRequest{program, arguments});
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), args);
}

void SetProcessStartHook(ProcessStartHook hook)
{
    startHook() = std::move(hook);
}

} // namespace vrn::platform
