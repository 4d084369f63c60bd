/*
 * Tests that TRzComboBox calls OnChange only for choices the user makes, never for changes made by
 * program. The fixture gives each test a box of five items and records every OnChange call as the
 * index and text the box shows at that moment. It also routes message boxes into a list through a
 * hook, so no dialog opens. Program changes leave the record empty, while a pick from the popup,
 * an arrow key or a wheel notch on the focused box each add one entry. A handler that throws is
 * reported once and does not stop later changes.
 */
#include "platform/ui/combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"

using vrn::platform::TRzComboBox;

namespace {

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook answers IDOK at once and keeps only the text, so a test can check which message
        // was shown without a dialog waiting for a click.
        vrn::platform::SetMessageBoxHook([this](const vrn::platform::MessageBoxRequest& r) {
            boxes.push_back(r.text.toStdString());
            return vrn::platform::IDOK;
        });
        box.SetItems({QStringLiteral("全部"), QStringLiteral("一季报"), QStringLiteral("半年报"),
            QStringLiteral("三季报"), QStringLiteral("年报")});
        // The handler reads the box itself, so each record shows the state seen from inside
        // OnChange, which is after the new item is chosen.
        box.OnChange = [this] {
            changes.push_back(box.ItemIndex());
            texts.push_back(box.Text());
        };
    }
    void TearDown() override { vrn::platform::SetMessageBoxHook({}); }

    // The ASSERTs here end only this helper on failure, not the calling test.
    void showFocused()
    {
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.setFocus();
    }

    TRzComboBox box;
    std::vector<int> changes;
    QStringList texts;
    std::vector<std::string> boxes;
};

TEST_F(ComboTest, ProgramChangesFireNoChange)
{
    EXPECT_EQ(box.ItemCount(), 5);
    EXPECT_EQ(box.ItemIndex(), -1); // new items select nothing
    EXPECT_TRUE(box.Text().isEmpty());
    EXPECT_FALSE(box.isEditable());

    struct Case {
        int index;
        int expected;
        QString text;
    };
    // An index out of range, past the end (5) or negative (-1, -7), clears the selection rather
    // than keeping the previous one: after 4 is set, setting 5 gives -1 and an empty text.
    const Case cases[] = {
        {2, 2, QStringLiteral("半年报")},
        {0, 0, QStringLiteral("全部")},
        {4, 4, QStringLiteral("年报")},
        {5, -1, QString()},
        {-1, -1, QString()},
        {-7, -1, QString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        box.SetItemIndex(k.index);
        EXPECT_EQ(box.ItemIndex(), k.expected);
        EXPECT_EQ(box.Text(), k.text);
    }
    // AddItem keeps the current index 1, while SetItems replaces the list and clears the index to
    // -1; none of these reach OnChange.
    box.SetItemIndex(1);
    box.AddItem(QStringLiteral("10"));
    EXPECT_EQ(box.ItemIndex(), 1);
    box.SetItems({QStringLiteral("元"), QStringLiteral("万元")});
    EXPECT_EQ(box.Items(), (QStringList{QStringLiteral("元"), QStringLiteral("万元")}));
    EXPECT_EQ(box.ItemIndex(), -1);
    TRzComboBox empty;
    empty.AddItem(QStringLiteral("元"));
    EXPECT_EQ(empty.ItemIndex(), -1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ComboTest, UserPickFromTheListFiresChange)
{
    showFocused();
    box.SetItemIndex(1);
    box.showPopup();
    QAbstractItemView* view = box.view();
    ASSERT_TRUE(view->isVisible());
    // Down in the open list moves from item 1 to item 2 and Return picks it and closes the popup;
    // only this pick fires OnChange.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(changes, (std::vector<int>{2}));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("半年报")})); // the new item, seen from the handler
}

TEST_F(ComboTest, UserPickByKeyboardOrWheelFiresChange)
{
    showFocused();
    box.SetItemIndex(0);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes, (std::vector<int>{1}));
    // A delta of -120 is one notch of scrolling down, which steps the focused box from index 1 to
    // 2.
    QWheelEvent down(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&box, &down);
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));

    // Without the focus the wheel leaves the box alone, as on Windows.
    box.clearFocus();
    QWheelEvent again(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&box, &again);
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(ComboTest, FailingChangeHandlerIsShownAndTheBoxGoesOn)
{
    showFocused();
    box.SetItemIndex(0);
    int calls = 0;
    // The first call throws: the box shows its text through the hook and still keeps index 1, and
    // the next key calls the handler again, so calls reaches 2 with one message recorded.
    box.OnChange = [&] {
        if (++calls == 1)
            throw std::runtime_error("reload failed");
    };
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(boxes, (std::vector<std::string>{"reload failed"}));
    EXPECT_EQ(box.ItemIndex(), 1);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
