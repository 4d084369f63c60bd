#pragma once

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/sys/program_folder.h"
#include "support/program_folder.h"

namespace vrn::test {

inline QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A program folder of its own (no options file: skin 1) and every message box recorded.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        vrn::platform::SetExecutablePathForTesting(dir_.filePath(QStringLiteral("vrn_main")).toStdString());
    }
    void TearDown() override { vrn::platform::SetExecutablePathForTesting(""); }

    template <class Dialog> static void ShowActive(Dialog& d)
    {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    // Runs `show` (a show routine) and, from inside its loop, `drive` on the dialog of type
    // Dialog that it opened. Whatever is left open closes after a while, so that a failure
    // never hangs. Returns whether a dialog was seen; it must be freed by then.
    template <class Dialog>
    static bool DriveModal(std::function<void(Dialog&)> drive, std::function<void()> show)
    {
        QPointer<Dialog> seen;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(top); d && d->isVisible())
                    seen = d;
            if (!seen)
                return;
            modal
                = seen->windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == seen;
            drive(*seen);
        });
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(top))
                    d->close();
        });
        safety.start(30000);
        show();
        safety.stop();
        EXPECT_TRUE(modal);
        const bool opened = modal || !seen.isNull();
        EXPECT_TRUE(seen.isNull()) << "the dialog was not freed";
        return opened;
    }

    QTemporaryDir dir_;
    MessageBoxRecorder boxes_;
};

inline void ExpectInputError(const vrn::platform::MessageBoxRequest& box, const char* text)
{
    EXPECT_EQ(box.text, q(text));
    EXPECT_EQ(box.caption, q("请注意"));
    EXPECT_EQ(box.flags, vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
    EXPECT_EQ(box.owner, nullptr);
}

} // namespace vrn::test
