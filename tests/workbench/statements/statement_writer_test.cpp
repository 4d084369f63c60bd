/*
 * Tests for the statement writer, run against a SQLite database in a fresh test program folder.
 * `WriterTest` lays out a grid for a kind, keeps one date column, fills cells and passes it to
 * `InsertStatementColumn`. The test then reads the result with `storedValue`, `rowCount`, the
 * folder's dump or `LoadStatement`. The tests cover how value texts map to integer, real or NULL
 * storage, and refusal with a message before any write. They also cover key storage, a
 * row-to-column round trip, skipped heading rows, trigger aborts, the caller's transaction,
 * `DeleteStatementRow` and the shape checks.
 */
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/db/sqlite_database.h"
#include "platform/text/errors.h"
#include "platform/text/text.h"
#include "platform/ui/string_grid.h"
#include "support/program_folder.h"
#include "support/text.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"
#include "workbench/statements/statement_writer.h"

using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::TStringGrid;
using vrn::test::ProgramFolder;
using namespace vrn::statements;

namespace {

using vrn::test::q;

// One stored value with its storage class, e.g. "integer:7", "real:1000.0", "null:".
std::string storedValue(
    TSQLiteDatabase& db, StatementKind kind, const std::string& date, std::string_view column)
{
    // Columns are quoted with `QuoteIdent` because the names are non-ASCII text. `typeof` reports
    // the SQLite storage class next to the value, and the date is bound as `?1`.
    const std::string c = QuoteIdent(column);
    vrn::platform::TSQLiteTable t = db.GetTable(
        "SELECT typeof(" + c + "), " + c + " FROM " + QuoteIdent(TableName(kind)) + " WHERE \"日期\" = ?1",
        {SqlValue(date)});
    // A count other than one is reported as `rows:N`, so a missing or duplicated row shows in the
    // failure text instead of reading a field that is not there.
    if (t.Count() != 1)
        return "rows:" + std::to_string(t.Count());
    return std::string(t.FieldAsString(0)) + ":" + std::string(t.FieldAsString(1));
}

int rowCount(TSQLiteDatabase& db, StatementKind kind)
{
    vrn::platform::TSQLiteTable t = db.GetTable("SELECT count(*) FROM " + QuoteIdent(TableName(kind)));
    // `count(*)` is read as text and parsed with `std::stoi`.
    return std::stoi(std::string(t.FieldAsString(0)));
}

// Members are initialised in declaration order, so `folder_` exists before `db_` opens the
// database at its path.
class WriterTest : public ::testing::Test {
protected:
    // A statement grid of the kind with one value column (column 2) dated `date`.
    TStringGrid& grid(StatementKind kind, const std::string& date = "20231231")
    {
        TStringGrid& g = grids_[static_cast<int>(kind)];
        LayoutStatementGrid(kind, g);
        // This leaves exactly one date column after the label and mark columns; its header cell in
        // row 0 holds the date.
        g.SetColCount(kFirstDateColumn + 1);
        g.SetCells(kFirstDateColumn, 0, q(date));
        return g;
    }
    void insert(StatementKind kind, const TStringGrid& g, const std::string& code = "600001",
        const std::string& name = "甲公司", const std::string& period = "年报",
        const std::string& group = "分组1")
    {
        // Every insert writes the single date column `kFirstDateColumn`, with default key texts
        // unless a test passes others.
        InsertStatementColumn(kind, db_, g, kFirstDateColumn, code, name, period, group);
    }

    ProgramFolder folder_;
    TSQLiteDatabase db_{folder_.DatabasePath()};
    // One grid slot for each `StatementKind`, indexed by the kind cast to int.
    TStringGrid grids_[3];
};

TEST_F(WriterTest, ValueTextsAndTheirStorageClasses)
{
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {
        {" 12.5 ", "real:12.5"},
        {"-3", "integer:-3"},
        {"1e3", "real:1000.0"},
        {"7", "integer:7"},
        {"+5", "integer:5"},
        {".5", "real:0.5"},
        {"5.", "real:5.0"},
        {"-2.5E-1", "real:-0.25"},
        {"\t42\r\n", "integer:42"},
        {"9223372036854775807", "integer:9223372036854775807"},
        {"9223372036854775808", "real:9223372036854776000.0"},
        {"-", "null:"},
        {"null", "null:"},
        {"NULL", "null:"},
        {" nUlL ", "null:"},
        {"   ", "null:"},
        {"", "null:"},
    };
    // Index 1 is the second income column, shown on grid row 2 because income rows map to `row -
    // 1`.
    const std::string column(ValueColumns(StatementKind::Income)[1]); // row 2, 营业收入
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own date (`"2023" + "1001"` gives `20231001`), so `storedValue` finds
        // exactly one row per case.
        const std::string date = "2023" + std::to_string(1000 + ++n);
        TStringGrid& g = grid(StatementKind::Income, date);
        // Expected results: surrounding whitespace is trimmed. A text that fits a signed 64-bit
        // integer is stored as integer, while one past its maximum becomes real. A lone "-",
        // "null" in any case, or a blank text is stored as NULL.
        g.SetCells(kFirstDateColumn, 2, q(c.text));
        insert(StatementKind::Income, g);
        EXPECT_EQ(storedValue(db_, StatementKind::Income, date, column), c.stored) << "text: " << c.text;
    }
}

