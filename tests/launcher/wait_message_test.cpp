/*
 * Checks the wait-message window: the look of a freshly built form, how ShowWaitMessage modes
 * change its visibility and text, and, from grabbed pixels, its two framed panels and the clipping
 * of long text. Each test gets a new form through the shared Frm_message pointer, which
 * ShowWaitMessage acts on.
 */
#include "launcher/wait_message.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

class WaitMessage : public ::testing::Test {
protected:
    // ShowWaitMessage works on the global Frm_message, so each test's form is put there; TearDown
    // deletes it and resets the pointer so no later test reaches a deleted form.
    void SetUp() override { Frm_message = new TFrm_message; }
    void TearDown() override
    {
        delete Frm_message;
        Frm_message = nullptr;
    }
};

TEST_F(WaitMessage, IsCreatedHiddenWithItsInitialText)
{
    EXPECT_FALSE(Frm_message->isVisible());
    EXPECT_EQ(Frm_message->windowTitle(), QStringLiteral("Tarnell-信息提示"));
    EXPECT_EQ(Frm_message->size(), QSize(494, 97));
    EXPECT_TRUE(Frm_message->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(Frm_message->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Frm_message->Label1->geometry(), QRect(27, 42, 440, 12));
    EXPECT_EQ(Frm_message->Label1->text(), QStringLiteral("正在处理，请稍等..."));
    EXPECT_EQ(Frm_message->Label1->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Frm_message->Label1->font().pixelSize(), 12);
    EXPECT_EQ(Frm_message->Label1->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
}

TEST_F(WaitMessage, ModesShowSetTextAndHide)
{
    // Mode 1 shows the form and keeps its text, mode 2 replaces the text without changing
    // visibility, and mode 0 hides the form and keeps the text; the form is visible when mode 2
    // runs here, so it stays visible.
    ShowWaitMessage("ignored", 1);
    EXPECT_TRUE(Frm_message->isVisible());
    EXPECT_EQ(Frm_message->Label1->text(), QStringLiteral("正在处理，请稍等...")); // the text is ignored
    ShowWaitMessage("正在下载第1个文件，共2个文件。", 2);
    EXPECT_EQ(Frm_message->Label1->text(), QStringLiteral("正在下载第1个文件，共2个文件。"));
    EXPECT_TRUE(Frm_message->isVisible());
    ShowWaitMessage("ignored", 0);
    EXPECT_FALSE(Frm_message->isVisible());
    EXPECT_EQ(Frm_message->Label1->text(), QStringLiteral("正在下载第1个文件，共2个文件。"));

    ShowWaitMessage("while hidden", 2);
    EXPECT_FALSE(Frm_message->isVisible());
    EXPECT_EQ(Frm_message->Label1->text(), QStringLiteral("while hidden"));
    // Modes other than 0, 1 and 2 change neither visibility nor text.
    for (int mode : {3, -1, 100}) {
        ShowWaitMessage("other", mode);
        EXPECT_FALSE(Frm_message->isVisible()) << mode;
        EXPECT_EQ(Frm_message->Label1->text(), QStringLiteral("while hidden")) << mode;
    }
    ShowWaitMessage({}, 1);
    EXPECT_EQ(Frm_message->Label1->text(), QStringLiteral("while hidden"));
}

TEST_F(WaitMessage, DrawsTheFramedOrangePanels)
{
    ShowWaitMessage("", 2); // no text over the sampled pixels
    const QImage image = Frm_message->grab().toImage();
    ASSERT_EQ(image.size(), QSize(494, 97));
    // The samples walk inward: the 2-pixel outer border covers x 0 and 1, the outer fill starts at
    // x 2, the inner border lies on 17 and 475, and its fill begins at 18.
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0xFF, 0x80, 0x00)); // outer pen, 2 px
    EXPECT_EQ(QColor(image.pixel(1, 50)), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(QColor(image.pixel(2, 50)), QColor(0xFF, 0xBA, 0x75)); // outer brush
    EXPECT_EQ(QColor(image.pixel(17, 17)), QColor(0xFF, 0x80, 0x40)); // inner pen, 1 px
    EXPECT_EQ(QColor(image.pixel(475, 80)), QColor(0xFF, 0x80, 0x40));
    EXPECT_EQ(QColor(image.pixel(18, 18)), QColor(0xFF, 0xBA, 0x75)); // inner brush
    EXPECT_EQ(QColor(image.pixel(493, 96)), QColor(0xFF, 0x80, 0x00));
}

TEST_F(WaitMessage, ALongTextIsCutAtTheLabelsEdges)
{
    // The label spans x 27 to 466 and y 42 to 53, so columns 26 and 467 are the first pixels
    // beside it; 200 wide letters overflow it, and a width still of 440 shows the label does not
    // grow.
    ShowWaitMessage(std::string(200, 'W'), 2);
    EXPECT_EQ(Frm_message->Label1->width(), 440);
    const QImage image = Frm_message->grab().toImage();
    // Just outside the label the inner panel shows, untouched by the text.
    for (int y = 42; y < 54; ++y) {
        EXPECT_EQ(QColor(image.pixel(26, y)), QColor(0xFF, 0xBA, 0x75)) << y;
        EXPECT_EQ(QColor(image.pixel(467, y)), QColor(0xFF, 0xBA, 0x75)) << y;
    }
}

} // namespace
