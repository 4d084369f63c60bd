/*
 * Tests what the grid paints and how it handles a handler that throws. Some tests watch OnDrawCell
 * for the cells it is given, their state and their clip. Others compare grabbed pixels against
 * reference images drawn the way the grid draws text: inside a margin of 2, left-aligned and
 * vertically centred. IsFigureText and CellTextToDraw decide when a figure too wide for its cell
 * becomes a fill of "#". The support helpers measure the gap between figures and rerun tests at
 * other desktop scales. The failure tests read the message boxes the fixture's hook records.
 */
#include "string_grid_fixture.h"

#include <QFontMetricsF>

#include "support/figure_gap.h"
#include "support/screen_run.h"
#include "support/text.h"

namespace {

using namespace vrn::test::grid;
using vrn::test::q;

// --- drawing ------------------------------------------------------------------------------

TEST_F(GridTest, DrawCellGetsEveryVisibleCellWithItsState)
{
    // Column 2 is hidden and the current cell is (3,4).
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->SetColWidths(2, -1);
    showFocused();
    ASSERT_TRUE(grid->SetCurrentCell(3, 4));
    struct Drawn {
        QRect rect;
        TGridDrawState state;
        int times = 0;
    };
    std::map<std::pair<int, int>, Drawn> drawn;
    // Records each cell's rectangle, state and paint count. It also checks that the painter is
    // clipped to exactly that cell.
    grid->OnDrawCell = [&](int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState state) {
        Drawn& d = drawn[{col, row}];
        d.rect = rect;
        d.state = state;
        ++d.times;
        EXPECT_EQ(canvas.clipBoundingRect().toRect(), rect);
    };
    for (const bool rowSelect : {false, true}) {
        SCOPED_TRACE(rowSelect ? "row select" : "cell select");
        grid->SetRowSelect(rowSelect);
        drawn.clear();
        // Grabbing forces a full paint of the viewport, which runs the handler.
        grab();
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 6; ++r) {
                SCOPED_TRACE(testing::Message() << c << "," << r);
                const auto it = drawn.find({c, r});
                if (c == 2) {
                    EXPECT_EQ(it, drawn.end());
                    continue;
                }
                ASSERT_NE(it, drawn.end());
                const Drawn& d = it->second;
                EXPECT_EQ(d.times, 1);
                EXPECT_EQ(d.rect, grid->CellRect(c, r));
                const bool fixed = c == 0 || r == 0;
                EXPECT_EQ(d.state.fixed, fixed);
                // With row select, every non-fixed cell of row 4 is selected; without it only
                // (3,4) is. In both modes only the current cell is focused.
                EXPECT_EQ(d.state.selected, !fixed && r == 4 && (rowSelect || c == 3));
                EXPECT_EQ(d.state.focused, c == 3 && r == 4);
            }
    }
}

TEST_F(GridTest, DrawCellSkipsCellsScrolledAway)
{
    grid->SetColCount(40);
    grid->SetRowCount(100);
    showFocused();
    grid->SetTopRow(30);
    grid->SetLeftCol(10);
    std::vector<QPoint> drawn;
    grid->OnDrawCell
        = [&](int col, int row, QPainter&, const QRect&, TGridDrawState) { drawn.emplace_back(col, row); };
    grab();
    // Built row by row, column by column, from the cells with a non-empty rectangle. This also
    // fixes the order in which the grid must draw.
    std::vector<QPoint> expected;
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 40; ++c)
            if (!grid->CellRect(c, r).isEmpty())
                expected.emplace_back(c, r);
    EXPECT_EQ(drawn, expected);
    // Well under 200 calls, out of 4000 cells.
    EXPECT_LT(drawn.size(), 200u);
}

