// ShellOpen: opening web addresses, files and folders with the desktop's handler.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vrn::platform {

// Opens a web address, a file or a folder with the desktop's handler for it, as the Windows
// shell's "open" verb does. Failures are silent: nothing is shown and nothing is returned.
void ShellOpen(QWidget* owner, const QString& target);

// Tests see every open instead of the desktop; an empty hook restores the real one.
using ShellOpenHook = std::function<void(QWidget* owner, const QString& target)>;
void SetShellOpenHook(ShellOpenHook hook);

} // namespace vrn::platform
