/*
 * Checks the guide that picks a set of statement line items: every template names only labels that
 * exactly match a statement value column, ShowGuide returns the chosen template's labels in GBK
 * with a semicolon after each, and that text stays readable after the call until the next one.
 * Chooser replaces the template choice with a fixed answer for one scope, so ShowGuide runs
 * without a dialog. The dialog tests instead drive the real GuideDialog, first through its list
 * and then through a modal run that a timer answers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <string_view>
#include <vector>

#include "outside/guide/guide.h"
#include "platform/text/text.h"
#include "workbench/statements/statement_tables.h"

using vrn::guide::GuideTemplates;

namespace {

// Replaces the template choice with a fixed answer while it lives; as the cases below show,
// nullopt and an out-of-range index both yield an empty text.
class Chooser {
public:
    explicit Chooser(std::optional<int> choice)
    {
        vrn::guide::SetTemplateChooserForTesting([choice] { return choice; });
    }
    // Passing an empty function clears the override, so a later test does not inherit this choice.
    ~Chooser() { vrn::guide::SetTemplateChooserForTesting({}); }
};

// True only when the label equals a value column of some statement kind exactly, so a label
// differing by a blank or a unit suffix fails.
bool IsLineItem(std::string_view label)
{
    for (const auto kind : vrn::statements::kAllKinds) {
        const auto columns = vrn::statements::ValueColumns(kind);
        if (std::find(columns.begin(), columns.end(), label) != columns.end())
            return true;
    }
    return false;
}

} // namespace

TEST(GuideTest, EveryTemplateNamesExactLineItems)
{
    // At least three templates are required because the cases below choose indices 0 to 2.
    ASSERT_GE(GuideTemplates().size(), 3u);
    for (const auto& t : GuideTemplates()) {
        EXPECT_FALSE(t.labels.empty()) << t.name;
        for (const std::string_view label : t.labels)
            EXPECT_TRUE(IsLineItem(label)) << t.name << ": " << label;
    }
}

TEST(GuideTest, ReturnsTheChosenLabelsAsGbkEachFollowedBySemicolon)
{
    struct Case {
        std::optional<int> choice;
        const char* text;
    };
    // No choice and index 99, past the end, both give an empty text rather than a null pointer.
    const Case cases[] = {
        {0, "流动资产合计;流动负债合计;资产合计;负债合计;"},
        {1, "营业收入;营业成本;五、净利润;"},
        {2, "经营活动产生的现金流量净额;投资活动产生的现金流量净额;筹资活动产生的现金流量净额;"},
        {std::nullopt, ""},
        {99, ""},
    };
    for (const Case& c : cases) {
        Chooser chooser(c.choice);
        const char* result = vrn::guide::ShowGuide("/opt/vorlen/");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(std::string(result), vrn::platform::Utf8ToGbk(c.text));
    }
}

// The workbench copies the text only after the call has returned, so the text must outlive
// everything the call made and freed: heap blocks of its size are reused below, which
// overwrites a text that was given back with its temporary.
TEST(GuideTest, TheTextStaysReadableAfterTheCallUntilTheNext)
{
    const std::string expected = vrn::platform::Utf8ToGbk("营业收入;营业成本;五、净利润;");
    const char* first = nullptr;
    {
        Chooser chooser(1);
        first = vrn::guide::ShowGuide(nullptr);
    }
    std::vector<std::string> reuse;
    // 256 strings of the text's size take back heap blocks the call may have freed; if the text
    // lived in one of them, the checks below would read 'x' instead.
    for (int i = 0; i < 256; ++i)
        reuse.emplace_back(expected.size(), 'x');
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string_view(first, expected.size()), expected);
    EXPECT_EQ(first[expected.size()], '\0');

    Chooser chooser(2);
    const char* second = vrn::guide::ShowGuide(nullptr);
    EXPECT_EQ(vrn::platform::GbkToUtf8(second),
        "经营活动产生的现金流量净额;投资活动产生的现金流量净额;筹资活动产生的现金流量净额;");
}

TEST(GuideDialogTest, ListsTheTemplatesAndShowsTheLabelsOfTheCurrentOne)
{
    vrn::guide::GuideDialog dialog;
    ASSERT_EQ(dialog.List()->count(), static_cast<int>(GuideTemplates().size()));
    EXPECT_TRUE(dialog.List()->item(0)->text().startsWith(QStringLiteral("偿债能力")));
    EXPECT_EQ(dialog.ChosenIndex(), 0);
    dialog.List()->setCurrentRow(2);
    EXPECT_EQ(dialog.ChosenIndex(), 2);
    EXPECT_TRUE(dialog.Labels()->text().contains(QStringLiteral("筹资活动产生的现金流量净额")));
    // Row -1 clears the selection: ChosenIndex falls back to -1 and the label text empties.
    dialog.List()->setCurrentRow(-1);
    EXPECT_EQ(dialog.ChosenIndex(), -1);
    EXPECT_TRUE(dialog.Labels()->text().isEmpty());
}

// The real dialog, answered from inside its modal loop.
TEST(GuideDialogTest, OkReturnsTheSelectionAndCancelNothing)
{
    for (const bool ok : {true, false}) {
        // A zero-delay timer fires only once RunGuide's modal loop is processing events, so the
        // visible GuideDialog can be found among the top-level widgets, given row 1 and closed
        // through its button box named buttons.
        QTimer::singleShot(0, [ok] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<vrn::guide::GuideDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                dialog->List()->setCurrentRow(1);
                auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttons"));
                buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
                return;
            }
            // Reached only when no visible guide dialog was found.
            ADD_FAILURE() << "no guide dialog";
        });
        // RunGuide's result is compared with UTF-8 text, unlike ShowGuide's GBK: OK yields
        // template 1's labels, while Cancel yields an empty text even though row 1 was selected.
        EXPECT_EQ(vrn::guide::RunGuide(), ok ? "营业收入;营业成本;五、净利润;" : "");
    }
}