TEST_F(WriterTest, ATextThatIsNoNumberFailsBeforeAnythingIsWritten)
{
    const char* refused[] = {"1,234", "12元", "1 234", "e5", "1e", "1e+", "--1", "0x10", "1.2.3", ".", "+",
        "１２", "nul", "- 1", "inf"};
    for (const char* text : refused) {
        TStringGrid& g = grid(StatementKind::BalanceSheet, "20230630");
        // A valid cell comes before the bad cell in row 117, so a row count of 0 shows that
        // nothing was written before the refusal.
        g.SetCells(kFirstDateColumn, 1, QStringLiteral("100")); // valid cells before the bad one
        g.SetCells(kFirstDateColumn, 117, q(text));
        try {
            insert(StatementKind::BalanceSheet, g);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const vrn::platform::EConvertError& e) {
            // The message quotes the row label, the trimmed date and the trimmed text.
            const std::string expected
                = std::string("“负债和所有者权益（或股东权益）总计”（20230630）的数值“")
                + vrn::platform::Trim(text) + "”不是有效的数字";
            EXPECT_EQ(e.what(), expected);
        }
        EXPECT_EQ(rowCount(db_, StatementKind::BalanceSheet), 0) << text;
    }
}

TEST_F(WriterTest, TheFirstBadCellInRowOrderIsNamedAndALongTextIsShortened)
{
    // The padded date shows up trimmed to 20231231 in the message.
    TStringGrid& g = grid(StatementKind::BalanceSheet, " 20231231 ");
    // Row 37 (固定资产) stands before row 36's column in the table; the grid's order counts.
    g.SetCells(kFirstDateColumn, 37, QStringLiteral("b"));
    // Row 36 is checked before row 37 even though its column stands later in the table, so its
    // label 投资性房地产 is named. The 100-character text is cut to 40 characters plus an ellipsis.
    g.SetCells(kFirstDateColumn, 36, QString(100, QLatin1Char('a')));
    try {
        insert(StatementKind::BalanceSheet, g);
        FAIL() << "accepted";
    } catch (const vrn::platform::EConvertError& e) {
        EXPECT_EQ(e.what(), "“投资性房地产”（20231231）的数值“" + std::string(40, 'a') + "…”不是有效的数字");
    }
}

TEST_F(WriterTest, AnEmptyColumnStoresItsKeysAndNullEverywhere)
{
    for (StatementKind kind : kAllKinds) {
        insert(kind, grid(kind, "20231231"));
        // `Dump` returns each row as strings, with NULL shown as `<NULL>`.
        const auto rows = folder_.Dump(kind);
        ASSERT_EQ(rows.size(), 1u);
        std::vector<std::string> expected = {"600001", "甲公司", "20231231", "年报", "分组1"};
        // After the five key texts, every value column is expected to be NULL.
        expected.resize(5 + ValueColumns(kind).size(), "<NULL>");
        EXPECT_EQ(rows[0], expected);
    }
}

TEST_F(WriterTest, KeyTextsAreStoredAsPassedAndTheDateTrimmed)
{
    TStringGrid& g = grid(StatementKind::Income, " \t20231231\r\n");
    // Quotes and commas in the code and name are kept as given. The period's spaces stay and the
    // empty group is stored as an empty string; only the date is trimmed.
    insert(StatementKind::Income, g, "6\"0'1", "甲,\"乙\"公司", " 年报 ", "");
    const auto rows = folder_.Dump(StatementKind::Income);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ((std::vector<std::string>(rows[0].begin(), rows[0].begin() + 5)),
        (std::vector<std::string>{"6\"0'1", "甲,\"乙\"公司", "20231231", " 年报 ", ""}));
}

// Every line-item row goes to the column of its own label and comes back to the same row,
// including the balance-sheet rows whose order differs from the table's.
TEST_F(WriterTest, EveryRowRoundTripsThroughItsOwnColumn)
{
    for (StatementKind kind : kAllKinds) {
        TStringGrid& g = grid(kind);
        for (int row : LineItemRows(kind))
            g.SetCells(kFirstDateColumn, row, QString::number(row * 10 + 1));
        insert(kind, g);

        TStringGrid loaded;
        LayoutStatementGrid(kind, loaded);
        QPushButton button;
        // Reads the stored row back into a freshly laid-out grid, so each value must return to the
        // row it came from.
        LoadStatement(
            kind, folder_.Path(), "600001", QStringLiteral("全部"), loaded, QStringLiteral("元"), button);
        ASSERT_EQ(loaded.ColCount(), kFirstDateColumn + 1);
        // Heading rows have no column, so they are expected to come back empty.
        for (int row = 1; row < GridRowCount(kind); ++row)
            EXPECT_EQ(loaded.Cells(kFirstDateColumn, row),
                IsHeadingRow(kind, row) ? QString() : QString::number(row * 10 + 1))
                << TableName(kind) << " row " << row;
    }
    const struct {
        int row;
        const char* column;
    } moved[] = {{36, "投资性房地产"}, {37, "固定资产"}, {77, "应付分保账款"}, {78, "持有待售负债"},
        {79, "预提费用"}, {80, "一年内的递延收益"}, {81, "应付短期债券"}};
    // Checks the moved balance-sheet rows in the table itself: row 36's value 361 must sit in
    // 投资性房地产, not in 固定资产.
    for (const auto& m : moved)
        EXPECT_EQ(storedValue(db_, StatementKind::BalanceSheet, "20231231", m.column),
            "integer:" + std::to_string(m.row * 10 + 1))
            << m.column;
}

