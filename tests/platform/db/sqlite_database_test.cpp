/*
 * Tests of the SQLite wrapper. SetUp writes a file in the fixture's temporary directory holding
 * table t with three rows, and each test opens it through TSQLiteDatabase. Results come back as a
 * TSQLiteTable, which is walked with Count, Eof and Next and read by index or by column name,
 * always as text. Values are mostly passed as bound SqlValue parameters. Errors surface as
 * ESQLiteException, carrying SQLite's message and result code. Transactions are driven both by
 * explicit Begin, Commit and Rollback calls and through the TSQLiteTransaction and
 * TSQLiteScopedConnection guards. A second suite checks that stored doubles read back as plain
 * decimal text that saves to the same value.
 */
#include "platform/db/sqlite_database.h"
#include "platform/text/text.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using vrn::platform::ESQLiteException;
using vrn::platform::QuoteIdent;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::TSQLiteScopedConnection;
using vrn::platform::TSQLiteTable;
using vrn::platform::TSQLiteTransaction;
using vrn::test::TempDir;

namespace fs = std::filesystem;

// A new database file made with the raw API: the layer under test never creates one.
void CreateFile(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    // An ASSERT in a void helper returns only from the helper, so the calling test keeps running
    // and a failure shows up again at its first query.
    ASSERT_EQ(
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases the buffer; sqlite3_free on a null
    // pointer does nothing, so the call is fine when there was no error.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    // The connection is closed before the assertion, so a failing script does not leave the file
    // open.
    sqlite3_close_v2(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Each test gets its own fixture instance, so SetUp rebuilds the file and a test's writes never
// reach another test.
class SQLiteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.File("vrndb.db3");
        // Column v has no declared type and holds the integers 1, 2 and 3, which later tests use
        // in WHERE and ORDER BY.
        CreateFile(path_,
            "CREATE TABLE t (\"股票代码\" TEXT, \"名称\" TEXT, v);"
            "INSERT INTO t VALUES ('600001', '甲', 1), ('600002', '乙', 2), ('600003', '丙', 3);");
    }

    // The table gives only text, so count(*) is read back as digits and parsed with stoi.
    int CountRows(TSQLiteDatabase& db)
    {
        const TSQLiteTable table = db.GetTable("SELECT count(*) FROM t");
        return std::stoi(std::string(table.FieldAsString(0)));
    }

    TempDir dir_{"vrn_db_test"};
    std::string path_;
};

// Each value is bound, stored and read back as text; the storage class shows that
// integers stay integers and doubles stay doubles in a column without declared type.
TEST_F(SQLiteDatabaseTest, BoundValuesAreStoredWithTheirTypeAndReadBackAsText)
{
    // isNull is needed because NULL and the empty string both read back as "".
    struct Case {
        SqlValue value;
        const char* storedType;
        std::string text;
        bool isNull;
    };
    // 1e3 must read as "1000.0", not "1000", so its text still differs from integer 1000. The
    // int64 maximum must come back with all 19 digits.
    const Case cases[] = {
        {std::monostate{}, "null", "", true},
        {std::int64_t{7}, "integer", "7", false},
        {std::int64_t{-3}, "integer", "-3", false},
        {std::numeric_limits<std::int64_t>::max(), "integer", "9223372036854775807", false},
        {12.5, "real", "12.5", false},
        {1e3, "real", "1000.0", false},
        {std::string(), "text", "", false},
        {std::string("it's \"quoted\", with commas"), "text", "it's \"quoted\", with commas", false},
        {std::string("示例\"引号\"科技"), "text", "示例\"引号\"科技", false},
        {std::string("'); DROP TABLE t; --"), "text", "'); DROP TABLE t; --", false},
    };
    TSQLiteDatabase db(path_);
    // x has no declared type, so SQLite stores each bound value with its own storage class and
    // does not convert it.
    db.ExecSQL("CREATE TABLE vals (n INTEGER PRIMARY KEY, x)");
    // Row key n equals the case index, so ORDER BY n below yields the rows in case order.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        db.ExecSQL("INSERT INTO vals (n, x) VALUES (?1, ?2)", {static_cast<std::int64_t>(i), cases[i].value});

    TSQLiteTable table = db.GetTable("SELECT x, typeof(x) FROM vals ORDER BY n");
    ASSERT_EQ(table.Count(), static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        ASSERT_FALSE(table.Eof());
        SCOPED_TRACE(c.text);
        EXPECT_EQ(table.FieldAsString(1), c.storedType);
        EXPECT_EQ(table.FieldAsString(0), c.text);
        EXPECT_EQ(table.FieldIsNull(0), c.isNull);
        table.Next();
    }
    EXPECT_TRUE(table.Eof());
    // The DROP TABLE text was bound as a value, so t still has its three rows.
    EXPECT_EQ(CountRows(db), 3) << "the text that looks like SQL must not have run";
}

TEST_F(SQLiteDatabaseTest, BoundTextFindsChineseAndQuotedKeys)
{
    TSQLiteDatabase db(path_);
    const std::string name = "示例\"引号\"科技";
    // The code value holds both quote kinds, so a lookup built by splicing text would break on it.
    db.ExecSQL("INSERT INTO t VALUES (?1, ?2, NULL)", {std::string("6'0\"4"), name});
    const TSQLiteTable table = db.GetTable("SELECT \"股票代码\" FROM t WHERE \"名称\" = ?1", {name});
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.FieldByName("股票代码"), "6'0\"4");
    // Changes still reports the insert, because the SELECT in between changes no rows.
    EXPECT_EQ(db.Changes(), 1);
}

