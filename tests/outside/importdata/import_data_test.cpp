/*
 * Checks importing one downloaded statement file from either portal into the program folder's
 * database, where each date of the file replaces the stored row of that company and date. Dialogs
 * replaces the file chooser and the text prompt, MessageBoxRecorder captures the closing report,
 * and ProgramFolder supplies the database that IncomeRow, IncomeField and CountRows read back
 * afterwards. The tests cover unit scaling from 万元 to 元, report periods derived from dates,
 * questions asked only when the file name or database lacks the code or name, rollback on failure,
 * and the short notes listing unknown, repeated or empty items.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <filesystem>

#include "outside/importdata/import_data.h"
#include "platform/text/text.h"
#include "support/file_bytes.h"
#include "support/program_folder.h"
#include "support/samples.h"
#include "support/text.h"

using vrn::importdata::ImportStatementFile;
using vrn::importdata::Portal;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::statements::StatementKind;
using vrn::test::MessageBoxRecorder;
using vrn::test::ProgramFolder;

namespace {

using vrn::test::q;

// Replaces both dialogs: the file chooser returns `file` (nullopt: cancelled), the prompt
// answers from `answers` in order and notes every question.
class Dialogs {
public:
    // Each hook captures this, so a Dialogs must outlive every import that uses it; the destructor
    // removes both hooks before the object goes away.
    Dialogs()
    {
        vrn::importdata::SetFileChooserForTesting([this](const QString& caption, const QString&) {
            fileCaptions.push_back(caption);
            return file;
        });
        vrn::importdata::SetTextPromptForTesting(
            [this](const QString& caption, const QString&, const QString& initial) -> std::optional<QString> {
                questions.push_back(caption);
                initials.push_back(initial);
                // An exhausted answer queue returns nullopt, which the import treats as a
                // cancelled prompt.
                if (answers.empty())
                    return std::nullopt;
                auto a = answers.front();
                answers.pop_front();
                return a;
            });
    }
    ~Dialogs()
    {
        vrn::importdata::SetFileChooserForTesting({});
        vrn::importdata::SetTextPromptForTesting({});
    }
    std::optional<QString> file;
    std::deque<std::optional<QString>> answers;
    std::vector<QString> fileCaptions;
    std::vector<QString> questions;
    std::vector<QString> initials;
};

// Writes the bytes unchanged, so GBK content stays GBK, and returns the full path for the file
// chooser to hand back.
std::string WriteFile(const ProgramFolder& folder, const std::string& name, const std::string& bytes)
{
    const std::string path = folder.File(name);
    vrn::test::WriteAll(path, bytes);
    return path;
}

// 股票名称, 分组, 会计期, 营业收入 of one income row; empty when there is none.
std::vector<std::string> IncomeRow(
    const ProgramFolder& folder, const std::string& code, const std::string& date)
{
    // The query also selects 三、营业利润 as a fifth field, so each non-empty result has five strings.
    TSQLiteDatabase db(folder.DatabasePath());
    auto t = db.GetTable(
        "SELECT 股票名称, 分组, 会计期, 营业收入, 三、营业利润 FROM income WHERE 股票代码 = ?1 AND 日期 = ?2",
        {SqlValue{code}, SqlValue{date}});
    if (t.Count() == 0)
        return {};
    EXPECT_EQ(t.Count(), 1);
    return {std::string(t.FieldAsString(0)), std::string(t.FieldAsString(1)), std::string(t.FieldAsString(2)),
        std::string(t.FieldAsString(3)), std::string(t.FieldAsString(4))};
}

// Field `field` of IncomeRow; a missing row fails the test rather than indexing past the end.
std::string IncomeField(
    const ProgramFolder& folder, const std::string& code, const std::string& date, std::size_t field)
{
    const std::vector<std::string> row = IncomeRow(folder, code, date);
    // Indexing past the end happens both when no row exists and when field is 5 or more.
    if (field >= row.size()) {
        ADD_FAILURE() << "no income row of " << code << " at " << date;
        return "<no row>";
    }
    return row[field];
}

// Counts every row of the table, whichever company or date it belongs to.
int CountRows(const ProgramFolder& folder, const char* table)
{
    TSQLiteDatabase db(folder.DatabasePath());
    return db.GetTable(std::string("SELECT * FROM ") + table).Count();
}

// A NetEase income file in GBK with CRLF lines and a closing comma: values are in 万元, "--" stands
// for no value, and 房地产销售收入 is not an income line item.
const std::string kIncomeCsv = vrn::platform::Utf8ToGbk("报告日期,2021-03-31,2020-12-31,\r\n"
                                                        "营业收入(万元),6226410,41911168,\r\n"
                                                        "营业利润(万元),--,1.5,\r\n"
                                                        "房地产销售收入(万元),1,2,\r\n");

} // namespace

TEST(ImportDataTest, ReplacesTheFilesDatesAndLeavesEveryOtherRow)
{
    ProgramFolder folder;
    folder.InsertRow(StatementKind::Income, "000002", "万科A", "20210331", "一季报", "分组2",
        {{"营业收入", std::int64_t{1}}});
    folder.InsertRow(StatementKind::Income, "000002", "万科A", "20190331", "一季报", "分组2",
        {{"营业收入", std::int64_t{7}}});
    folder.InsertRow(StatementKind::Income, "600000", "浦发银行", "20210331", "一季报", "",
        {{"营业收入", std::int64_t{9}}});
    Dialogs dialogs;
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv", kIncomeCsv));
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());

    EXPECT_TRUE(dialogs.questions.empty()); // code from the name, name and group from the database
    // 6226410 万元 is stored as 62264100000 元; "--" leaves 三、营业利润 empty; 0331 gives 一季报, while the
    // existing name and group are kept.
    EXPECT_EQ(IncomeRow(folder, "000002", "20210331"),
        (std::vector<std::string>{"万科A", "分组2", "一季报", "62264100000", ""}));
    // 20201231 had no stored row and gets 年报 and 1.5 万元 = 15000; its name and group come from the
    // company's other stored rows.
    EXPECT_EQ(IncomeRow(folder, "000002", "20201231"),
        (std::vector<std::string>{"万科A", "分组2", "年报", "419111680000", "15000"}));
    EXPECT_EQ(IncomeField(folder, "000002", "20190331", 3), "7");
    EXPECT_EQ(IncomeField(folder, "600000", "20210331", 3), "9");
    // Four rows: the two dates from the file plus the untouched 20190331 row and the other
    // company's row.
    EXPECT_EQ(CountRows(folder, "income"), 4);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("请注意"));
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("共2个报告期")))
        << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(
        boxes.boxes[0].text.contains(QStringLiteral("有1个报表项目未能识别，没有导入：“房地产销售收入”。")))
        << boxes.boxes[0].text.toStdString();

    // Importing the same file again changes nothing.
    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());
    EXPECT_EQ(CountRows(folder, "income"), 4);
}

// Rows stored by other programs may carry blanks around their date; an import replaces them
// like any other row of the date instead of adding a second column for it.
TEST(ImportDataTest, ReplacesARowWhoseStoredDateHasBlanks)
{
    ProgramFolder folder;
    // Three stored rows share two dates once their blanks are trimmed, yet the import must end
    // with one row for each date.
    for (const char* date : {"20210331 ", "\t20201231", " 20201231\r\n"})
        folder.InsertRow(StatementKind::Income, "000002", "万科A", date, "一季报", "分组2",
            {{"营业收入", std::int64_t{1}}});
    folder.InsertRow(StatementKind::Income, "000002", "万科A", "20190331 ", "一季报", "分组2",
        {{"营业收入", std::int64_t{7}}});
    folder.InsertRow(StatementKind::Income, "600000", "浦发银行", "20210331 ", "一季报", "",
        {{"营业收入", std::int64_t{9}}});
    Dialogs dialogs;
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv", kIncomeCsv));
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONINFORMATION)
        << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(IncomeRow(folder, "000002", "20210331"),
        (std::vector<std::string>{"万科A", "分组2", "一季报", "62264100000", ""}));
    EXPECT_EQ(IncomeField(folder, "000002", "20201231", 3), "419111680000");
    // Dates the file does not touch keep their blanks, so the lookup uses the stored text.
    EXPECT_EQ(IncomeField(folder, "000002", "20190331 ", 3), "7");
    EXPECT_EQ(IncomeField(folder, "600000", "20210331 ", 3), "9");
    // The three blank-dated rows are replaced by two clean ones, and the two untouched rows
    // remain: four in all.
    EXPECT_EQ(CountRows(folder, "income"), 4);
}

TEST(ImportDataTest, ANewCompanyIsAskedForItsNameAndSinaForItsCode)
{
    ProgramFolder folder;
    Dialogs dialogs;
    dialogs.file = q(WriteFile(folder, "income_statement.xls",
        vrn::platform::Utf8ToGbk("报表日期\t20170630\t19700101\t\n单位\t元\t\t\n营业收入\t12.5\t0\t\n")));
    // The code answer has blanks around it and is stored trimmed as 300027.
    dialogs.answers = {QStringLiteral(" 300027 "), QStringLiteral("华谊兄弟")};
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::Sina, StatementKind::Income, folder.Path());

    EXPECT_EQ(
        dialogs.questions, (std::vector<QString>{QStringLiteral("股票代码"), QStringLiteral("股票名称")}));
    // A new company gets an empty group, and 0630 gives 半年报.
    EXPECT_EQ(IncomeRow(folder, "300027", "20170630"),
        (std::vector<std::string>{"华谊兄弟", "", "半年报", "12.5", ""}));
    EXPECT_EQ(CountRows(folder, "income"), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONINFORMATION);
}

TEST(ImportDataTest, AFailureHalfWayRollsTheWholeFileBack)
{
    ProgramFolder folder;
    folder.InsertRow(
        StatementKind::Income, "000002", "万科A", "20210331", "一季报", "", {{"营业收入", std::int64_t{1}}});
    folder.InsertRow(
        StatementKind::Income, "000002", "万科A", "20201231", "年报", "", {{"营业收入", std::int64_t{2}}});
    // The second date's insert fails after the first date has been replaced.
    folder.Exec("CREATE TRIGGER fail BEFORE INSERT ON income WHEN NEW.日期 = '20201231' "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    Dialogs dialogs;
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv", kIncomeCsv));
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());

    // Both stored values return, so the replacement of 20210331 was undone along with the failed
    // date.
    EXPECT_EQ(IncomeField(folder, "000002", "20210331", 3), "1");
    EXPECT_EQ(IncomeField(folder, "000002", "20201231", 3), "2");
    EXPECT_EQ(CountRows(folder, "income"), 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
    // The message passes on the database's own error text and says that nothing was written.
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("disk full")));
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("没有写入任何数据")));
}

TEST(ImportDataTest, CancelledDialogsWriteNothingAndSayNothing)
{
    ProgramFolder folder;
    Dialogs dialogs;
    MessageBoxRecorder boxes;
    // With no file chosen, only the chooser's caption is recorded: no prompt, no box.
    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path()); // no file chosen
    EXPECT_EQ(dialogs.fileCaptions, std::vector<QString>{QStringLiteral("选择从网易下载的利润表文件")});

    dialogs.file = q(WriteFile(folder, "000002_lrb.csv", kIncomeCsv));
    // The database has no row for 000002, so the name is asked and the empty answer queue cancels
    // it.
    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path()); // name prompt cancelled
    dialogs.file
        = q(WriteFile(folder, "profit.xls", vrn::platform::Utf8ToGbk("报表日期\t20170630\n营业收入\t1\n")));
    ImportStatementFile(Portal::Sina, StatementKind::Income, folder.Path()); // code prompt cancelled

    // Two questions: the NetEase name and the Sina code; after the code is cancelled, the Sina
    // name is never asked.
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(CountRows(folder, "income"), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(ImportDataTest, RefusesWrongFilesAndBadInputWithAnError)
{
    struct Case {
        Portal portal;
        StatementKind kind;
        const char* fileName;
        std::string bytes;
        std::vector<QString> answers;
        const char* inMessage;
    };
    // Each case must fail with exactly one error box and leave all three tables empty.
    const Case cases[] = {
        {Portal::NetEase, StatementKind::BalanceSheet, "000002_lrb.csv", kIncomeCsv, {}, "看来是利润表"},
        {Portal::NetEase, StatementKind::Income, "lrb.csv", kIncomeCsv, {QStringLiteral("00 02")},
            "股票代码"},
        {Portal::NetEase, StatementKind::Income, "000002_lrb.csv", kIncomeCsv, {QStringLiteral("  ")},
            "公司名称不能为空"},
        {Portal::NetEase, StatementKind::Cashflow, "xjllb000002.csv", kIncomeCsv, {},
            "没有一个现金流量表的报表项目"},
        {Portal::Sina, StatementKind::Income, "x.xls", kIncomeCsv, {}, "不是新浪的财务报表文件"},
        {Portal::NetEase, StatementKind::Income, "000002_lrb.csv",
            vrn::platform::Utf8ToGbk("报告日期,2021-03-31,\n营业收入(万元),1,\n营业成本(万元),1e305,\n"), {},
            "第3行“营业成本”在报告日期20210331的数值“1e305”太大"},
        {Portal::NetEase, StatementKind::Income, "000002_lrb.csv",
            vrn::platform::Utf8ToGbk("报告日期,2023-12-31,2022-12-31,2021-12-31,\n营业收入(万元),1,2,3,\n"
                                     "营业成本(万元),5,6,\n"),
            {QStringLiteral("万科A")}, "第3行只有2个数值"},
        // Two downloads put together, each with its header.
        {Portal::NetEase, StatementKind::Income, "000002_lrb.csv",
            vrn::platform::Utf8ToGbk("报告日期,2021-03-31,\n营业收入(万元),1,\n报告日期,2020-12-31,\n"
                                     "营业收入(万元),2,\n"),
            {QStringLiteral("万科A")}, "第3行又是一行“报告日期”，第1行已有一行：文件中有两个表头"},
        {Portal::Sina, StatementKind::Income, "income_statement.xls",
            vrn::platform::Utf8ToGbk("报表日期\t20211231\t19700101\t\n单位\t元\t\t\n营业收入\t1\t0\t\n"
                                     "报表日期\t20201231\t19700101\t\n单位\t元\t\t\n营业收入\t2\t0\t\n"),
            {QStringLiteral("300027"), QStringLiteral("华谊兄弟")},
            "第4行又是一行“报表日期”，第1行已有一行：文件中有两个表头"},
    };
    // Each case gets a fresh folder and fresh hooks, so one case's rows or answers cannot reach
    // the next.
    for (const Case& c : cases) {
        ProgramFolder folder;
        Dialogs dialogs;
        dialogs.file = q(WriteFile(folder, c.fileName, c.bytes));
        for (const QString& a : c.answers)
            dialogs.answers.push_back(a);
        MessageBoxRecorder boxes;
        ImportStatementFile(c.portal, c.kind, folder.Path());
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.fileName;
        EXPECT_EQ(boxes.boxes[0].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONERROR);
        EXPECT_TRUE(boxes.boxes[0].text.contains(q(c.inMessage))) << boxes.boxes[0].text.toStdString();
        for (const char* table : {"balancesheet", "income", "cashflow"})
            EXPECT_EQ(CountRows(folder, table), 0);
    }
    // A file that cannot be read.
    ProgramFolder folder;
    Dialogs dialogs;
    // The path names a file that was never written.
    dialogs.file = q(folder.File("missing_lrb.csv"));
    MessageBoxRecorder boxes;
    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("无法打开文件")));
}

// The portal has nothing for a date whose values are all "--": the stored row of that date
// stays, and the report says that the date was left out.
TEST(ImportDataTest, ADateWithoutAnyValueKeepsItsStoredRowAndIsReportedLeftOut)
{
    ProgramFolder folder;
    folder.InsertRow(StatementKind::Income, "000002", "万科A", "20201231", "年报", "分组2",
        {{"营业收入", std::int64_t{7}}, {"三、营业利润", std::int64_t{8}}});
    Dialogs dialogs;
    // Every value of 2020-12-31 is "--", so that date is skipped instead of overwriting the stored
    // 7 and 8 with empty fields.
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv",
        vrn::platform::Utf8ToGbk("报告日期,2021-03-31,2020-12-31,\r\n"
                                 "营业收入(万元),1,--,\r\n"
                                 "营业利润(万元),--,--,\r\n")));
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());

    EXPECT_EQ(IncomeRow(folder, "000002", "20201231"),
        (std::vector<std::string>{"万科A", "分组2", "年报", "7", "8"}));
    // 1 万元 becomes 10000, and the missing 营业利润 stays empty.
    EXPECT_EQ(IncomeField(folder, "000002", "20210331", 3), "10000");
    EXPECT_EQ(CountRows(folder, "income"), 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("共1个报告期")))
        << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains(
        QStringLiteral("有1个报告期在文件中没有任何数值，没有导入，已有的数据保持不变：20201231。")))
        << boxes.boxes[0].text.toStdString();
}

// The header of this file has no closing comma while its rows have one: the blank field after
// a row's last comma is the value of the last date, left empty.
TEST(ImportDataTest, AHeaderWithoutAClosingCommaReadsRowsThatHaveOne)
{
    ProgramFolder folder;
    Dialogs dialogs;
    // The header has three dates and no closing comma; "5,6," splits into 5, 6 and an empty third
    // value, while "1,2,3," gives three values and an empty field that is ignored.
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv",
        vrn::platform::Utf8ToGbk("报告日期,2023-12-31,2022-12-31,2021-12-31\n"
                                 "营业收入(万元),5,6,\n"
                                 "营业利润(万元),1,2,3,\n")));
    dialogs.answers = {QStringLiteral("万科A")};
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONINFORMATION)
        << boxes.boxes[0].text.toStdString();
    // 20231231 takes 5 and 1 万元, giving 50000 and 10000; 20211231 takes the empty field and 3,
    // giving no revenue and 30000.
    EXPECT_EQ(IncomeRow(folder, "000002", "20231231"),
        (std::vector<std::string>{"万科A", "", "年报", "50000", "10000"}));
    EXPECT_EQ(IncomeField(folder, "000002", "20221231", 3), "60000");
    EXPECT_EQ(IncomeRow(folder, "000002", "20211231"),
        (std::vector<std::string>{"万科A", "", "年报", "", "30000"}));
    EXPECT_EQ(CountRows(folder, "income"), 3);
}

// A line item that stands twice: its first line is imported, and the report says that the
// second was left out rather than calling the item unknown.
TEST(ImportDataTest, AnItemStandingTwiceIsReportedAsRepeatedNotUnknown)
{
    ProgramFolder folder;
    Dialogs dialogs;
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv",
        vrn::platform::Utf8ToGbk("报告日期,2021-03-31,\r\n"
                                 "营业收入(万元),5,\r\n"
                                 "房地产销售收入(万元),1,\r\n"
                                 "营业收入(万元),6,\r\n")));
    dialogs.answers = {QStringLiteral("万科A")};
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());

    // The first 营业收入 line, 5 万元, wins; the repeated 6 is dropped.
    EXPECT_EQ(IncomeField(folder, "000002", "20210331", 3), "50000");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
    EXPECT_EQ(boxes.boxes[0].text,
        QStringLiteral(
            "已导入万科A（000002）的利润表，共1个报告期。\n"
            "有1个报表项目未能识别，没有导入：“房地产销售收入”。\n"
            "有1行报表项目与前面的行重复，没有导入（每个项目只导入第一次出现的一行）：“营业收入”。"));

    using vrn::importdata::RepeatedLabelsNote;
    EXPECT_EQ(RepeatedLabelsNote({}), "");
    // The count covers all six labels, but only the first five are named, followed by 等.
    EXPECT_EQ(RepeatedLabelsNote({"一", "二", "三", "四", "五", "六"}),
        "\n有6行报表项目与前面的行重复，没有导入（每个项目只导入第一次出现的一行）：“一”、“二”、“三”、“四”、“"
        "五”等。");
}

// A value that a spreadsheet wrote with an exponent is stored as exactly as the same value
// written plainly: 8.143654e2 万元 is 8143654 元, not its neighbour 8143654.0000000019.
TEST(ImportDataTest, AValueWithAnExponentIsStoredAsItsExactYuan)
{
    ProgramFolder folder;
    Dialogs dialogs;
    // 8.143654e2 万元 is 814.3654 万元, which is 8143654 元; 3.64E-5 万元 is 0.364 元.
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv",
        vrn::platform::Utf8ToGbk("报告日期,2021-03-31,\r\n"
                                 "营业收入(万元),8.143654e2,\r\n"
                                 "营业利润(万元),3.64E-5,\r\n")));
    dialogs.answers = {QStringLiteral("万科A")};
    MessageBoxRecorder boxes;

    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONINFORMATION);
    // The stored doubles themselves: their texts would round them.
    TSQLiteDatabase db(folder.DatabasePath());
    sqlite3_stmt* stmt = nullptr;
    // The raw SQLite API reads the column types and the doubles directly, without a text
    // conversion that could hide a difference in the last bit.
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle(),
                  "SELECT typeof(营业收入), 营业收入, typeof(三、营业利润), 三、营业利润 FROM income", -1,
                  &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "real");
    EXPECT_EQ(sqlite3_column_double(stmt, 1), 8143654.0);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)), "real");
    EXPECT_EQ(sqlite3_column_double(stmt, 3), 0.364);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
}

TEST(ImportDataTest, NamesAFewLeftOutDates)
{
    using vrn::importdata::EmptyDatesNote;
    EXPECT_EQ(EmptyDatesNote({}), "");
    // Six dates are counted, the first five are named, and 等 stands for the rest.
    EXPECT_EQ(EmptyDatesNote({"20211231", "20210930", "20210630", "20210331", "20201231", "20200930"}),
        "\n有6个报告期在文件中没有任何数值，没有导入，已有的数据保持不变：20211231、20210930、20210630、"
        "20210331、20201231等。");
}

TEST(ImportDataTest, NamesAFewUnknownLabels)
{
    using vrn::importdata::UnknownLabelsNote;
    EXPECT_EQ(UnknownLabelsNote({}), "");
    EXPECT_EQ(UnknownLabelsNote({"甲", "乙"}), "\n有2个报表项目未能识别，没有导入：“甲”、“乙”。");
    // Two labels are all named with no 等; seven are cut to five.
    EXPECT_EQ(UnknownLabelsNote({"一", "二", "三", "四", "五", "六", "七"}),
        "\n有7个报表项目未能识别，没有导入：“一”、“二”、“三”、“四”、“五”等。");
}

TEST(ImportDataTest, MakesTheDatabaseFileWhenItIsMissing)
{
    // The folder is built with false; the import is expected to create what it needs to store
    // rows.
    ProgramFolder folder(false);
    Dialogs dialogs;
    dialogs.file = q(WriteFile(folder, "000002_lrb.csv", kIncomeCsv));
    dialogs.answers = {QStringLiteral("万科A")};
    MessageBoxRecorder boxes;
    // The workbench passes its folder with the trailing separator; without one works too.
    std::string path = folder.Path();
    path.pop_back();
    ImportStatementFile(Portal::NetEase, StatementKind::Income, path);
    // Two rows, one per date of kIncomeCsv.
    EXPECT_EQ(CountRows(folder, "income"), 2);
    EXPECT_EQ(CountRows(folder, "balancesheet"), 0);
}

TEST(ImportDataTest, ImportHowExplainsBothPortals)
{
    MessageBoxRecorder boxes;
    vrn::importdata::ShowImportHow();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("请注意"));
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
    for (const char* word : {"网易", "新浪", "资产负债表", "利润表", "现金流量表", "股票代码"})
        EXPECT_TRUE(boxes.boxes[0].text.contains(q(word))) << word;
}

TEST(ImportDataTest, ImportsTheRealSampleFiles)
{
    const std::filesystem::path samples(VRN_STATEMENT_SAMPLES);
    // Skips the test when the sample folder lacks either file, and reports that folder's path.
    VRN_SKIP_WITHOUT_SAMPLES(std::filesystem::exists(samples / "000002_lrb.csv")
            && std::filesystem::exists(samples / "balance_sheet.xls"),
        samples.string());
    ProgramFolder folder;
    Dialogs dialogs;
    MessageBoxRecorder boxes;
    dialogs.file = q((samples / "000002_lrb.csv").string());
    dialogs.answers = {QStringLiteral("万科A")};
    ImportStatementFile(Portal::NetEase, StatementKind::Income, folder.Path());
    // 62 dates from the NetEase income sample; 1231 gives 年报 and 0930 gives 三季报.
    EXPECT_EQ(CountRows(folder, "income"), 62);
    EXPECT_EQ(IncomeField(folder, "000002", "20201231", 2), "年报");
    EXPECT_EQ(IncomeField(folder, "000002", "20200930", 2), "三季报");

    dialogs.file = q((samples / "balance_sheet.xls").string());
    // The Sina file needs both the code and the name, since the database holds nothing for 300027
    // yet.
    dialogs.answers = {QStringLiteral("300027"), QStringLiteral("华谊兄弟")};
    ImportStatementFile(Portal::Sina, StatementKind::BalanceSheet, folder.Path());
    EXPECT_EQ(CountRows(folder, "balancesheet"), 38);
    // One report box per import, both informational.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    for (const auto& box : boxes.boxes)
        EXPECT_EQ(box.flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONINFORMATION)
            << box.text.toStdString();

    // The other three files, where this machine has them: every date of each is imported.
    VRN_SKIP_WITHOUT_SAMPLES(std::filesystem::exists(samples / "zcfzb002352.csv")
            && std::filesystem::exists(samples / "xjllb601668.csv")
            && std::filesystem::exists(samples / "income_statement.xls"),
        samples.string());
    const struct {
        Portal portal;
        StatementKind kind;
        const char* file;
        std::vector<QString> answers;
        const char* table;
        int rows;
    } others[] = {
        {Portal::NetEase, StatementKind::BalanceSheet, "zcfzb002352.csv", {QStringLiteral("顺丰控股")},
            "balancesheet", 38 + 13},
        {Portal::NetEase, StatementKind::Cashflow, "xjllb601668.csv", {QStringLiteral("中国建筑")},
            "cashflow", 14},
        {Portal::Sina, StatementKind::Income, "income_statement.xls", {QStringLiteral("300027")}, "income",
            62 + 40},
    };
    for (const auto& o : others) {
        // A fresh recorder for each file, so the size check sees only that file's report.
        MessageBoxRecorder box;
        dialogs.file = q((samples / o.file).string());
        dialogs.answers.assign(o.answers.begin(), o.answers.end());
        ImportStatementFile(o.portal, o.kind, folder.Path());
        EXPECT_EQ(CountRows(folder, o.table), o.rows) << o.file;
        ASSERT_EQ(box.boxes.size(), 1u) << o.file;
        EXPECT_EQ(box.boxes[0].flags & vrn::platform::MB_ICONMASK, vrn::platform::MB_ICONINFORMATION)
            << box.boxes[0].text.toStdString();
        // A real download must have at least one value for every date it lists.
        EXPECT_FALSE(box.boxes[0].text.contains(QStringLiteral("个报告期在文件中没有任何数值")))
            << box.boxes[0].text.toStdString();
    }
}
