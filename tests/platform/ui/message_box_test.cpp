#include "platform/ui/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "support/program_folder.h"
#include "support/x11_input.h"

namespace {

using vrn::platform::MB_ICONINFORMATION;
using vrn::platform::MB_OK;

// What a real box showed while it was open.
struct Shown {
    QRect geometry;
    QByteArray netName; // _NET_WM_NAME on the X server
    QByteArray wmName; // WM_NAME
};

// Shows a real box (no hook) and answers it from inside its loop once the window system
// has shown it.
std::optional<Shown> ShowBox(QWidget* owner, const QString& caption)
{
    // Real boxes here: the guard against unexpected boxes steps aside for this one.
    vrn::platform::SetFallbackMessageBoxHook({});
    struct Guard {
        ~Guard() { vrn::test::InstallUnexpectedMessageBoxHook(); }
    } guard;
    std::optional<Shown> shown;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box != nullptr;
            },
            10000);
        if (!box || !QTest::qWaitForWindowExposed(box))
            return;
        // A window manager may still move the box into place after it has been mapped.
        QRect last;
        (void)QTest::qWaitFor( // a box that never settles is compared where it is
            [&] {
                const QRect now = box->geometry();
                const bool settled = now == last;
                last = now;
                return settled;
            },
            1000);
        QTest::qWait(100);
        shown = Shown{box->geometry(), vrn::test::XProperty(box->windowHandle(), "_NET_WM_NAME"),
            vrn::test::XProperty(box->windowHandle(), "WM_NAME")};
        box->buttons().first()->click();
    });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->close();
    });
    rescue.start(20000);
    vrn::platform::MessageBox(owner, QStringLiteral("“Vorlen”已运行！"), caption, MB_OK | MB_ICONINFORMATION);
    return shown;
}

// A box whose owner is not shown yet (the main window while it is being made) sits where a
// box without an owner sits, centred on the screen, and an empty caption shows no text, not
// the program's name.
void ExpectPlacedAndCaptioned()
{
    QWidget hiddenOwner;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    hiddenOwner.setGeometry(screen.center().x(), screen.center().y(), 700, 300);

    const std::optional<Shown> reference = ShowBox(nullptr, QStringLiteral("请注意"));
    const std::optional<Shown> empty = ShowBox(&hiddenOwner, QString());
    ASSERT_TRUE(reference.has_value());
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->geometry, reference->geometry);
    EXPECT_LE((empty->geometry.center() - screen.center()).manhattanLength(), 120)
        << empty->geometry.x() << "," << empty->geometry.y();
    if (vrn::test::OnX11()) {
        EXPECT_EQ(reference->netName, QStringLiteral("请注意").toUtf8()); // the names are read
        EXPECT_EQ(empty->netName, QByteArray());
        EXPECT_EQ(empty->wmName, QByteArray());
    }
}

TEST(MessageBoxTest, AnEmptyCaptionAndAHiddenOwnerShowAsTheOtherBoxes)
{
    ExpectPlacedAndCaptioned();
}

TEST(MessageBoxTest, AnEmptyCaptionAndAHiddenOwnerShowAsTheOtherBoxesUnderAWindowManager)
{
    if (!vrn::test::OnX11())
        GTEST_SKIP() << "a window manager needs an X display";
    vrn::test::WindowManager openbox;
    ASSERT_TRUE(openbox.Running()) << openbox.Error().toStdString();
    ExpectPlacedAndCaptioned();
}

} // namespace