TEST_F(SQLiteDatabaseTest, FieldIndexFindsExactNamesAndReportsMissingOnes)
{
    TSQLiteDatabase db(path_);
    // The name at index 1 appears again at index 3, and the first name uses full-width brackets.
    const TSQLiteTable table
        = db.GetTable("SELECT v AS \"其他应收款（合计）\", \"名称\", \"股票代码\", v AS \"名称\" FROM t");
    EXPECT_EQ(table.ColCount(), 4);
    EXPECT_EQ(table.FieldIndex("其他应收款（合计）"), 0);
    EXPECT_EQ(table.FieldIndex("股票代码"), 2);
    EXPECT_EQ(table.FieldIndex("名称"), 1) << "a repeated name finds its first column";
    EXPECT_EQ(table.ColumnName(3), "名称");
    // Names are compared byte for byte, so the ASCII-bracket spelling and a prefix both miss.
    // FindField reports a miss as -1, while FieldIndex throws.
    EXPECT_EQ(table.FindField("其他应收款(合计)"), -1) << "ASCII brackets are another name";
    EXPECT_EQ(table.FindField("股票"), -1);
    EXPECT_EQ(table.FindField(""), -1);

    const TSQLiteTable other = db.GetTable("SELECT \"股票代码\" FROM t");
    try {
        (void)other.FieldIndex("名称");
        FAIL() << "no exception";
    } catch (const ESQLiteException& e) {
        EXPECT_STREQ(e.what(), "Field not found in dataset: 名称");
        EXPECT_EQ(e.Code(), SQLITE_ERROR);
    }
    // FieldByName goes through the same lookup, so a name missing from the result throws as well.
    EXPECT_THROW((void)other.FieldByName("v"), ESQLiteException);
}

TEST_F(SQLiteDatabaseTest, WalksSeveralRowsInOrder)
{
    TSQLiteDatabase db(path_);
    // Only v = 3 and v = 2 pass the filter, and DESC puts 600003 first.
    TSQLiteTable table = db.GetTable(
        "SELECT \"股票代码\", \"名称\" FROM t WHERE v >= ?1 ORDER BY v DESC", {std::int64_t{2}});
    EXPECT_EQ(table.Count(), 2);
    std::vector<std::string> seen;
    for (; !table.Eof(); table.Next())
        seen.push_back(
            std::string(table.FieldByName("股票代码")) + "/" + std::string(table.FieldAsString(1)));
    EXPECT_EQ(seen, (std::vector<std::string>{"600003/丙", "600002/乙"}));
    // After the walk, Row equals Count: it points one past the last row, where reading throws.
    EXPECT_EQ(table.Row(), 2);
    EXPECT_THROW((void)table.FieldAsString(0), ESQLiteException) << "no current row after the end";
}

