/*
 * Checks that installing the standard texts makes real message boxes, and Qt's own file dialog,
 * show Chinese button texts, whether or not Qt's own translations could be loaded. The fixture
 * removes every translator parented to the application before and after each test. It also swaps
 * the message-box hook: SetUp clears the fallback hook so that real modal boxes appear, and
 * TearDown installs the hook that catches unexpected boxes again. ButtonTexts reads a modal box
 * from a timer that runs inside the box's own event loop.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "support/program_folder.h"

namespace {

using namespace vrn::platform;

// Every test starts and ends without translators, so each one sees only what it installs.
// The boxes here are the real ones.
class StandardTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RemoveTranslators();
        // An empty hook lets MessageBox show a real modal box instead of being intercepted, which
        // ButtonTexts needs.
        SetFallbackMessageBoxHook({});
    }
    void TearDown() override
    {
        RemoveTranslators();
        // Restoring the unexpected-box hook keeps later tests from blocking on a real modal box.
        vrn::test::InstallUnexpectedMessageBoxHook();
    }
    static void RemoveTranslators()
    {
        // Only translators that are children of qApp are found. Each is removed before it is
        // deleted, so the application never keeps a pointer to a deleted translator.
        for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

// Shows a real box with `flags`, reads its buttons' texts and closes it with Escape's button.
QStringList ButtonTexts(unsigned flags)
{
    QStringList texts;
    // MessageBox blocks in its modal loop, so this timer fires from inside that loop every 10 ms
    // until a visible box appears.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            // Stopping the timer before anything else keeps a later tick from reading or closing a
            // second box.
            poll.stop();
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            // done(0) ends the modal loop so that MessageBox returns. The result code is not
            // checked.
            box->done(0);
            return;
        }
    });
    poll.start(10);
    MessageBox(nullptr, QStringLiteral("text"), QStringLiteral("caption"), flags);
    // Sorting makes the comparison independent of the order in which the platform lays out the
    // buttons.
    texts.sort();
    return texts;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST_F(StandardTextsTest, MessageBoxesShowChineseButtonsWithOrWithoutQtsTranslations)
{
    const QStringList ok{QStringLiteral("确定")};
    const QStringList okCancel = Sorted({QStringLiteral("确定"), QStringLiteral("取消")});
    const QStringList yesNo = Sorted({QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")});
    const QStringList yesNoCancel
        = Sorted({QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")});
    // An empty temporary folder holds no Qt translation file, so installing from it must report
    // false, yet the buttons must still come out in Chinese.
    QTemporaryDir noTranslations;
    const struct {
        const char* name;
        QString folder;
        bool loaded;
    } sources[] = {
        {"Qt's translations folder", QString(), true},
        {"a folder without qtbase_zh_CN.qm", noTranslations.path(), false},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        // Each source starts from no translators, so the second run cannot pass on what the first
        // one installed.
        RemoveTranslators();
        EXPECT_EQ(InstallStandardTexts(source.folder), source.loaded);
        EXPECT_EQ(ButtonTexts(MB_OK | MB_ICONINFORMATION), ok);
        EXPECT_EQ(ButtonTexts(MB_OKCANCEL), okCancel);
        EXPECT_EQ(ButtonTexts(MB_YESNO | MB_ICONQUESTION), yesNo);
        EXPECT_EQ(ButtonTexts(MB_YESNOCANCEL), yesNoCancel);
    }
}

TEST_F(StandardTextsTest, TheFileDialogSpeaksChinese)
{
    ASSERT_TRUE(InstallStandardTexts());
    QFileDialog dialog;
    // The non-native dialog is built from Qt widgets, so its buttons can be found as children and
    // carry Qt's translated texts.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QPushButton* open = nullptr;
    // The open button is the default button or one already containing the Chinese text for open.
    // When several match, the last one wins.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->isDefault() || b->text().contains(QStringLiteral("打开")))
            open = b;
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->text().contains(QStringLiteral("打开"))) << open->text().toStdString();
}

} // namespace
