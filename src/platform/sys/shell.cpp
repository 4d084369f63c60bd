#include "platform/sys/shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace vrn::platform {

namespace {
ShellOpenHook& shellOpenHook()
{
    static ShellOpenHook h;
    return h;
}
} // namespace

void ShellOpen(QWidget* owner, const QString& target)
{
    if (const auto& h = shellOpenHook()) {
        h(owner, target);
        return;
    }
    // An address without a scheme ("www.example.com") or a local path is made a URL the way
    // the shell would read it; an empty target opens nothing.
    const QUrl url = QUrl::fromUserInput(target);
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void SetShellOpenHook(ShellOpenHook hook)
{
    shellOpenHook() = std::move(hook);
}

} // namespace vrn::platform