TEST_F(SQLiteDatabaseTest, EmptyResultKnowsItsColumns)
{
    TSQLiteDatabase db(path_);
    const TSQLiteTable table
        = db.GetTable("SELECT * FROM t WHERE \"股票代码\" = ?1", {std::string("999999")});
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.ColCount(), 3);
    EXPECT_EQ(table.FieldIndex("v"), 2);
    // With no current row, reading a cell throws even though index 0 is a valid column.
    EXPECT_THROW((void)table.FieldAsString(0), ESQLiteException);
}

TEST_F(SQLiteDatabaseTest, FieldIndexOutOfRangeThrows)
{
    TSQLiteDatabase db(path_);
    const TSQLiteTable table = db.GetTable("SELECT v FROM t");
    // The result has one column, so index 1 and index -1 are both out of range.
    EXPECT_THROW((void)table.FieldAsString(1), ESQLiteException);
    EXPECT_THROW((void)table.FieldAsString(-1), ESQLiteException);
    EXPECT_THROW((void)table.FieldIsNull(1), ESQLiteException);
}

// A statement-sized result: every cell must land in its own place in the one buffer.
TEST_F(SQLiteDatabaseTest, WideResultKeepsEveryCell)
{
    // 222 columns by 40 rows, with a mix of NULLs, text and integers, fill one result buffer.
    constexpr int kCols = 222;
    constexpr int kRows = 40;
    TSQLiteDatabase db(path_);
    std::string create = "CREATE TABLE wide (";
    std::string insert = "INSERT INTO wide VALUES (";
    for (int c = 0; c < kCols; ++c) {
        // Column names are quoted because they are not plain identifiers. The placeholders run ?1
        // to ?222: c = 0 gives "?1" and c = 1 gives ", ?2".
        create += (c ? ", " : "") + QuoteIdent("列" + std::to_string(c));
        insert += (c ? ", ?" : "?") + std::to_string(c + 1);
    }
    db.ExecSQL(create + ")");
    insert += ")";
    // r = 2, c = 5 gives (7 % 7 == 0) and so NULL. r = 1, c = 5 gives one "x" followed by the rest
    // of the text. r = 1, c = 3 gives 1 * 1000 + 3 = 1003.
    const auto cell = [](int r, int c) -> SqlValue {
        if ((r + c) % 7 == 0)
            return std::monostate{};
        if (c % 5 == 0)
            return std::string(static_cast<std::size_t>(r % 3), 'x') + "值" + std::to_string(r);
        return static_cast<std::int64_t>(r) * 1000 + c;
    };
    // The 40 inserts run in one transaction, committed before reading.
    TSQLiteTransaction transaction(db);
    for (int r = 0; r < kRows; ++r) {
        std::vector<SqlValue> values;
        for (int c = 0; c < kCols; ++c)
            values.push_back(cell(r, c));
        db.ExecSQL(insert, values);
    }
    transaction.Commit();

    TSQLiteTable table = db.GetTable("SELECT * FROM wide ORDER BY rowid");
    ASSERT_EQ(table.Count(), kRows);
    ASSERT_EQ(table.ColCount(), kCols);
    // The row counter and the table cursor advance together, so row r of the result is compared
    // with cell(r, c).
    for (int r = 0; r < kRows; ++r, table.Next()) {
        for (int c = 0; c < kCols; ++c) {
            const SqlValue expected = cell(r, c);
            std::string text;
            // For a NULL cell, text stays empty, matching how FieldAsString reads NULL.
            if (const auto* n = std::get_if<std::int64_t>(&expected))
                text = std::to_string(*n);
            else if (const auto* s = std::get_if<std::string>(&expected))
                text = *s;
            ASSERT_EQ(table.FieldAsString(c), text) << "row " << r << " column " << c;
            ASSERT_EQ(table.FieldIsNull(c), std::holds_alternative<std::monostate>(expected));
        }
        // r stays below 40, so each looked-up name exists, and it must map to its own index.
        EXPECT_EQ(table.FieldIndex("列" + std::to_string(r)), r);
    }
}

