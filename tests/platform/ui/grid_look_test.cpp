#include <QFont>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>

#include "platform/ui/grid_cell.h"
#include "platform/ui/grid_look.h"
#include "platform/ui/string_grid.h"
#include "support/eventually.h"
#include "support/figure_gap.h"
#include "support/text.h"

namespace {

using vrn::platform::TStringGrid;
using vrn::test::q;

// A plain grid of a header row, two rows of the texts (one per column, in both orders) and an
// empty row, beside a label column, drawn as the windows draw their figures (or by the grid itself, in a
// larger font).
std::unique_ptr<TStringGrid> figureGrid(const std::vector<QString>& texts, bool ownDrawing)
{
    auto grid = std::make_unique<TStringGrid>();
    vrn::platform::StylePlainGrid(grid.get(), "sg_data");
    grid->SetColCount(static_cast<int>(texts.size()) + 1);
    grid->SetRowCount(4);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    for (size_t i = 0; i < texts.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        grid->SetCells(col, 0, QString::number(20241231 - static_cast<int>(i)));
        grid->SetCells(col, 1, texts[i]);
        grid->SetCells(col, 2, texts[texts.size() - 1 - i]);
    }
    grid->SetCells(0, 1, q("甲"));
    grid->SetCells(0, 2, q("乙"));
    if (ownDrawing) {
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(15);
        grid->setFont(font);
        grid->SetDefaultDrawing(true);
        // As edit mode has it: the current cell alone is highlighted, on an empty row.
        grid->SetRowSelect(false);
        grid->SetCurrentCell(1, 3);
    } else {
        TStringGrid* g = grid.get();
        grid->OnDrawCell
            = [g](int col, int row, QPainter& canvas, const QRect& rect, vrn::platform::TGridDrawState) {
                  vrn::platform::PaintGridCell(canvas, rect, Qt::white, g->Cells(col, row),
                      row == 0 ? Qt::AlignHCenter : (col == 0 ? Qt::AlignLeft : Qt::AlignRight));
              };
    }
    grid->resize(900, 120);
    return grid;
}

// The widest figures below 10^15 yuan in either unit, with and without a sign, widen every
// column to one width that shows them whole and apart; figures that fit keep the width asked
// for, and a long text that is no figure widens nothing.
TEST(GridLook, FigureColumnsWidenForTheirWidestFigureOnly)
{
    const struct {
        const char* name;
        std::vector<QString> texts;
        bool ownDrawing;
        bool widens;
    } cases[] = {
        {"yuan", {q("999999999999999.99"), q("-999999999999999.99"), q("1.00")}, false, true},
        {"ten-thousands", {q("99999999999.99"), q("-99999999999.99"), q("0.01")}, false, true},
        {"the grid's own drawing in a larger font", {q("99999999999.99"), q("-9999999.99")}, true, true},
        {"small figures", {q("1234.56"), q("-7.00"), q("")}, false, false},
        {"a long text that is no figure", {q("一个很长很长很长很长很长的名字"), q("null")}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TStringGrid> grid = figureGrid(c.texts, c.ownDrawing);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        vrn::platform::FitFigureColumns(*grid, 1, grid->ColCount() - 1, 80);
        SCOPED_TRACE(
            testing::Message() << "scale " << grid->devicePixelRatio() << ", width " << grid->ColWidths(1));
        for (int col = 1; col < grid->ColCount(); ++col)
            EXPECT_EQ(grid->ColWidths(col), c.widens ? grid->ColWidths(1) : 80) << col;
        EXPECT_EQ(grid->ColWidths(1) > 80, c.widens);
        EXPECT_EQ(vrn::test::FiguresNotDrawnWhole(*grid, {1, 2}), std::vector<std::string>{});
        for (const auto& g : vrn::test::NeighbourGaps(*grid, {1, 2}))
            EXPECT_GE(g.gap, 4) << "row " << g.row << ", columns " << g.left << " and " << g.right;
    }
}

// Texts added as a load writes them (UTF-8) come to the width the same texts added as strings
// do, at least what their measuring gives: short ones too, where a figure with a tab or of
// digits beyond ASCII is wider than its bytes suggest, and in fits made one after another on
// the same grid.
TEST(GridLook, FigureFitOfWrittenTextsMeasuresAsStrings)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"a small figure", q("1.5")},
        {"a wide figure", q("-999999999999999.99")},
        {"a figure after a tab", q("\t9")},
        {"a figure after a tab and blanks", q(" \t 1 ")},
        {"a figure of full-width digits", q("１２３４")},
        {"a figure after an ideographic space", q("\u30009")},
        {"a short text that is no figure", q("WWWW")},
        {"an empty text", q("")},
    };
    std::unique_ptr<TStringGrid> grid = figureGrid({q("1")}, false);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
            vrn::platform::FigureColumnFit asString(*grid, 40);
            asString.Add(c.text);
            vrn::platform::FigureColumnFit written(*grid, 40);
            const QByteArray utf8 = c.text.toUtf8();
            written.Add(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
            // Plain characters are measured with a pixel to spare for kerning.
            if (vrn::platform::IsFigureText(c.text))
                EXPECT_GE(asString.Width(), std::max(40, vrn::platform::FigureColumnWidth(*grid, c.text)));
            else
                EXPECT_EQ(asString.Width(), 40);
            EXPECT_EQ(written.Width(), asString.Width());
        }
    }
}

TEST(GridLookScaleTest, FigureColumnsWidenForTheirWidestFigureOnlyAtScaleOneAndAHalf)
{
    EXPECT_TRUE(vrn::test::PassesAtScale("GridLook.FigureColumnsWidenForTheirWidestFigureOnly", "1.5"));
}

} // namespace
