/*
 * Loads the built guide and import libraries with dlopen and calls their exported C functions as
 * the workbench calls them. Each library's dialogs are answered from inside its own modal loop.
 * AnswerWhenShown arms a handler for the next matching window. LibraryDialogs supplies file
 * choices and text answers and records captions, prompts and boxes. The import test then reads the
 * program folder's database to see which statement table was filled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <dlfcn.h>
#include <utility>

#include "platform/text/text.h"
#include "support/file_bytes.h"
#include "support/library_dialogs.h"
#include "support/program_folder.h"
#include "support/temp_dir.h"
#include "support/when_shown.h"

// The built libraries, loaded as the workbench loads them, with their own dialogs answered
// from inside their modal loops.
namespace {

// Loads each library with its symbols kept local. A failure is recorded with dlerror's text, and
// the null handle is returned for the caller to assert on.
void* Load(const char* path)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    return handle;
}

// Runs `answer` on the first visible top-level widget named `name` once it is shown.
void AnswerWhenShown(const QString& name, std::function<void(QWidget*)> answer)
{
    // Matching by inherits lets a class name such as QMessageBox catch any message box, whatever
    // its object name.
    vrn::test::WhenShown(
        [name](QWidget* w) { return w->objectName() == name || w->inherits(name.toLatin1().constData()); },
        std::move(answer));
}

} // namespace

TEST(OutsideExportsTest, ShowGuideReturnsTheChosenTemplateInGbk)
{
    void* lib = Load(VRN_GUIDE_LIBRARY);
    ASSERT_NE(lib, nullptr);
    using ShowGuide = const char* (*)(const char*);
    const auto showGuide = reinterpret_cast<ShowGuide>(dlsym(lib, "show_guide"));
    ASSERT_NE(showGuide, nullptr);
    // Row 2 is the third template in the list, and OK makes the call return its text.
    AnswerWhenShown(QStringLiteral("frm_guide"), [](QWidget* w) {
        w->findChild<QListWidget*>(QStringLiteral("list_templates"))->setCurrentRow(2);
        w->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok)->click();
    });
    // The returned bytes are GBK, so they are converted to UTF-8 before comparing.
    const char* text = showGuide("/tmp/");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(vrn::platform::GbkToUtf8(text),
        "经营活动产生的现金流量净额;投资活动产生的现金流量净额;筹资活动产生的现金流量净额;");

    // Closing the guide without OK makes the same export return an empty string.
    AnswerWhenShown(QStringLiteral("frm_guide"), [](QWidget* w) { w->close(); });
    EXPECT_STREQ(showGuide("/tmp/"), "");
}

TEST(OutsideExportsTest, ImportHowShowsItsExplanation)
{
    void* lib = Load(VRN_IMPORTDATA_LIBRARY);
    ASSERT_NE(lib, nullptr);
    using Import = void (*)(const char*);
    const auto importHow = reinterpret_cast<Import>(dlsym(lib, "import_how"));
    ASSERT_NE(importHow, nullptr);
    QString seen;
    // The box's text is captured before OK is clicked; the click ends the library's call.
    AnswerWhenShown(QStringLiteral("QMessageBox"), [&seen](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        seen = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    importHow("/tmp/");
    EXPECT_TRUE(seen.contains(QStringLiteral("网易"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("新浪")));
}

namespace {

int CountRows(const vrn::test::ProgramFolder& folder, std::string_view table)
{
    // Counts every row of the named table in the folder's database; the table name goes into the
    // SQL as it stands.
    vrn::platform::TSQLiteDatabase db(folder.DatabasePath());
    return db.GetTable("SELECT * FROM " + std::string(table)).Count();
}

} // namespace

// Each import export, called as the workbench calls it, fills its own statement table from a
// file of its own portal and leaves the other two tables empty.
TEST(OutsideExportsTest, EachImportFillsItsOwnTableFromItsPortalsFile)
{
    void* lib = Load(VRN_IMPORTDATA_LIBRARY);
    ASSERT_NE(lib, nullptr);
    const struct {
        const char* exportName;
        bool sina;
        const char* table;
        const char* fileName;
        const char* label;
        const char* column;
        const char* title;
    } cases[] = {
        {"import_balancesheet_163", false, "balancesheet", "zcfzb000002.csv", "货币资金(万元)", "货币资金",
            "资产负债表"},
        {"import_income_163", false, "income", "lrb000002.csv", "营业收入(万元)", "营业收入", "利润表"},
        {"import_cashflow_163", false, "cashflow", "xjllb000002.csv", "经营活动产生的现金流量净额(万元)",
            "经营活动产生的现金流量净额", "现金流量表"},
        {"import_balancesheet_sina", true, "balancesheet", "balance_sheet.xls", "货币资金", "货币资金",
            "资产负债表"},
        {"import_income_sina", true, "income", "income_statement.xls", "营业收入", "营业收入", "利润表"},
        {"import_cashflow_sina", true, "cashflow", "cash_flow.xls", "经营活动产生的现金流量净额",
            "经营活动产生的现金流量净额", "现金流量表"},
    };
    // The program folder as the workbench passes it: its bytes, whether UTF-8 or GBK. The file
    // chosen in the dialog lies elsewhere.
    for (const auto& c : cases)
        for (const std::string folderName : {"", vrn::test::kGbkFolderName}) {
            // Each of the six exports runs twice, with a plain folder and with a GBK-named one,
            // each time with a fresh folder and downloads directory.
            SCOPED_TRACE(std::string(c.exportName) + (folderName.empty() ? "" : " in a folder named in GBK"));
            using Import = void (*)(const char*);
            const auto importFile = reinterpret_cast<Import>(dlsym(lib, c.exportName));
            ASSERT_NE(importFile, nullptr);
            // The database starts with all three statement tables empty, so any row found
            // afterwards came from this import.
            vrn::test::ProgramFolder folder(true, folderName);
            vrn::test::TempDir downloads;
            // One value under one date, in each portal's own layout: 5 万元 from NetEase, 5 元 from Sina.
            const std::string text = c.sina
                ? "报表日期\t20231231\t19700101\t\n单位\t元\t\t\n" + std::string(c.label) + "\t5\t0\t\n"
                : "报告日期,2023-12-31,\n" + std::string(c.label) + ",5,\n";
            // The file is written in GBK, as the portals supply it. Sina's text is tab separated
            // and has a 单位 row; NetEase's is comma separated.
            vrn::test::WriteAll(downloads.File(c.fileName), vrn::platform::Utf8ToGbk(text));
            vrn::test::LibraryDialogs dialogs;
            dialogs.file = QString::fromStdString(downloads.File(c.fileName));
            // Sina's import asks for the code and then the name, NetEase's only for the name,
            // which the prompt count checks.
            if (c.sina)
                dialogs.answers.push_back(QStringLiteral("000002"));
            dialogs.answers.push_back(QStringLiteral("万科A"));

            importFile(folder.Path().c_str());

            const std::string portal = c.sina ? "新浪" : "网易";
            // Exactly one file dialog must appear, with a caption naming both the portal and the
            // statement.
            EXPECT_EQ(dialogs.fileCaptions,
                std::vector<std::string>{"选择从" + portal + "下载的" + std::string(c.title) + "文件"});
            EXPECT_EQ(dialogs.prompts.size(), c.sina ? 2u : 1u);
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.icons[0], QMessageBox::Information) << dialogs.boxes[0];
            EXPECT_NE(
                dialogs.boxes[0].find("已导入万科A（000002）的" + std::string(c.title)), std::string::npos)
                << dialogs.boxes[0];
            // Only the export's own table gets a row; the other two stay empty.
            for (const char* table : {"balancesheet", "income", "cashflow"})
                EXPECT_EQ(CountRows(folder, table), std::string_view(table) == c.table ? 1 : 0) << table;
            vrn::platform::TSQLiteDatabase db(folder.DatabasePath());
            auto row = db.GetTable("SELECT 股票名称, 日期, \"" + std::string(c.column) + "\" FROM " + c.table
                + " WHERE 股票代码 = '000002'");
            ASSERT_EQ(row.Count(), 1);
            EXPECT_EQ(std::string(row.FieldAsString(0)), "万科A");
            EXPECT_EQ(std::string(row.FieldAsString(1)), "20231231");
            // NetEase's 5 in 万元 is stored as 50000, while Sina's 5 in 元 is stored as 5.
            EXPECT_EQ(std::string(row.FieldAsString(2)), c.sina ? "5" : "50000");
        }
}