TEST_F(SQLiteDatabaseTest, MovedTableStillFindsItsColumns)
{
    static_assert(std::is_move_constructible_v<TSQLiteTable>);
    TSQLiteDatabase db(path_);
    // Short names live inside the string objects, so a move must not leave lookups behind.
    TSQLiteTable source = db.GetTable("SELECT \"名称\" AS a, v AS b FROM t ORDER BY v");
    // The cursor is moved to row 1 (v = 2) first, so the move must carry the position as well as
    // the lookups.
    source.Next();
    TSQLiteTable moved(std::move(source));
    EXPECT_EQ(moved.Count(), 3);
    EXPECT_EQ(moved.Row(), 1);
    EXPECT_EQ(moved.FieldByName("b"), "2");
    EXPECT_EQ(moved.FieldByName("a"), "乙");
}

TEST_F(SQLiteDatabaseTest, OpeningAMissingFileFailsAndCreatesNothing)
{
    const std::string missing = dir_.File("missing.db3");
    try {
        // The file does not exist, so the constructor must throw. The message must name the path,
        // with code SQLITE_CANTOPEN.
        TSQLiteDatabase db(missing);
        FAIL() << "opened a missing file";
    } catch (const ESQLiteException& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        EXPECT_EQ(e.Code(), SQLITE_CANTOPEN);
    }
    // Opening must not create the file or a journal beside it.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(missing + "-journal"));
}

TEST_F(SQLiteDatabaseTest, OpeningADirectoryFails)
{
    const std::string folder = dir_.File("folder.db3");
    fs::create_directory(folder);
    EXPECT_THROW(TSQLiteDatabase db(folder), ESQLiteException);
}

TEST_F(SQLiteDatabaseTest, AFileThatIsNoDatabaseFailsAtTheFirstQuery)
{
    const std::string bogus = dir_.File("bogus.db3");
    // The text is longer than a database header but has no valid one.
    vrn::test::WriteAll(bogus,
        "this is not a database, but it is long enough to have a header of sorts....\n"
            + std::string(200, 'x'));
    try {
        // The open itself does not throw; the bad header is only found when the first query reads
        // the file.
        TSQLiteDatabase db(bogus);
        (void)db.GetTable("SELECT * FROM t");
        FAIL() << "no exception";
    } catch (const ESQLiteException& e) {
        EXPECT_STREQ(e.what(), "file is not a database");
        // Only the low byte is compared, so an extended code on top of SQLITE_NOTADB still passes.
        EXPECT_EQ(e.Code() & 0xff, SQLITE_NOTADB);
    }
}

TEST_F(SQLiteDatabaseTest, FailuresCarrySQLitesMessageAndCode)
{
    TSQLiteDatabase db(path_);
    struct Case {
        const char* sql;
        const char* message;
        int code;
    };
    // Each case fails at prepare time with SQLite's own text and the primary code SQLITE_ERROR.
    const Case cases[] = {
        {"SELEC 1", "near \"SELEC\": syntax error", SQLITE_ERROR},
        {"SELECT * FROM nowhere", "no such table: nowhere", SQLITE_ERROR},
        {"SELECT missing FROM t", "no such column: missing", SQLITE_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            (void)db.GetTable(c.sql);
            FAIL() << "no exception";
        } catch (const ESQLiteException& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.Code(), c.code);
        }
        // ExecSQL must fail on the same text, just as GetTable does.
        EXPECT_THROW(db.ExecSQL(c.sql), ESQLiteException);
    }
}

TEST_F(SQLiteDatabaseTest, ConstraintFailureInStepIsReported)
{
    TSQLiteDatabase db(path_);
    db.ExecSQL("CREATE TABLE u (k TEXT UNIQUE)");
    db.ExecSQL("INSERT INTO u VALUES (?1)", {std::string("a")});
    try {
        db.ExecSQL("INSERT INTO u VALUES (?1)", {std::string("a")});
        FAIL() << "no exception";
    } catch (const ESQLiteException& e) {
        EXPECT_STREQ(e.what(), "UNIQUE constraint failed: u.k");
        // The code is the extended SQLITE_CONSTRAINT_UNIQUE, not the primary SQLITE_CONSTRAINT.
        EXPECT_EQ(e.Code(), SQLITE_CONSTRAINT_UNIQUE) << "extended codes are on";
    }
}

