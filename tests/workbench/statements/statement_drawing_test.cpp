/*
 * Tests the owner-drawn statement and stock grids: the background colours for each skin, selection
 * and mark, how text is aligned, hashes for figures too wide for their cell, the painter state a
 * draw leaves behind, edit mode leaving the grid's own drawing alone, how a selected row is
 * clamped, and how a double-click toggles the mark and calls the rebuild callback. Most tests
 * build a BoundGrid, which lays out and binds a statement grid and shows it so its viewport can be
 * grabbed. Colours are read one pixel inside a cell's top-left corner. Whole cells are compared
 * pixel for pixel against images painted by cellShowing with the same font, brush and text box.
 */
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gfx/graphics.h"
#include "platform/ui/grid_cell.h"
#include "platform/ui/string_grid.h"
#include "support/figure_gap.h"
#include "support/text.h"
#include "workbench/statements/statement_drawing.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"
#include "workbench/statements/statement_tables.h"

using namespace vrn::platform;
using namespace vrn::statements;
using vrn::test::q;

namespace {

// Colours the tests expect: kCream for fixed cells (the header row and column 0), kWhite for plain
// rows, kMarked for rows whose mark is "+", and kSkin1 to kSkin3 for the selected row under skins
// "1" to "3".
const QColor kCream(0xFF, 0xFB, 0xF0);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kMarked(0xFF, 0xCE, 0x9D);
const QColor kSkin1(0x87, 0xC9, 0xF4);
const QColor kSkin2(0x64, 0x97, 0xCF);
const QColor kSkin3(0xC0, 0xDC, 0xC0);

// Colours are compared as "#rrggbb" strings, so a failing EXPECT_EQ prints readable text; name()
// drops any alpha.
std::string hex(const QColor& c)
{
    return c.name().toStdString();
}

// A statement grid as the main window sets it up in browse mode, with two report dates,
// bound to the drawing; the test drives the skin and the mode through its fields.
struct BoundGrid {
    // The header row gets a date in columns 2 and 3, the two date columns that the extra column
    // count makes room for.
    explicit BoundGrid(StatementKind kind)
        : kind(kind)
    {
        grid = std::make_unique<TStringGrid>();
        LayoutStatementGrid(kind, *grid);
        grid->SetColCount(kFirstDateColumn + 2);
        grid->SetCells(2, 0, q("20231231"));
        grid->SetCells(3, 0, q("20221231"));
        grid->SetDefaultRowHeight(20);
        grid->SetDefaultColWidth(150);
        grid->SetColWidths(kMarkColumn, -1);
        grid->SetColor(kWhite);
        grid->SetRowSelect(true);
        // The lambdas capture this, so a BoundGrid must stay where it was built. selectedRow is
        // passed by reference, and the tests read it after clicks. Because skin and editMode are
        // read through the lambdas, changing them between grabs takes effect at the next repaint.
        BindStatementGrid(
            *grid, kind, selectedRow, [this] { return skin; }, [this] { return editMode; },
            [this] { ++rebuilds; });
        // The grid is given a real size and shown, so CellRect returns rectangles in view and
        // grab() has pixels to read.
        grid->resize(700, 500);
        grid->show();
    }

    // Each grab renders the viewport anew, so it reflects the skin, mode and marks as they are at
    // that moment.
    QImage grab() const { return grid->viewport()->grab().toImage(); }

    // Background of a cell, read where no text reaches.
    QColor background(const QImage& img, int col, int row) const
    {
        const QRect r = grid->CellRect(col, row);
        // The pixel is read one in from the top-left corner, where no glyph reaches. For a cell
        // rect at (150, 20) that is pixel (151, 21).
        return img.pixelColor(r.left() + 1, r.top() + 1);
    }

    void click(int col, int row)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(col, row));
    }

    void doubleClick(int col, int row)
    {
        // A real double-click's first press selects the row before the double-click event.
        click(col, row);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(col, row));
    }

    QPoint centre(int col, int row) const { return grid->CellRect(col, row).center(); }

    // Reads the mark column's text as stored, without trimming, so " + " and "+" compare as
    // different.
    QString mark(int row) const { return grid->Cells(kMarkColumn, row); }

    StatementKind kind;
    std::unique_ptr<TStringGrid> grid;
    // 0 is the header row, which the tests treat as no row selected yet.
    int selectedRow = 0;
    std::string skin = "1";
    bool editMode = false;
    // Counts calls to the rebuild callback, so the tests can check that a rebuild happens once per
    // effective toggle.
    int rebuilds = 0;
};

