/*
 * Records message boxes through the platform hook, fills a program folder with demo data, and
 * installs the fallback hook that fails a test on any box that no other hook answers.
 */
#include "support/program_folder.h"

#include <gtest/gtest.h>

#include "dbbuild/db_build.h"

namespace vrn::test {

MessageBoxRecorder::MessageBoxRecorder(int a)
    : answer(a)
{
    vrn::platform::SetMessageBoxHook([this](const vrn::platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        // The n-th box gets answers[n-1] while answers lasts. For example, with two answers, the
        // third and later boxes get answer.
        if (boxes.size() <= answers.size())
            return answers[boxes.size() - 1];
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    vrn::platform::SetMessageBoxHook({});
}

DemoProgramFolder::DemoProgramFolder()
    : ProgramFolder(false)
{
    // ProgramFolder(false) builds no database, so the demo database is written to the path an
    // ordinary one would take.
    vrn::dbbuild::CreateDemoDatabase(DatabasePath());
}

void InstallUnexpectedMessageBoxHook()
{
    using namespace vrn::platform;
    // A real box would wait for a click that never comes, until the test's timeout.
    SetFallbackMessageBoxHook([](const MessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box \"" << r.caption.toStdString()
                      << "\": " << r.text.toStdString();
        switch (r.flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
        }
    });
}

} // namespace vrn::test