TEST_F(SQLiteDatabaseTest, TextWithASecondStatementIsRefusedBeforeAnythingRuns)
{
    TSQLiteDatabase db(path_);
    // Two valid statements are refused as a whole. In the next line the first statement is valid
    // and the second is broken, yet nothing runs; the count of 3 below proves it.
    EXPECT_THROW(db.ExecSQL("DELETE FROM t; DELETE FROM t"), ESQLiteException);
    EXPECT_THROW(db.ExecSQL("DELETE FROM t WHERE v = 1; SELEC"), ESQLiteException);
    EXPECT_THROW((void)db.GetTable("SELECT 1; SELECT 2"), ESQLiteException);
    EXPECT_EQ(CountRows(db), 3);

    // A trailing semicolon, blanks or a comment are no second statement.
    EXPECT_NO_THROW(db.ExecSQL("DELETE FROM t WHERE v = 1;"));
    EXPECT_NO_THROW(db.ExecSQL("DELETE FROM t WHERE v = 2 ;  \n -- done"));
    EXPECT_NO_THROW((void)db.GetTable("SELECT 1 /* one */ ;"));
    EXPECT_EQ(CountRows(db), 1);
    // Text with no statement at all is refused.
    EXPECT_THROW(db.ExecSQL("   "), ESQLiteException);
    // The string_view spans all 18 bytes, so the text after the embedded NUL counts as a second
    // statement.
    EXPECT_THROW(db.ExecSQL(std::string_view("SELECT 1\0 SELECT 2", 18)), ESQLiteException);
}

TEST_F(SQLiteDatabaseTest, ParameterCountMustMatch)
{
    TSQLiteDatabase db(path_);
    // The number of values must equal the highest parameter number: none for ?1 is too few, two is
    // too many, and one for ?2 is too few.
    EXPECT_THROW(db.ExecSQL("DELETE FROM t WHERE v = ?1", {}), ESQLiteException);
    EXPECT_THROW(
        db.ExecSQL("DELETE FROM t WHERE v = ?1", {std::int64_t{1}, std::int64_t{2}}), ESQLiteException);
    EXPECT_THROW((void)db.GetTable("SELECT ?2", {std::int64_t{1}}), ESQLiteException);
    EXPECT_EQ(CountRows(db), 3);
    // ?2 binds the second value, so column 0 reads "b".
    const TSQLiteTable table = db.GetTable("SELECT ?2, ?1", {std::string("a"), std::string("b")});
    EXPECT_EQ(table.FieldAsString(0), "b");
}

TEST_F(SQLiteDatabaseTest, WriteFailsWithDatabaseIsLockedWhileAnotherConnectionHoldsTheLock)
{
    TSQLiteDatabase holder(path_);
    // The holder's open transaction has written, so it holds the write lock on the file.
    holder.BeginTransaction();
    holder.ExecSQL("UPDATE t SET v = 10 WHERE v = 1");

    TSQLiteDatabase db(path_);
    try {
        // The second connection's write fails at once with SQLITE_BUSY; the code is masked as in
        // the earlier test.
        db.ExecSQL("DELETE FROM t");
        FAIL() << "wrote past another connection's lock";
    } catch (const ESQLiteException& e) {
        EXPECT_STREQ(e.what(), "database is locked");
        EXPECT_EQ(e.Code() & 0xff, SQLITE_BUSY);
    }
    // The failed statement ran outside any transaction and left none open.
    EXPECT_FALSE(db.InTransaction());
    // Reading still works and sees the committed state.
    EXPECT_EQ(CountRows(db), 3);
    // Once the holder rolls back, the lock is released and the same delete succeeds.
    holder.Rollback();
    db.ExecSQL("DELETE FROM t WHERE v = 1");
    EXPECT_EQ(db.Changes(), 1);
}

