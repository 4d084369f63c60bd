#include "support/exit_recorder.h"

#include "platform/sys/process.h"
#include <gtest/gtest.h>

namespace vrn::test {

ExitRecorder::ExitRecorder()
{
    vrn::platform::SetExitHook([this](int code) { codes.push_back(code); });
}

ExitRecorder::~ExitRecorder()
{
    InstallUnexpectedExitHook();
}

void InstallUnexpectedExitHook()
{
    // A real exit in a test would end the run with 0 and hide every later failure.
    vrn::platform::SetExitHook(
        [](int code) { ADD_FAILURE() << "unexpected process exit with code " << code; });
}

} // namespace vrn::test