// Horizontal extent of the text's dark pixels within a cell; {-1, -1} when there are none.
std::pair<int, int> inkSpan(const QImage& img, const QRect& r)
{
    // Each pixel column is scanned top to bottom and left at its first dark pixel (gray below
    // 100). first ends as the leftmost column with ink and last as the rightmost; ink in columns
    // 40 to 55 gives {40, 55}.
    int first = -1;
    int last = -1;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (qGray(img.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The part of a cell its text is drawn into: a figure keeps the padding clear on its right,
// centred text half of it on either side, a label starts at the left edge and is cut the
// padding short of the right one.
QRect textBox(const QRect& cell, Qt::Alignment align)
{
    // With kFigurePadding as P and a cell spanning x 0 to 149, a centred box spans P/2 to 149 -
    // P/2. Integer division drops the odd pixel when P is odd.
    if (align & Qt::AlignHCenter)
        return cell.adjusted(kFigurePadding / 2, 0, -kFigurePadding / 2, 0);
    return cell.adjusted(0, 0, -kFigurePadding, 0);
}

// A cell at `rect` of the viewport as it looks with `text` drawn alone: the brush, then the
// text in the cell font, on one line, vertically centred, in its textBox. Drawn in place, so
// that the glyphs fall on the same fractions of a pixel as in the grid.
QImage cellShowing(const QString& text, const QRect& rect, const QColor& brush, Qt::Alignment align)
{
    // The image reaches from the origin to the cell's bottom-right, so text is painted at the same
    // coordinates as in the viewport. copy(rect) then crops it to the cell. RGB32 matches the
    // format the grabs are converted to.
    QImage img(rect.bottomRight().x() + 1, rect.bottomRight().y() + 1, QImage::Format_RGB32);
    img.fill(brush);
    QPainter p(&img);
    p.setFont(GridCellFont());
    p.setPen(Qt::black);
    p.drawText(textBox(rect, align), static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    p.end();
    return img.copy(rect);
}

// As many "#" as `width` pixels hold whole in the cell font.
QString hashFill(int width)
{
    const QFontMetricsF fm(GridCellFont());
    QString fill;
    // A "#" is added only while the string with one more still fits, so the fill's advance never
    // exceeds width. A width narrower than one "#" gives an empty string.
    while (fm.horizontalAdvance(fill + u'#') <= width)
        fill += u'#';
    return fill;
}

} // namespace

TEST(SkinSelectionColorTest, FollowsTheSkinTableAndFallsBackToSkinOne)
{
    const struct {
        const char* skin;
        QColor expected;
    } cases[] = {{"1", kSkin1}, {"2", kSkin2}, {"3", kSkin3}, {"4", kSkin1}, {"", kSkin1}, {" 2", kSkin1}};
    for (const auto& c : cases)
        EXPECT_EQ(hex(SkinSelectionColor(c.skin)), hex(c.expected)) << "skin '" << c.skin << "'";
    // Also pins the marked-row colour that the drawing tests expect as kMarked.
    EXPECT_EQ(hex(ColorToQColor(MarkedRowColor)), hex(kMarked));
}

// Binding turns the grid's default drawing off. A null skin, mode or rebuild function is rejected
// with std::invalid_argument. The bindings are tried on a separate grid, so g stays as bound.
TEST(StatementDrawingTest, BindingSwitchesDefaultDrawingOffAndRefusesMissingFunctions)
{
    BoundGrid g(StatementKind::Income);
    EXPECT_FALSE(g.grid->DefaultDrawing());
    int sel = 0;
    TStringGrid other;
    const auto skin = [] { return std::string("1"); };
    const auto edit = [] { return false; };
    const auto rebuild = [] {};
    EXPECT_THROW(
        BindStatementGrid(other, StatementKind::Income, sel, nullptr, edit, rebuild), std::invalid_argument);
    EXPECT_THROW(
        BindStatementGrid(other, StatementKind::Income, sel, skin, nullptr, rebuild), std::invalid_argument);
    EXPECT_THROW(
        BindStatementGrid(other, StatementKind::Income, sel, skin, edit, nullptr), std::invalid_argument);
    EXPECT_THROW(BindStockGrid(other, sel, nullptr), std::invalid_argument);
}

TEST(StatementDrawingTest, NoRowShowsSelectedBeforeTheFirstSelection)
{
    BoundGrid g(StatementKind::BalanceSheet);
    // Row 4 is marked while selectedRow is still 0, so only row 4 differs from the plain rows.
    g.grid->SetCells(kMarkColumn, 4, q("+"));
    ASSERT_EQ(g.selectedRow, 0);
    const QImage img = g.grab();
    // At 20-pixel rows in a 500-pixel viewport, rows 1 to 19 are all in view. Column 0 stays cream
    // on every row, marked or not.
    for (int row = 1; row < 20; ++row) {
        const QColor expected = row == 4 ? kMarked : kWhite;
        EXPECT_EQ(hex(g.background(img, 2, row)), hex(expected)) << "row " << row;
        EXPECT_EQ(hex(g.background(img, 0, row)), hex(kCream)) << "row " << row;
    }
    EXPECT_EQ(hex(g.background(img, 0, 0)), hex(kCream));
    EXPECT_EQ(hex(g.background(img, 2, 0)), hex(kCream));
}

TEST(StatementDrawingTest, CellColoursForEverySkin)
{
    const struct {
        const char* skin;
        QColor selection;
    } skins[] = {{"1", kSkin1}, {"2", kSkin2}, {"3", kSkin3}, {"9", kSkin1}};
    for (const auto& s : skins) {
        SCOPED_TRACE(s.skin);
        BoundGrid g(StatementKind::Income);
        g.skin = s.skin;
        // Row 3 is both marked and selected, and the selection colour wins over the mark.
        g.grid->SetCells(kMarkColumn, 3, q("+")); // selected and marked
        g.grid->SetCells(kMarkColumn, 5, q("+"));
        // Drawing compares the mark exactly, so " +" leaves row 6 white, although ToggleMark reads
        // marks trimmed.
        g.grid->SetCells(kMarkColumn, 6, q(" +")); // not exactly "+": no colour
        // Any column of a row selects the whole row, since the grid uses row select.
        g.click(2, 3);
        ASSERT_EQ(g.selectedRow, 3);

        QImage img = g.grab();
        const struct {
            int col, row;
            QColor expected;
        } cells[] = {
            {0, 0, kCream},
            {2, 0, kCream},
            {3, 0, kCream},
            {0, 3, kCream},
            {2, 3, s.selection},
            {3, 3, s.selection},
            {0, 5, kCream},
            {2, 5, kMarked},
            {3, 5, kMarked},
            {2, 6, kWhite},
            {2, 4, kWhite},
        };
        for (const auto& c : cells)
            EXPECT_EQ(hex(g.background(img, c.col, c.row)), hex(c.expected)) << c.col << "," << c.row;

        // The selection moves; the row it leaves shows its mark again.
        g.click(3, 5);
        img = g.grab();
        EXPECT_EQ(hex(g.background(img, 2, 3)), hex(kMarked));
        EXPECT_EQ(hex(g.background(img, 2, 5)), hex(s.selection));
        EXPECT_EQ(hex(g.background(img, 0, 5)), hex(kCream));
    }
}

// Changing only the skin string between grabs changes the selected row's colour, with no click in
// between.
TEST(StatementDrawingTest, SelectionColourFollowsTheSkinAtEveryRepaint)
{
    BoundGrid g(StatementKind::Cashflow);
    g.click(2, 2);
    EXPECT_EQ(hex(g.background(g.grab(), 2, 2)), hex(kSkin1));
    g.skin = "3";
    EXPECT_EQ(hex(g.background(g.grab(), 2, 2)), hex(kSkin3));
}

TEST(StatementDrawingTest, TextAlignment)
{
    BoundGrid g(StatementKind::BalanceSheet);
    g.grid->SetCells(0, 2, q("Cash 88"));
    g.grid->SetCells(2, 2, q("12345.67"));
    g.grid->SetCells(2, 3, q("12345.67"));
    g.grid->SetCells(kMarkColumn, 3, q("+"));
    // The click selects row 3, so rows 2 and 3 check that plain and selected rows align alike.
    g.click(3, 3); // the selected row aligns like the others
    const QImage img = g.grab();

    // Labels left, from the cell edge (the glyphs' own bearing is about 1 pixel, a 2-pixel
    // margin would show as 3); values right, the figure padding short of the edge; the header
    // centred.
    for (int row : {2, 3}) {
        SCOPED_TRACE(row);
        const QRect value = g.grid->CellRect(2, row);
        const auto [vFirst, vLast] = inkSpan(img, value);
        ASSERT_GE(vFirst, 0);
        // The value's last ink must lie between 2 pixels before and exactly at the figure padding
        // short of the right edge.
        EXPECT_GE(vLast, value.right() - kFigurePadding - 2);
        EXPECT_LE(vLast, value.right() - kFigurePadding);
        // Ink starting past the middle confirms right alignment, not just a short figure.
        EXPECT_GT(vFirst, value.center().x());
    }
    const QRect label = g.grid->CellRect(0, 2);
    const auto [lFirst, lLast] = inkSpan(img, label);
    ASSERT_GE(lFirst, 0);
    // Label ink starts within 2 pixels of the left edge, and ending before the middle shows it is
    // not centred.
    EXPECT_LE(lFirst, label.left() + 2);
    EXPECT_LT(lLast, label.center().x());

    const QRect header = g.grid->CellRect(2, 0);
    const auto [hFirst, hLast] = inkSpan(img, header);
    ASSERT_GE(hFirst, 0);
    // Ink more than 20 pixels in, with margins on both sides equal within 3 pixels, shows the
    // header date is centred.
    EXPECT_GT(hFirst - header.left(), 20);
    EXPECT_NEAR(hFirst - header.left(), header.right() - hLast, 3);
    // Near the header's left edge at mid height, the pixel still has the gray value of the cream
    // background.
    EXPECT_EQ(qGray(img.pixel(header.left() + 2, header.center().y())), qGray(kCream.rgb()));
}

TEST(StatementDrawingTest, AFigureTooWideForItsCellShowsAsHashesUntilTheColumnIsWidened)
{
    BoundGrid g(StatementKind::BalanceSheet);
    constexpr int kDateWidth = 110; // a date column in yuan
    g.grid->SetColWidths(2, kDateWidth);
    // At 30 pixels, column 3 is too narrow for its header date, so the hash rule also covers
    // centred header text.
    g.grid->SetColWidths(3, 30);
    g.click(2, 3);
    ASSERT_EQ(g.selectedRow, 3);
    g.grid->SetCells(kMarkColumn, 5, q("+"));
    const struct {
        int col, row;
        const char* text;
        QColor brush;
        Qt::Alignment align;
        bool fits;
    } cells[] = {
        {2, 2, "12345678901234.5", kWhite, Qt::AlignRight, false},
        {2, 3, "1000000000000000.0", kSkin1, Qt::AlignRight, false}, // the selected row
        {2, 5, "-98765432109876.54", kMarked, Qt::AlignRight, false},
        {2, 6, "12345.67", kWhite, Qt::AlignRight, true},
        {2, 7, "-", kWhite, Qt::AlignRight, true},
        {3, 0, "20221231", kCream, Qt::AlignHCenter, false}, // a date in a narrowed column
        {3, 2, "-12.345%", kWhite, Qt::AlignRight, false},
    };
    for (const auto& c : cells)
        g.grid->SetCells(c.col, c.row, q(c.text));

    const QFontMetricsF metrics(GridCellFont());
    // check compares each cell with a reference rendering and returns how many cells were shown as
    // hashes.
    const auto check = [&](const char* when) {
        const QImage img = g.grab().convertToFormat(QImage::Format_RGB32);
        int cut = 0;
        for (const auto& c : cells) {
            SCOPED_TRACE(std::string(when) + ": " + c.text);
            const QRect r = g.grid->CellRect(c.col, c.row);
            // An empty rect means the cell is out of view; that is reported as a failure and the
            // cell is skipped.
            if (r.isEmpty()) {
                ADD_FAILURE() << "the cell is not in view";
                continue;
            }
            // Whether a figure fits follows the font the system stands in for the cell font.
            const int room = textBox(r, c.align).width();
            // Cells marked fits always fit. The others are measured against the text box, so
            // whether they are cut depends on the font the system supplies.
            const bool fits = c.fits || metrics.horizontalAdvance(q(c.text)) <= room;
            cut += fits ? 0 : 1;
            // A cut figure shows as many "#" as fit its text box, not part of its digits.
            const QString shown = fits ? q(c.text) : hashFill(room);
            EXPECT_EQ(img.copy(r), cellShowing(shown, r, c.brush, c.align));
            // The tail the cell could hold is not what it shows.
            if (!fits) {
                // The cut cell must also differ from the figure drawn into the box, which would
                // show a clipped tail of digits.
                EXPECT_NE(img.copy(r), cellShowing(q(c.text), r, c.brush, c.align));
            }
        }
        return cut;
    };
    // At least three cut cells are required, so a font wide enough to fit them all cannot pass the
    // check without testing the rule.
    EXPECT_GE(check("narrow"), 3) << "too few figures too wide for their cells to show the rule";
    // The user drags the columns wider: the whole figures show.
    g.grid->SetColWidths(2, 240);
    g.grid->SetColWidths(3, 240);
    check("widened");
    // Drawing must leave the width the user set unchanged.
    EXPECT_EQ(g.grid->ColWidths(2), 240);

    // The last column only half in view: its figures are written into the part that shows.
    g.grid->SetCells(3, 6, q("1020140"));
    g.grid->SetCells(3, 2, q("-1234567.89%"));
    // cut is the viewport x that lies 60 pixels into column 3, and the grid is shrunk by the
    // viewport's excess over it. If the viewport is 700 and cut is 520, the grid loses 180 pixels.
    const int cut = g.grid->CellRect(3, 2).left() + 60;
    g.grid->resize(g.grid->width() - (g.grid->viewport()->width() - cut), g.grid->height());
    // Resizing is applied asynchronously, so the test waits up to five seconds for the viewport to
    // reach the new width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.grid->viewport()->width() == cut; }, 5000));
    const QImage img = g.grab().convertToFormat(QImage::Format_RGB32);
    const struct {
        int row;
        const char* text;
        QColor brush;
        bool fits;
    } half[] = {{2, "-1234567.89%", kWhite, false}, {6, "1020140", kWhite, true}, {3, "", kSkin1, true}};
    for (const auto& c : half) {
        SCOPED_TRACE(std::string("half in view: ") + c.text);
        const QRect shown = g.grid->CellRect(3, c.row).intersected(g.grid->viewport()->rect());
        ASSERT_EQ(shown.width(), 60);
        // Only the visible 60 pixels count as room, less the right-hand figure padding.
        const int room = 60 - kFigurePadding;
        const bool fits = c.fits || metrics.horizontalAdvance(q(c.text)) <= room;
        EXPECT_EQ(
            img.copy(shown), cellShowing(fits ? q(c.text) : hashFill(room), shown, c.brush, Qt::AlignRight));
    }
}

// Neighbouring figures of a row keep clear space between them: figures that only just fill
// a column in yuan or in ten-thousands and figures that only just do not, on a plain, a selected
// and a marked row, and beside them a label too long for its column.
TEST(StatementDrawingTest, NeighbouringFiguresStandApart)
{
    BoundGrid g(StatementKind::BalanceSheet);
    // Adds a third date column, so each row has three figure-to-figure gaps besides the label gap.
    g.grid->SetColCount(kFirstDateColumn + 3);
    g.click(2, 3);
    ASSERT_EQ(g.selectedRow, 3);
    g.grid->SetCells(kMarkColumn, 5, q("+"));
    const QFontMetricsF metrics(GridCellFont());
    // The same check is run at both column widths, with every date column set to the same width.
    for (const int width : {kYuanColumnWidth, kTenThousandColumnWidth}) {
        for (int col = kFirstDateColumn; col < g.grid->ColCount(); ++col)
            g.grid->SetColWidths(col, width);
        const std::vector<QString> figures
            = vrn::test::FiguresAround(metrics, width, 16, width == kTenThousandColumnWidth);
        for (int row = 1; row <= static_cast<int>(figures.size()); ++row) {
            // The same long label fills the label column on every row, so it is also tested
            // against its neighbouring figure.
            g.grid->SetCells(kLabelColumn, row, q("一年内到期的非流动资产及其他流动资产合计"));
            for (int col = kFirstDateColumn; col < g.grid->ColCount(); ++col)
                g.grid->SetCells(col, row, figures[static_cast<size_t>(row - 1)]);
        }
        const QImage img = g.grab();
        for (int row = 1; row <= static_cast<int>(figures.size()); ++row) {
            SCOPED_TRACE(testing::Message()
                << width << " px, " << figures[static_cast<size_t>(row - 1)].toStdString() << ", scale "
                << img.devicePixelRatio());
            // left starts at the label column, so the first pair checked is the label and the
            // first date column.
            int left = kLabelColumn;
            for (int col = kFirstDateColumn; col < g.grid->ColCount(); ++col) {
                const QRect a = g.grid->CellRect(left, row);
                const QRect b = g.grid->CellRect(col, row);
                // Neighbouring cells must sit one grid line apart, or the gap measured would
                // include other space.
                ASSERT_EQ(a.right() + 2, b.left()); // neighbours, one grid line apart
                EXPECT_GE(vrn::test::FigureGap(img, a, b), 4) << "columns " << left << " and " << col;
                left = col;
            }
        }
    }
}

// Passes the name of the test above and "1.5" to PassesAtScale, and expects it to report success.
TEST(StatementDrawingTest, NeighbouringFiguresStandApartAtScaleOneAndAHalf)
{
    EXPECT_TRUE(vrn::test::PassesAtScale("StatementDrawingTest.NeighbouringFiguresStandApart", "1.5"));
}

TEST(StatementDrawingTest, FontPenAndBrushLeftOnTheCanvas)
{
    TStringGrid grid;
    grid.SetColCount(3);
    grid.SetCells(2, 1, q("1"));
    QImage img(200, 40, QImage::Format_RGB32);
    for (bool stock : {false, true}) {
        SCOPED_TRACE(stock);
        // A new painter on each pass starts from a styled serif font and a red pen, so every
        // attribute has to be reset by the draw.
        QPainter p(&img);
        QFont styled(QStringLiteral("Serif"), 20);
        styled.setBold(true);
        styled.setItalic(true);
        styled.setUnderline(true);
        styled.setStrikeOut(true);
        p.setFont(styled);
        p.setPen(Qt::red);
        if (stock)
            DrawStockCell(grid, 2, 1, p, QRect(0, 0, 100, 20), 1, "2");
        else
            DrawStatementCell(grid, 2, 1, p, QRect(0, 0, 100, 20), 1, "2", false);
        // After the draw the painter is left with the cell font at 9 points, all styling off and a
        // black pen. With 1 and "2" passed after the rect, the brush left is skin 2's selection
        // colour.
        EXPECT_EQ(p.font().family(), q("微软雅黑"));
        EXPECT_EQ(p.font().pointSize(), 9);
        EXPECT_FALSE(p.font().bold());
        EXPECT_FALSE(p.font().italic());
        EXPECT_FALSE(p.font().underline());
        EXPECT_FALSE(p.font().strikeOut());
        EXPECT_EQ(hex(p.pen().color()), hex(Qt::black));
        EXPECT_EQ(hex(p.brush().color()), hex(kSkin2));
    }
}

TEST(StatementDrawingTest, EditModeDrawsNothing)
{
    // In edit mode the grid's own drawing stays as it is, whether its default drawing is on
    // (as edit mode sets it) or not.
    for (bool defaultDrawing : {true, false}) {
        SCOPED_TRACE(defaultDrawing);
        BoundGrid g(StatementKind::Cashflow);
        g.grid->SetCells(kMarkColumn, 4, q("+"));
        g.grid->SetCells(kMarkColumn, 5, q("+"));
        g.grid->SetCells(2, 5, q("100"));
        g.click(2, 5);
        // A silver fixed colour makes fixed cells differ from cream, so any drawing of its own
        // would show.
        g.grid->SetFixedColor(ColorToQColor(clSilver));
        g.editMode = true;
        g.grid->SetDefaultDrawing(defaultDrawing);
        const QImage owner = g.grab();
        // Removing the handler gives the grid's plain drawing, which must match the bound drawing
        // pixel for pixel.
        g.grid->OnDrawCell = nullptr;
        const QImage plain = g.grab();
        EXPECT_TRUE(owner == plain);
        // Neither the mark colour nor the cream fixed colour appears in edit mode.
        EXPECT_NE(hex(g.background(owner, 2, 4)), hex(kMarked));
        EXPECT_NE(hex(g.background(owner, 0, 0)), hex(kCream));
    }
}

TEST(StatementDrawingTest, SelectRemembersTheRowWithinTheGrid)
{
    TStringGrid grid;
    grid.SetRowCount(10);
    const struct {
        int row, expected;
    } cases[] = {{5, 5}, {9, 9}, {10, 9}, {500, 9}, {0, 0}};
    for (const auto& c : cases) {
        // -7 and false are starting values that show both outputs were written.
        int selected = -7;
        bool canSelect = false;
        SelectStatementCell(c.row, selected, grid, canSelect);
        EXPECT_EQ(selected, c.expected) << c.row;
        EXPECT_TRUE(canSelect);
        selected = -7;
        canSelect = false;
        SelectStockCell(c.row, selected, grid, canSelect);
        EXPECT_EQ(selected, c.expected) << c.row;
        EXPECT_TRUE(canSelect);
    }
}

TEST(StatementMarkTest, DoubleClickTwiceTogglesBackAndRebuildsEachTime)
{
    for (StatementKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        BoundGrid g(kind);
        // The first double-click marks row 5 and rebuilds once. The row is selected, so it shows
        // skin 1 rather than the mark colour.
        g.doubleClick(2, 5);
        EXPECT_EQ(g.mark(5), q("+"));
        EXPECT_EQ(g.rebuilds, 1);
        EXPECT_EQ(hex(g.background(g.grab(), 2, 5)), hex(kSkin1));
        g.doubleClick(3, 5);
        EXPECT_EQ(g.mark(5), QString());
        EXPECT_EQ(g.rebuilds, 2);
        // Moving the selection away shows row 5 white, confirming its mark was cleared.
        g.click(2, 6);
        EXPECT_EQ(hex(g.background(g.grab(), 2, 5)), hex(kWhite));
    }
}

TEST(StatementMarkTest, DoubleClickOnALabelChartsThatRow)
{
    for (StatementKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        BoundGrid g(kind);
        // A single click selects row 5 but does not mark it; only the double-clicked row 8 gets a
        // "+".
        g.click(2, 5);
        // The label's row becomes the selected one before the double-click acts on it.
        g.doubleClick(kLabelColumn, 8);
        EXPECT_EQ(g.grid->Row(), 8);
        EXPECT_EQ(g.selectedRow, 8);
        EXPECT_EQ(g.mark(8), q("+"));
        EXPECT_EQ(g.mark(5), QString());
        EXPECT_EQ(g.rebuilds, 1);
        const QImage img = g.grab();
        EXPECT_EQ(hex(g.background(img, 2, 8)), hex(kSkin1));
        EXPECT_EQ(hex(g.background(img, 2, 5)), hex(kWhite));

        // A single press selects too; the header's label selects nothing.
        g.click(kLabelColumn, 3);
        EXPECT_EQ(g.selectedRow, 3);
        // A click on the header row's label leaves the selection at 3 and triggers no rebuild.
        g.click(kLabelColumn, 0);
        EXPECT_EQ(g.selectedRow, 3);
        EXPECT_EQ(g.rebuilds, 1);
    }
}

TEST(StatementMarkTest, ALabelPressKeepsTheDatesInView)
{
    BoundGrid g(StatementKind::Income);
    g.grid->SetColCount(kFirstDateColumn + 20);
    g.grid->SetCurrentCell(kFirstDateColumn, 2);
    // The grid is scrolled so the date columns are in view; a label press must select row 9
    // without scrolling back to the label.
    g.grid->SetLeftCol(kFirstDateColumn + 10);
    const int left = g.grid->LeftCol();
    ASSERT_GT(left, kFirstDateColumn);
    g.click(kLabelColumn, 9);
    EXPECT_EQ(g.selectedRow, 9);
    EXPECT_EQ(g.grid->LeftCol(), left);
}

TEST(StatementMarkTest, ALabelPressInEditModeKeepsTheCurrentRow)
{
    BoundGrid g(StatementKind::BalanceSheet);
    g.click(2, 5);
    g.editMode = true;
    // In edit mode a label double-click changes neither the current row, nor the selection, nor
    // any mark.
    g.doubleClick(kLabelColumn, 8);
    EXPECT_EQ(g.grid->Row(), 5);
    EXPECT_EQ(g.selectedRow, 5);
    EXPECT_EQ(g.mark(8), QString());
    EXPECT_EQ(g.rebuilds, 0);
}

TEST(StatementMarkTest, CashflowHeadingsChangeNothingWhileTheyHoldTheirStar)
{
    BoundGrid g(StatementKind::Cashflow);
    // Rows 1, 28 and 42 are cash flow headings holding "*", and a double-click leaves the star and
    // calls no rebuild.
    for (int row : {1, 28, 42}) {
        ASSERT_TRUE(IsHeadingRow(StatementKind::Cashflow, row));
        g.grid->SetRow(row);
        g.doubleClick(2, row);
        EXPECT_EQ(g.mark(row), q("*")) << row;
    }
    EXPECT_EQ(g.rebuilds, 0);

    // Once the clear button emptied it, a heading marks like any line item.
    g.grid->SetCells(kMarkColumn, 28, QString());
    g.grid->SetRow(28);
    g.doubleClick(2, 28);
    EXPECT_EQ(g.mark(28), q("+"));
    EXPECT_EQ(g.rebuilds, 1);
}

TEST(StatementMarkTest, EditModeChangesNoMark)
{
    for (StatementKind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        BoundGrid g(kind);
        g.grid->SetCells(kMarkColumn, 7, q("+"));
        g.editMode = true;
        // Row 6 stays unmarked and row 7 keeps its "+", with no rebuild.
        g.doubleClick(2, 6);
        g.doubleClick(2, 7);
        EXPECT_EQ(g.mark(6), QString());
        EXPECT_EQ(g.mark(7), q("+"));
        EXPECT_EQ(g.rebuilds, 0);
    }
}

TEST(StatementMarkTest, ToggleRules)
{
    const struct {
        StatementKind kind;
        int row;
        const char* before;
        const char* after;
        bool rebuild;
    } cases[] = {
        {StatementKind::BalanceSheet, 3, "", "+", true},
        {StatementKind::BalanceSheet, 3, " + ", "", true}, // the mark is read trimmed
        {StatementKind::Income, 3, "x", "+", true}, // anything but "+" becomes "+"
        {StatementKind::BalanceSheet, 3, "*", "+", true}, // only the cash flow has headings
        {StatementKind::Cashflow, 3, " * ", " * ", false},
        {StatementKind::Cashflow, 3, "**", "+", true},
        // The header never toggles, whatever the grid.
        {StatementKind::BalanceSheet, 0, "*", "*", false},
        {StatementKind::Income, 0, "*", "*", false},
        {StatementKind::Cashflow, 0, "*", "*", false},
        {StatementKind::Income, 0, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << static_cast<int>(c.kind) << " row " << c.row << " '" << c.before << "'");
        TStringGrid grid;
        LayoutStatementGrid(c.kind, grid);
        grid.SetCells(kMarkColumn, c.row, q(c.before));
        EXPECT_EQ(ToggleMark(c.kind, grid, c.row, false), c.rebuild);
        EXPECT_EQ(grid.Cells(kMarkColumn, c.row), q(c.after));
    }
    TStringGrid grid;
    LayoutStatementGrid(StatementKind::Income, grid);
    // Rows outside 0 to RowCount - 1 change nothing and return false.
    EXPECT_FALSE(ToggleMark(StatementKind::Income, grid, -1, false));
    EXPECT_FALSE(ToggleMark(StatementKind::Income, grid, grid.RowCount(), false));
    // With the last argument true, row 4 keeps its empty mark and no rebuild is requested.
    EXPECT_FALSE(ToggleMark(StatementKind::Income, grid, 4, true));
    EXPECT_EQ(grid.Cells(kMarkColumn, 4), QString());
}

TEST(StatementMarkTest, FailedRebuildKeepsTheMark)
{
    TStringGrid grid;
    LayoutStatementGrid(StatementKind::BalanceSheet, grid);
    int selected = 0;
    BindStatementGrid(
        grid, StatementKind::BalanceSheet, selected, [] { return std::string("1"); }, [] { return false; },
        [] { throw std::runtime_error("'abc' is not a valid floating point value"); });
    grid.SetRow(9);
    // The exception propagates out of OnDblClick, and the "+" set before the rebuild stays in the
    // cell.
    EXPECT_THROW(grid.OnDblClick(), std::runtime_error);
    EXPECT_EQ(grid.Cells(kMarkColumn, 9), q("+"));
}

TEST(StockDrawingTest, SelectedCompanyRowInSkinColourTextCentred)
{
    const struct {
        const char* skin;
        QColor selection;
    } skins[] = {{"1", kSkin1}, {"2", kSkin2}, {"3", kSkin3}, {"x", kSkin1}};
    for (const auto& s : skins) {
        SCOPED_TRACE(s.skin);
        TStringGrid grid;
        grid.SetColCount(2);
        grid.SetRowCount(3);
        // The stock grid has no fixed rows, so row 0 is a company row and selRowStock 0 already
        // selects it.
        grid.SetFixedRows(0);
        grid.SetFixedCols(0);
        grid.SetDefaultColWidth(100);
        grid.SetDefaultRowHeight(20);
        grid.SetGridLineWidth(0);
        grid.SetRowSelect(true);
        const char* companies[][2] = {{"浦发银行", "600000"}, {"平安银行", "000001"}, {"万科A", "000002"}};
        for (int r = 0; r < 3; ++r) {
            grid.SetCells(0, r, q(companies[r][0]));
            grid.SetCells(1, r, q(companies[r][1]));
        }
        int selRowStock = 0;
        std::string skin = s.skin;
        BindStockGrid(grid, selRowStock, [&skin] { return skin; });
        EXPECT_FALSE(grid.DefaultDrawing());
        grid.resize(260, 120);
        grid.show();

        // Same reading point as BoundGrid::background: one pixel inside the top-left corner.
        const auto colourAt = [&](const QImage& img, int col, int row) {
            const QRect r = grid.CellRect(col, row);
            return hex(img.pixelColor(r.left() + 1, r.top() + 1));
        };
        QImage img = grid.viewport()->grab().toImage();
        for (int col : {0, 1}) {
            EXPECT_EQ(colourAt(img, col, 0), hex(s.selection));
            EXPECT_EQ(colourAt(img, col, 1), hex(kWhite));
            EXPECT_EQ(colourAt(img, col, 2), hex(kWhite));
        }
        const QRect code = grid.CellRect(1, 1);
        const auto [first, last] = inkSpan(img, code);
        ASSERT_GE(first, 0);
        // The code's ink starts more than 10 pixels in, with margins equal within 3 pixels, so the
        // code text is centred.
        EXPECT_GT(first - code.left(), 10);
        EXPECT_NEAR(first - code.left(), code.right() - last, 3);

        // Clicking row 2 moves selRowStock to 2, and both of its columns take the skin colour
        // while row 0 turns white.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 2).center());
        EXPECT_EQ(selRowStock, 2);
        img = grid.viewport()->grab().toImage();
        EXPECT_EQ(colourAt(img, 1, 0), hex(kWhite));
        EXPECT_EQ(colourAt(img, 0, 2), hex(s.selection));
        EXPECT_EQ(colourAt(img, 1, 2), hex(s.selection));
    }
}