TEST_F(GridTest, WithoutDefaultDrawingOnlyTheHandlerPaintsAndOnlyInsideItsCell)
{
    fill(*grid);
    grid->SetColor(Qt::white);
    grid->SetRowSelect(true);
    // With no grid lines and a white background, any pixel that is not white must come from a
    // cell's drawing.
    grid->SetGridLineWidth(0);
    showFocused();
    ASSERT_TRUE(grid->SetRow(2));

    // With default drawing the texts, fixed cells and the selection show.
    const QImage before = grab();
    // Proves that default drawing paints something, so the all-white result later shows that
    // turning it off stops it.
    int notWhite = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            notWhite += before.pixelColor(x, y) != QColor(Qt::white);
    ASSERT_GT(notWhite, 0);

    // With default drawing off, only the Color background remains: no texts, fixed colours,
    // selection or lines.
    grid->SetDefaultDrawing(false);
    grid->OnDrawCell = [](int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState) {
        if (col == 2 && row == 2)
            canvas.fillRect(rect, Qt::red);
        if (col == 1 && row == 3)
            canvas.fillRect(QRect(0, 0, 1000, 1000), Qt::blue); // clipped to its own cell
    };
    const QImage img = grab();
    const QRect red = grid->CellRect(2, 2);
    const QRect blue = grid->CellRect(1, 3);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QPoint p(x, y);
            const QColor expected = red.contains(p) ? QColor(Qt::red)
                : blue.contains(p)                  ? QColor(Qt::blue)
                                                    : QColor(Qt::white);
            // ASSERT stops at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(img.pixelColor(p), expected) << x << "," << y;
        }
}