TEST_F(WriterTest, CashflowHeadingRowsAreNeverRead)
{
    TStringGrid& g = grid(StatementKind::Cashflow);
    // The heading rows hold non-numeric text, yet the insert succeeds, so heading rows are skipped
    // rather than parsed.
    for (int row : {1, 28, 42})
        g.SetCells(kFirstDateColumn, row, QStringLiteral("不是数字"));
    g.SetCells(kFirstDateColumn, 2, QStringLiteral("5"));
    insert(StatementKind::Cashflow, g);
    const auto rows = folder_.Dump(StatementKind::Cashflow);
    ASSERT_EQ(rows.size(), 1u);
    // Index 5 is the first value column after the five keys; row 2 maps to it.
    EXPECT_EQ(rows[0][5], "5");
    for (size_t i = 6; i < rows[0].size(); ++i)
        EXPECT_EQ(rows[0][i], "<NULL>") << i;
}

TEST_F(WriterTest, ARefusedInsertWritesNothingAndLeavesTheConnectionUsable)
{
    // The trigger aborts only date 20230630, so the later insert with 20231231 passes on the same
    // connection. The exception message is the `RAISE` text.
    db_.ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON income WHEN NEW.\"日期\" = '20230630' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TStringGrid& g = grid(StatementKind::Income, "20230630");
    g.SetCells(kFirstDateColumn, 1, QStringLiteral("1"));
    try {
        insert(StatementKind::Income, g);
        FAIL() << "accepted";
    } catch (const vrn::platform::ESQLiteException& e) {
        EXPECT_EQ(std::string(e.what()), "refused");
    }
    EXPECT_EQ(rowCount(db_, StatementKind::Income), 0);
    insert(StatementKind::Income, grid(StatementKind::Income, "20231231"));
    EXPECT_EQ(rowCount(db_, StatementKind::Income), 1);
}

// The writer neither begins nor commits: the caller's transaction decides.
TEST_F(WriterTest, WritesInsideTheCallersTransaction)
{
    {
        // The transaction goes out of scope without a commit. The count of 0 afterwards shows that
        // the insert did not commit on its own.
        vrn::platform::TSQLiteTransaction transaction(db_);
        insert(StatementKind::Income, grid(StatementKind::Income));
        EXPECT_TRUE(db_.InTransaction());
    }
    EXPECT_EQ(rowCount(db_, StatementKind::Income), 0);
}

TEST_F(WriterTest, DeleteTakesOnlyTheRowOfThatCodeAndDate)
{
    // Rows are spread over two codes, two dates and two tables, so the delete must match both code
    // and date and touch only the cashflow table.
    folder_.InsertRow(StatementKind::Cashflow, "600001", "甲", "20231231", "年报", "");
    folder_.InsertRow(StatementKind::Cashflow, "600001", "甲", "20230630", "半年报", "");
    folder_.InsertRow(StatementKind::Cashflow, "600002", "乙", "20231231", "年报", "");
    folder_.InsertRow(StatementKind::Income, "600001", "甲", "20231231", "年报", "");
    DeleteStatementRow(StatementKind::Cashflow, db_, "600001", "20231231");
    const auto rows = folder_.Dump(StatementKind::Cashflow);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0] + "/" + rows[0][2], "600001/20230630");
    EXPECT_EQ(rows[1][0] + "/" + rows[1][2], "600002/20231231");
    EXPECT_EQ(rowCount(db_, StatementKind::Income), 1);
}

TEST_F(WriterTest, AColumnOutsideTheGridOrAGridOfAnotherShapeIsRefused)
{
    TStringGrid& g = grid(StatementKind::Income);
    // The label and mark columns are refused like -1 and one past the last column, each with
    // `std::out_of_range`.
    for (int column : {-1, kLabelColumn, kMarkColumn, kFirstDateColumn + 1})
        EXPECT_THROW(
            InsertStatementColumn(StatementKind::Income, db_, g, column, "1", "", "", ""), std::out_of_range)
            << column;
    // An income grid has fewer rows than a balance sheet needs.
    EXPECT_THROW(
        InsertStatementColumn(StatementKind::BalanceSheet, db_, g, kFirstDateColumn, "1", "", "", ""),
        std::invalid_argument);
    // Neither refused call may leave a row in either table.
    EXPECT_EQ(rowCount(db_, StatementKind::Income), 0);
    EXPECT_EQ(rowCount(db_, StatementKind::BalanceSheet), 0);
}

} // namespace
