// MessageBoxRecorder and the fallback message-box hook (Widgets part), with the Core part's
// ProgramFolder and ExitRecorder.
#pragma once

#include <vector>

#include "platform/ui/message_box.h"
#include "support/exit_recorder.h"
#include "support/program_folder_core.h"

namespace vrn::test {

// Records every message box and answers it; installs itself as the hook while alive.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = vrn::platform::IDOK);
    ~MessageBoxRecorder();
    std::vector<vrn::platform::MessageBoxRequest> boxes;
    std::vector<int> answers; // answered in order; then `answer`
    int answer;
};

// A program folder whose vrndb.db3 holds the demo data of `vrn_dbbuild --demo`: seven
// fictional companies in three groups and ungrouped, with several years of reports of all
// three statements. It becomes AppPath as ProgramFolder does, so a window or dialog under test
// reads it; a dialog test keeps one beside its DialogTest fixture.
class DemoProgramFolder : public ProgramFolder {
public:
    DemoProgramFolder();
};

// Makes every message box that no hook of the test answers a test failure naming the box, and
// answers it without showing it: Cancel where there is one, else No, else OK (the Widgets
// part's test main installs it).
void InstallUnexpectedMessageBoxHook();

} // namespace vrn::test
