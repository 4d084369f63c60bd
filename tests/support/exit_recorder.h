// ExitRecorder and the unexpected-exit hook: the process exit as tests see it (Qt Core part).
#pragma once

#include <vector>

namespace vrn::test {

// Replaces the process exit; records the code.
class ExitRecorder {
public:
    ExitRecorder();
    ~ExitRecorder();
    std::vector<int> codes;
};

// Makes every exit that no ExitRecorder expects a test failure (both test mains install it).
void InstallUnexpectedExitHook();

} // namespace vrn::test