TEST_F(SQLiteDatabaseTest, RollbackRestoresTheRows)
{
    TSQLiteDatabase db(path_);
    EXPECT_FALSE(db.InTransaction());
    db.BeginTransaction();
    EXPECT_TRUE(db.InTransaction());
    db.ExecSQL("DELETE FROM t WHERE \"股票代码\" = ?1", {std::string("600002")});
    // A replacement row with new values goes in inside the transaction, and the rollback must drop
    // it again.
    db.ExecSQL("INSERT INTO t VALUES (?1, ?2, ?3)", {std::string("600002"), std::string("新"), 9.5});
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    const TSQLiteTable table = db.GetTable("SELECT \"名称\", v FROM t WHERE \"股票代码\" = '600002'");
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.FieldAsString(0), "乙");
    // The restored v reads as "2", an integer again.
    EXPECT_EQ(table.FieldAsString(1), "2");

    // Rollback with no transaction does nothing, while Commit with no transaction throws.
    EXPECT_NO_THROW(db.Rollback()) << "no transaction: nothing to do";
    EXPECT_THROW(db.Commit(), ESQLiteException) << "no transaction to commit";
}

TEST_F(SQLiteDatabaseTest, TransactionGuardRollsBackUnlessCommitted)
{
    {
        TSQLiteDatabase db(path_);
        try {
            // The failing insert throws before Commit, and the guard's destructor rolls back the
            // delete while the stack unwinds.
            TSQLiteTransaction transaction(db);
            db.ExecSQL("DELETE FROM t");
            db.ExecSQL("INSERT INTO nowhere VALUES (1)"); // fails: the delete must go too
            transaction.Commit();
        } catch (const ESQLiteException&) {
        }
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(CountRows(db), 3);

        // This guard is committed, so its destruction at the end of the block leaves the delete in
        // place.
        TSQLiteTransaction transaction(db);
        db.ExecSQL("DELETE FROM t WHERE v = 3");
        transaction.Commit();
    }
    // A fresh connection shows the committed delete reached the file.
    TSQLiteDatabase other(path_);
    EXPECT_EQ(CountRows(other), 2) << "a committed change is in the file";
}