TEST(GridCellText, AFigureThatDoesNotFitIsAFillOfHashesAndOtherTextIsLeftAlone)
{
    const QFontMetricsF fm(GridCellFont());
    // The longest run of "#" whose exact advance is at most width.
    const auto hashes = [&](int width) {
        QString fill;
        while (fm.horizontalAdvance(fill + u'#') <= width)
            fill += u'#';
        return fill;
    };
    const struct {
        const char* text;
        bool figure;
    } cases[] = {
        {"12345678901234.5", true},
        {"-98765432109876.54", true},
        {"+1,234,567,890,123", true},
        {" 1000000000000000.0 ", true},
        {"1.5e+300000000000", true},
        {"-12345678901.23%", true},
        {".5555555555555555", true},
        {"20241231202412312024", true},
        {"货币资金货币资金货币资金", false},
        {"12345678901234.5元", false},
        {"1.2.3.4.5.6.7.8.9.0", false},
        {"--------------------", false},
        {"nullnullnullnullnull", false},
        {"1e", false},
        {",123", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = q(c.text);
        EXPECT_EQ(IsFigureText(text), c.figure);
        // Only text wider than 40 is cut. A figure becomes hashes, while other text comes back
        // unchanged and is left to the clip.
        if (fm.horizontalAdvance(text) > 40) {
            EXPECT_EQ(CellTextToDraw(text, fm, 40), c.figure ? hashes(40) : text);
        }
        // Rounding the width up to whole pixels makes the text fit, so it comes back as it is.
        const int justFits = static_cast<int>(std::ceil(fm.horizontalAdvance(text)));
        EXPECT_EQ(CellTextToDraw(text, fm, justFits), text);
    }
    // At width 0 not even one "#" fits, so the result is empty.
    EXPECT_EQ(CellTextToDraw(QStringLiteral("123456"), fm, 0), QString());
}

TEST_F(GridTest, DefaultDrawingShowsAFigureTooWideForItsCellAsHashes)
{
    grid->SetColWidths(1, 60);
    // Row 2 holds a figure too wide for the 60-pixel column; row 3 holds a short one.
    grid->SetCells(1, 2, QStringLiteral("12345678901234.5"));
    grid->SetCells(1, 3, QStringLiteral("1234"));
    // Away from the current cell, which is drawn highlighted.
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const QRect cell = grid->CellRect(1, 2);
    // As the grid draws a cell's text: inside a margin of 2, left-aligned.
    const auto drawn = [&](const QString& text, const QRect& r) {
        QImage img(grid->viewport()->size(), QImage::Format_RGB32);
        img.fill(grid->Color());
        QPainter p(&img);
        p.setFont(grid->font());
        p.setPen(grid->palette().color(QPalette::Text));
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p.end();
        return img.copy(r);
    };
    const QFontMetricsF fm(grid->font());
    // Subtracting 4 removes the margin of 2 on each side, so a 60-pixel cell leaves 56 pixels for
    // the hashes.
    QString fill;
    while (fm.horizontalAdvance(fill + u'#') <= cell.width() - 4)
        fill += u'#';
    // Converted to RGB32 so the comparison with the RGB32 reference images is exact.
    QImage img = grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(img.copy(cell), drawn(fill, cell));
    EXPECT_EQ(img.copy(grid->CellRect(1, 3)), drawn(QStringLiteral("1234"), grid->CellRect(1, 3)));
    // Widened, the whole figure shows.
    grid->SetColWidths(1, 200);
    img = grab().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(
        img.copy(grid->CellRect(1, 2)), drawn(QStringLiteral("12345678901234.5"), grid->CellRect(1, 2)));
}

// The fill of a figure too wide for its cell is the longest row of "#" whose exact width
// fits, for fonts whose "#" is a fraction of a pixel wider or narrower than its rounded width.
TEST(GridCellText, AFillOfHashesIsTheLongestThatFitsWhole)
{
    // Counts the fonts whose "#" has a fractional width. The check at the end makes sure the loop
    // really met such a font.
    int fractional = 0;
    for (const QFont::HintingPreference hinting : {QFont::PreferDefaultHinting, QFont::PreferNoHinting})
        for (int pixels = 7; pixels <= 40; ++pixels) {
            QFont font = GridCellFont();
            font.setPixelSize(pixels);
            font.setHintingPreference(hinting);
            const QFontMetricsF fm(font);
            QString figure = QStringLiteral("1234567890");
            // Grows the figure ten digits at a time until it is wider than 300, so every tested
            // width must turn it into hashes.
            while (fm.horizontalAdvance(figure) <= 300)
                figure += QStringLiteral("1234567890");
            const qreal hash = fm.horizontalAdvance(u'#');
            fractional += hash != std::floor(hash) ? 1 : 0;
            for (int width = 0; width <= 300; ++width) {
                SCOPED_TRACE(
                    testing::Message() << pixels << " px, hinting " << hinting << ", width " << width);
                const QString fill = CellTextToDraw(figure, fm, width);
                // The result is all "#". The next two checks make it the longest fill: n hashes
                // fit within width, and n + 1 do not. At width 0 the fill is empty.
                ASSERT_EQ(fill, QString(fill.size(), u'#'));
                EXPECT_LE(fm.horizontalAdvance(fill), width);
                EXPECT_GT(fm.horizontalAdvance(fill + u'#'), width);
            }
        }
    EXPECT_GT(fractional, 0) << "no font whose '#' falls between two pixels";
}

// As in the edit mode of the statement grids: in a fixed column a label too long for it, then
// columns of figures that only just fill them and figures that only just do not, in the grid's
// font and in a larger one. Between any two the grid keeps clear space.
TEST_F(GridTest, DefaultDrawingKeepsNeighbouringFiguresApart)
{
    grid->SetColCount(5);
    // Rows 2 to 11 take the ten figures, five from each of the two FiguresAround sets. Row 1 holds
    // the current cell and stays out of the way.
    grid->SetRowCount(12);
    grid->SetDefaultRowHeight(20);
    grid->resize(560, 300);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QFont larger = grid->font();
    larger.setPixelSize(12);
    for (const QFont& font : {grid->font(), larger})
        for (const int width : {110, 80}) {
            grid->setFont(font);
            for (int col = 1; col < grid->ColCount(); ++col)
                grid->SetColWidths(col, width);
            // Away from the current cell in row 1, which is drawn highlighted.
            std::vector<QString> figures = vrn::test::FiguresAround(QFontMetricsF(font), width - 4, 5, false);
            for (const QString& f : vrn::test::FiguresAround(QFontMetricsF(font), width - 4, 5, true))
                figures.push_back(f);
            for (int row = 2; row < grid->RowCount(); ++row) {
                // Column 0 is fixed and holds a label too long for it.
                grid->SetCells(0, row, QStringLiteral("Non-current assets held for sale"));
                for (int col = 1; col < grid->ColCount(); ++col)
                    grid->SetCells(col, row, figures[static_cast<size_t>(row - 2)]);
            }
            const QImage img = grab();
            for (int row = 2; row < grid->RowCount(); ++row) {
                SCOPED_TRACE(testing::Message() << font.pixelSize() << " px font, " << width << " px, "
                                                << figures[static_cast<size_t>(row - 2)].toStdString()
                                                << ", scale " << img.devicePixelRatio());
                // Each figure must be at least 4 away from its left neighbour, as FigureGap
                // measures it, including the label in column 0.
                for (int col = 1; col < grid->ColCount(); ++col)
                    EXPECT_GE(
                        vrn::test::FigureGap(img, grid->CellRect(col - 1, row), grid->CellRect(col, row)), 4)
                        << "columns " << col - 1 << " and " << col;
            }
        }
}

TEST(GridScaleTest, DefaultDrawingKeepsNeighbouringFiguresApartAtScaleOneAndAHalf)
{
    // Reruns the figure-gap test through PassesAtScale with the scale factor "1.5".
    EXPECT_TRUE(vrn::test::PassesAtScale("GridTest.DefaultDrawingKeepsNeighbouringFiguresApart", "1.5"));
}

// Every grid line is one line of the same thickness, also where the desktop's scale puts the
// logical lines between device pixels (1.25: a line every 26.25 device rows).
TEST_F(GridTest, GridLinesAreEquallyThickAtAnyScale)
{
    // Outside a screen run, the test also reruns itself at 1.25 and 1.5, then goes on to check the
    // current scale.
    if (!vrn::test::InScreenRun()) {
        for (const char* factor : {"1.25", "1.5"})
            EXPECT_TRUE(vrn::test::PassesOnScreen("GridTest.GridLinesAreEquallyThickAtAnyScale", factor));
    }
    grid->SetColCount(6);
    grid->SetRowCount(14);
    // With no fixed rows or columns and a white background, every non-white pixel on a line
    // through the cells belongs to a grid line.
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetDefaultColWidth(60);
    grid->SetDefaultRowHeight(20);
    grid->SetColor(Qt::white);
    grid->resize(400, 300);
    showFocused();
    const QImage img = grab().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = img.devicePixelRatio();
    // The lengths of the runs of line pixels along a device column or row inside the cells.
    const auto runs = [&](bool down) {
        std::vector<int> out;
        const int length = down ? img.height() : img.width();
        // Away from the current cell, which a focus frame marks.
        const int at = static_cast<int>(130 * dpr);
        int run = 0;
        for (int i = 0; i < length; ++i) {
            const QRgb p = down ? img.pixel(at, i) : img.pixel(i, at);
            if (p != qRgb(0xFF, 0xFF, 0xFF)) {
                ++run;
            } else if (run > 0) {
                out.push_back(run);
                run = 0;
            }
        }
        return out;
    };
    for (const bool down : {true, false}) {
        SCOPED_TRACE(testing::Message() << (down ? "row lines" : "column lines") << ", scale " << dpr);
        const std::vector<int> lines = runs(down);
        // At least 5 lines in each direction.
        ASSERT_GE(lines.size(), 5u);
        for (const int thickness : lines)
            EXPECT_EQ(thickness, lines.front()) << testing::PrintToString(lines);
    }
}

// A figure in a column only half in view is written into the part that shows, or shows as
// "#" where it does not fit there: cut at the edge it would read as a smaller figure. Other
// text and the headings of the fixed rows are cut at the edge as before.
TEST_F(GridTest, DefaultDrawingWritesAFigureInAHalfShownColumnIntoThePartThatShows)
{
    grid->SetColCount(3);
    grid->SetColWidths(1, 100);
    grid->SetColWidths(2, 120);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // The edge falls 60 pixels into the 120-pixel column 2.
    const int edge = grid->CellRect(2, 0).left() + 60;
    // Shrinks the widget by the difference, so the viewport ends at the edge.
    grid->resize(grid->width() - (grid->viewport()->width() - edge), grid->height());
    // Resizing is asynchronous; this waits up to 5 seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->viewport()->width() == edge; }, 5000));
    const QFontMetricsF fm(grid->font());
    // The shown part of column 2 leaves 56 pixels for text. The shorter figure fits in them. The
    // longer one does not, but it would fit the 116 pixels of the whole column.
    const QString shorter = vrn::test::FiguresAround(fm, 40, 1, false).front();
    const QString longer = vrn::test::FiguresAround(fm, 90, 1, false).front();
    ASSERT_LE(fm.horizontalAdvance(shorter), 56);
    ASSERT_GT(fm.horizontalAdvance(longer), 56);
    ASSERT_LE(fm.horizontalAdvance(longer), 116);
    const QString name = QStringLiteral("Non-current assets");
    const QString date = QStringLiteral("20220630");
    // The date, wider than 56, goes in fixed row 0, where it must be cut rather than turned into
    // hashes.
    ASSERT_GT(fm.horizontalAdvance(date), 56);
    grid->SetCells(2, 0, date);
    grid->SetCells(2, 2, shorter);
    grid->SetCells(2, 3, longer);
    grid->SetCells(2, 4, name);
    const QImage img = grab().convertToFormat(QImage::Format_RGB32);
    // As the grid draws a cell's text: inside a margin of 2, left-aligned, cut at the view's edge.
    const auto drawn = [&](const QString& text, const QRect& r, const QColor& back) {
        QImage ref(grid->viewport()->size(), QImage::Format_RGB32);
        ref.fill(back);
        QPainter p(&ref);
        p.setFont(grid->font());
        p.setPen(grid->palette().color(QPalette::Text));
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p.end();
        // The reference is cut to the image, as the view cuts the cell.
        return ref.copy(r.intersected(ref.rect()));
    };
    const auto shown = [&](int row) { return grid->CellRect(2, row).intersected(grid->viewport()->rect()); };
    QString fill;
    while (fm.horizontalAdvance(fill + u'#') <= 56)
        fill += u'#';
    // The shorter figure is drawn whole, as in a fully shown cell.
    EXPECT_EQ(img.copy(shown(2)), drawn(shorter, grid->CellRect(2, 2), grid->Color()));
    // The longer figure becomes the 56-pixel fill. Because text is left-aligned, the same
    // reference drawn in the whole cell matches the shown part.
    EXPECT_EQ(img.copy(shown(3)), drawn(fill, grid->CellRect(2, 3), grid->Color()));
    // Plain text is cut at the edge, not replaced.
    EXPECT_EQ(img.copy(shown(4)), drawn(name, grid->CellRect(2, 4), grid->Color()));
    // A heading in a fixed row is cut at the edge too.
    EXPECT_EQ(img.copy(shown(0)), drawn(date, grid->CellRect(2, 0), grid->FixedColor()));
}

TEST_F(GridTest, DefaultDrawingUsesFixedColourColourAndHighlight)
{
    grid->SetColor(QColor(0xFF, 0xFF, 0xF0));
    grid->SetFixedColor(QColor(0x30, 0x30, 0x30));
    grid->SetRowSelect(true);
    showFocused();
    ASSERT_TRUE(grid->SetRow(2));
    const QImage img = grab();
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(0, 2))), grid->FixedColor());
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(2, 0))), grid->FixedColor());
    // With row select, (2,2) in current row 2 takes the palette's highlight, while row 3 keeps the
    // grid's Color.
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(2, 2))), grid->palette().color(QPalette::Highlight));
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(2, 3))), grid->Color());
}

