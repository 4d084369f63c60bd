#include "workbench/statements/database_file.h"

#include "platform/sys/process.h"
#include "platform/sys/program_folder.h"
#include "platform/text/qt_text.h"
#include "platform/ui/message_box.h"

namespace vrn::statements {

void CheckDatabaseFile(const std::string& appPath)
{
    using namespace vrn::platform;
    if (FileExists(DatabasePath(appPath)))
        return;
    MessageBox(nullptr, vrn::platform::Utf8ToQString(kDatabaseMissingText),
        vrn::platform::Utf8ToQString(kNoticeCaption), MB_OK | MB_ICONERROR);
    // At once: ending through the message loop would first close the window, which swaps
    // the launcher files and waits.
    ExitProcess(0);
}

} // namespace vrn::statements