// The field holds the connection for the scope only, however the scope ends; the scope's
// transaction is rolled back before the connection closes.
TEST_F(SQLiteDatabaseTest, ScopedConnectionFillsTheFieldForTheScopeOnly)
{
    std::unique_ptr<TSQLiteDatabase> field;
    {
        const TSQLiteScopedConnection db(field, path_);
        ASSERT_NE(field, nullptr);
        // Dereferencing the guard yields the very object stored in the field.
        EXPECT_EQ(&*db, field.get());
        EXPECT_EQ(CountRows(*db), 3);
    }
    EXPECT_EQ(field, nullptr);

    try {
        // The transaction is declared after the connection guard, so it is destroyed first and
        // rolls back before the connection closes.
        const TSQLiteScopedConnection db(field, path_);
        TSQLiteTransaction transaction(*db);
        db->ExecSQL("DELETE FROM t");
        throw std::runtime_error("the operation fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(field, nullptr);
    TSQLiteDatabase other(path_);
    EXPECT_EQ(CountRows(other), 3) << "the delete was rolled back";

    // A connection left in the field is replaced; one that cannot be opened leaves none.
    field = std::make_unique<TSQLiteDatabase>(path_);
    EXPECT_THROW(TSQLiteScopedConnection(field, dir_.File("missing.db3")), ESQLiteException);
    EXPECT_EQ(field, nullptr);
}

TEST_F(SQLiteDatabaseTest, BeginInsideATransactionFails)
{
    TSQLiteDatabase db(path_);
    // A nested begin throws and leaves the outer transaction open, so the following Commit still
    // succeeds.
    db.BeginTransaction();
    EXPECT_THROW(db.BeginTransaction(), ESQLiteException);
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    EXPECT_FALSE(db.InTransaction());
}

TEST(QuoteIdentTest, QuotesAndDoublesInnerQuotes)
{
    // QuoteIdent wraps the name in double quotes and doubles each inner quote; an empty name
    // becomes "".
    EXPECT_EQ(QuoteIdent("balancesheet"), "\"balancesheet\"");
    EXPECT_EQ(QuoteIdent("其他应收款（合计）"), "\"其他应收款（合计）\"");
    EXPECT_EQ(QuoteIdent("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(QuoteIdent(""), "\"\"");
}

TEST_F(SQLiteDatabaseTest, QuotedIdentifiersWorkInStatements)
{
    TSQLiteDatabase db(path_);
    // The inner quote in the table name gets doubled. Identifiers cannot be bound, so they are
    // spliced into the text quoted.
    const std::string table = QuoteIdent("表\"1");
    const std::string column = QuoteIdent("减：库存股");
    db.ExecSQL("CREATE TABLE " + table + " (" + column + ")");
    db.ExecSQL("INSERT INTO " + table + " VALUES (?1)", {std::int64_t{42}});
    const TSQLiteTable result = db.GetTable("SELECT * FROM " + table);
    // The column name reads back without its quotes.
    EXPECT_EQ(result.ColumnName(0), "减：库存股");
    EXPECT_EQ(result.FieldByName("减：库存股"), "42");
}

} // namespace

namespace {

// Floating point values read back as plain decimal text, never in exponent form: the
// shortest digits that parse to the same double, with a point that keeps the text a floating
// point value, so that saving a loaded statement again stores exactly what was stored.
TEST(SqliteFloatText, PlainShortestTextThatSavesAsTheSameValue)
{
    // 0.1 + 0.2 needs 17 significant digits to read back as the same double. 123456789.123456789
    // keeps only the digits a double holds, rounded to "...79". 1e3 gets ".0", so the text still
    // parses as a floating-point value.
    const struct {
        double value;
        std::string text;
    } cases[] = {
        {100000.0, "100000.0"},
        {5000000000.0, "5000000000.0"},
        {1.2e8, "120000000.0"},
        {1000.0, "1000.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-3.0, "-3.0"},
        {12.5, "12.5"},
        {-0.4, "-0.4"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789.123456789, "123456789.12345679"},
        {-1234567.89, "-1234567.89"},
        {1e20, "100000000000000000000.0"},
        {1e23, "100000000000000000000000.0"},
        {1e-7, "0.0000001"},
        {-2.5e-10, "-0.00000000025"},
        {2.5e300, "25" + std::string(299, '0') + ".0"},
        {5e-324, "0." + std::string(323, '0') + "5"},
        {std::numeric_limits<double>::max(), "17976931348623157" + std::string(292, '0') + ".0"},
    };
    const TempDir dir;
    const std::string path = dir.File("f.db3");
    // An empty file is written first, because the database layer opens only existing files.
    vrn::test::WriteAll(path, "");
    vrn::platform::TSQLiteDatabase db(path);
    db.ExecSQL("CREATE TABLE t (n INTEGER PRIMARY KEY, v, saved)");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        db.ExecSQL("INSERT INTO t (n, v) VALUES (?1, ?2)",
            {static_cast<std::int64_t>(i), vrn::platform::SqlValue(cases[i].value)});

    auto table = db.GetTable("SELECT n, v FROM t ORDER BY n");
    for (const auto& c : cases) {
        ASSERT_FALSE(table.Eof());
        // The cell text is copied into a string before the row is read further and the table
        // advanced.
        const std::string text(table.FieldAsString(1));
        EXPECT_EQ(text, c.text) << c.value;
        // Saved as the writer saves a cell: parsed strictly, bound as what it reads as.
        const auto parsed = vrn::platform::ParseDecimal(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        ASSERT_TRUE(std::holds_alternative<double>(*parsed)) << text;
        // n is bound as the text read back. The INTEGER PRIMARY KEY column's affinity makes the
        // comparison numeric, so the update finds the row.
        db.ExecSQL("UPDATE t SET saved = ?1 WHERE n = ?2",
            {vrn::platform::SqlValue(std::get<double>(*parsed)),
                vrn::platform::SqlValue(std::string(table.FieldAsString(0)))});
        table.Next();
    }
    // "saved = v" reads "1" only when the re-saved double equals the original exactly.
    auto saved = db.GetTable("SELECT typeof(saved), saved = v, saved FROM t ORDER BY n");
    for (const auto& c : cases) {
        ASSERT_FALSE(saved.Eof());
        EXPECT_EQ(saved.FieldAsString(0), "real") << c.text;
        EXPECT_EQ(saved.FieldAsString(1), "1") << c.text;
        EXPECT_EQ(saved.FieldAsString(2), c.text);
        saved.Next();
    }
    // The sign of a negative zero is kept too.
    auto zero = db.GetTable("SELECT saved FROM t WHERE n = 5");
    EXPECT_EQ(zero.FieldAsString(0), "-0.0");
}

} // namespace
