// DialogTest: the fixture of the skinned-dialog tests, driving them modally and recording boxes.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "support/program_folder.h"
#include "support/skin_fixture.h"
#include "support/text.h"

namespace vrn::test {

// A program folder of its own (no options file: skin 1) and every message box recorded.
class DialogTest : public SkinFolderTest {
protected:
    // Runs `show` (a show routine) and, from inside its loop, `drive` on the dialog of type
    // Dialog that it opened. Whatever is left open closes after a while, so that a failure
    // never hangs. Returns whether a dialog was seen; it must be freed by then.
    template <class Dialog>
    static bool DriveModal(std::function<void(Dialog&)> drive, std::function<void()> show)
    {
        const ModalRun run = RunModal<Dialog>(std::move(drive), std::move(show));
        EXPECT_TRUE(run.modal);
        const bool opened = run.modal || !run.freed;
        EXPECT_TRUE(run.freed) << "the dialog was not freed";
        return opened;
    }

    MessageBoxRecorder boxes_;
};

// Text typed the way an input method delivers it (key clicks cannot carry Chinese).
inline void Type(QWidget* target, const QString& text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(target, &e);
}

inline void ExpectInputError(const vrn::platform::MessageBoxRequest& box, const char* text)
{
    EXPECT_EQ(box.text, q(text));
    EXPECT_EQ(box.caption, q("请注意"));
    EXPECT_EQ(box.flags, vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
    EXPECT_EQ(box.owner, nullptr);
}

} // namespace vrn::test