// --- failures -----------------------------------------------------------------------------

TEST_F(GridTest, FailingHandlerIsShownAndTheGridGoesOn)
{
    grid->SetRowCount(8);
    // Editing is on so that typing can open the inplace editor for the edit case.
    grid->SetEditing(true);
    showFocused();
    bool armed = false;
    // Throws only when armed, and disarms first. Later calls to the same handler, such as during
    // the recovery click, do not throw again.
    const auto fail = [&armed](const char* text) {
        if (armed) {
            armed = false;
            throw std::runtime_error(text);
        }
    };
    struct Case {
        const char* name;
        std::function<void()> install;
        std::function<void()> trigger;
    };
    // Each case installs one failing handler and triggers it. A right click fires only mouse down.
    // In the edit case, typing Q opens the editor on (2,5) and Return commits the text.
    const std::vector<Case> cases = {
        {"select", [&] { grid->OnSelectCell = [&](int, int, bool&) { fail("select"); }; },
            [&] { click(2, 5); }},
        {"mouse down",
            [&] {
                grid->OnMouseDown
                    = [&](Qt::MouseButton, Qt::KeyboardModifiers, const QPoint&) { fail("mouse down"); };
            },
            [&] { click(2, 5, Qt::RightButton); }},
        {"click", [&] { grid->OnClick = [&] { fail("click"); }; }, [&] { click(2, 5); }},
        {"double-click", [&] { grid->OnDblClick = [&] { fail("double-click"); }; },
            [&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre(2, 5)); }},
        {"edit", [&] { grid->OnSetEditText = [&](int, int, const QString&) { fail("edit"); }; },
            [&] {
                grid->SetCurrentCell(2, 5);
                QTest::keyClick(grid.get(), Qt::Key_Q);
                QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);
            }},
    };
    // Clears every handler, so a handler from an earlier case cannot fire in a later one.
    const auto reset = [&] {
        grid->OnSelectCell = nullptr;
        grid->OnMouseDown = nullptr;
        grid->OnClick = nullptr;
        grid->OnDblClick = nullptr;
        grid->OnSetEditText = nullptr;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        reset();
        grid->HideEditor();
        ASSERT_TRUE(grid->SetCurrentCell(1, 1));
        boxes.clear();
        boxFlags.clear();
        k.install();
        armed = true;
        k.trigger();
        grid->HideEditor();
        // Exactly one box, carrying the exception's text.
        ASSERT_EQ(boxes, (std::vector<std::string>{k.name}));
        // The icon bits of the box's flags mark it as an error.
        EXPECT_EQ(boxFlags[0] & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
        // The grid goes on: the next click selects as usual.
        click(3, 6);
        EXPECT_EQ(grid->Row(), 6);
        EXPECT_EQ(boxes.size(), 1u);
    }
    reset();
    // The cell keeps the "q" even though OnSetEditText threw.
    EXPECT_EQ(grid->Cells(2, 5), QStringLiteral("q")); // stored before its handler failed
}

TEST_F(GridTest, FailingDrawHandlerIsShownOnceAfterThePaint)
{
    showFocused();
    int drawn = 0;
    // Throws only for (2,2) and paints every other cell green.
    grid->OnDrawCell = [&](int col, int row, QPainter& canvas, const QRect& rect, TGridDrawState) {
        ++drawn;
        if (col == 2 && row == 2)
            throw std::runtime_error("draw");
        canvas.fillRect(rect, Qt::green);
    };
    grab();
    // All 25 cells are drawn, including those after the failing one.
    EXPECT_EQ(drawn, 25); // every cell, also those after the failing one
    EXPECT_TRUE(boxes.empty()); // no box from inside the paint
    // The box appears only once the posted events run.
    settle();
    EXPECT_EQ(boxes, (std::vector<std::string>{"draw"}));
    // The second paint throws again, yet after it settles no second box is shown.
    const QImage img = grab();
    settle();
    EXPECT_EQ(boxes.size(), 1u);
    // Cell (3,3), drawn after the failing cell, is still painted green.
    EXPECT_EQ(img.pixelColor(corner(grid->CellRect(3, 3))), QColor(Qt::green));
}

} // namespace
