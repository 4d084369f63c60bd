/*
 * Carries out the statement import commands. ImportStatementFile asks for a file through a chooser
 * seam and reads it, capped in size. It refuses a file whose name marks another statement kind,
 * then parses it. It then gets a stock code, from the file name or by prompt, and a name when the
 * company is new. It creates the database file when it is missing, writes the parsed rows, and
 * reports the count plus notes on skipped dates and labels in a message box. The two seams are
 * function-local statics: an empty function sends the call back to the Qt dialog.
 */
#include "outside/importdata/import_data.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

#include "platform/sys/program_folder.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/message_box.h"
#include "workbench/statements/statement_database.h"
#include "workbench/statements/statement_store.h"

namespace vrn::importdata {

using vrn::platform::Substitute;
using vrn::platform::TSQLiteDatabase;
using vrn::platform::Utf8ToQString;
using vrn::statements::StatementKind;
using vrn::statements::StatementTitle;

namespace {

FileChooser& fileChooser()
{
    static FileChooser f;
    return f;
}

TextPrompt& textPrompt()
{
    static TextPrompt p;
    return p;
}

std::optional<QString> ChooseFile(const QString& caption, const QString& filter)
{
    // An empty std::function tests false, so after SetFileChooserForTesting({}) the real dialog is
    // used again.
    if (const FileChooser& f = fileChooser())
        return f(caption, filter);
    const QString path = QFileDialog::getOpenFileName(nullptr, caption, QString(), filter);
    // The dialog gives an empty path when cancelled, so cancelling becomes nullopt.
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> Prompt(const QString& caption, const QString& label, const QString& initial)
{
    if (const TextPrompt& p = textPrompt())
        return p(caption, label, initial);
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, caption, label, QLineEdit::Normal, initial, &ok);
    // ok is false only when the dialog is cancelled; an accepted empty entry comes back as an
    // empty string, and the callers' checks deal with it.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

const QString kCaption = QStringLiteral("请注意");

// Statement files are a few dozen kilobytes; anything far larger is not one.
constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

std::string ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(Substitute("无法打开文件“%1”。", {path.toStdString()}));
    // The size is checked after opening and before readAll, so an oversized file is never loaded;
    // the cap is 33554432 bytes.
    if (file.size() > kMaxFileSize)
        throw ImportError(Substitute("文件“%1”太大，不是财务报表文件。", {path.toStdString()}));
    const QByteArray bytes = file.readAll();
    return bytes.toStdString();
}

bool IsValidCode(const std::string& code)
{
    // Only 1 to 12 ASCII letters or digits pass: "000002" does, "000 002" fails on the space, and
    // any non-ASCII byte fails.
    if (code.empty() || code.size() > 12)
        return false;
    for (const char c : code) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok)
            return false;
    }
    return true;
}

std::string FolderWithSeparator(std::string folder)
{
    // Every trailing '/' or '\\' is removed before one '/' is added, so "dir\\\\" becomes "dir/".
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder + "/";
}

std::string PortalName(Portal portal)
{
    // Any portal other than NetEase is named as Sina.
    return portal == Portal::NetEase ? "网易" : "新浪";
}

// The first few of a report's items, each written as `shown` writes it ("“%1”"), joined by
// "、", then "等" when there are more.
std::string FirstFew(const std::vector<std::string>& items, std::string_view shown)
{
    constexpr std::size_t kNamed = 5;
    std::string names;
    // With seven items a to g and "“%1”", the result is "“a”、“b”、“c”、“d”、“e”等".
    for (std::size_t i = 0; i < items.size() && i < kNamed; ++i)
        names += (i == 0 ? "" : "、") + Substitute(shown, {items[i]});
    if (items.size() > kNamed)
        names += "等";
    return names;
}

} // namespace

void SetFileChooserForTesting(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void SetTextPromptForTesting(TextPrompt prompt)
{
    textPrompt() = std::move(prompt);
}

std::optional<CompanyKeys> FindCompany(TSQLiteDatabase& db, const std::string& code)
{
    return vrn::statements::StatementStore(db).FindCompany(code);
}

int WriteStatementRows(
    TSQLiteDatabase& db, StatementKind kind, const CompanyKeys& keys, const ParsedStatement& statement)
{
    const std::size_t valueColumns = vrn::statements::ValueColumns(kind).size();
    std::vector<vrn::statements::ImportedRow> rows;
    rows.reserve(statement.rows.size());
    for (const StatementRow& row : statement.rows) {
        // Every row is checked before the store is called, so a row of the wrong width throws
        // before anything reaches the database.
        if (row.values.size() != valueColumns)
            throw ImportError("内部错误：报表项目的数目不对。");
        rows.push_back({row.date, row.values});
    }
    return vrn::statements::StatementStore(db).ReplaceImportedRows(kind, keys, rows);
}

std::string UnknownLabelsNote(const std::vector<std::string>& labels)
{
    if (labels.empty())
        return {};
    return Substitute("\n有%1个报表项目未能识别，没有导入：%2。",
        {std::to_string(labels.size()), FirstFew(labels, "“%1”")});
}

std::string RepeatedLabelsNote(const std::vector<std::string>& labels)
{
    if (labels.empty())
        return {};
    return Substitute("\n有%1行报表项目与前面的行重复，没有导入（每个项目只导入第一次出现的一行）：%2。",
        {std::to_string(labels.size()), FirstFew(labels, "“%1”")});
}

std::string EmptyDatesNote(const std::vector<std::string>& dates)
{
    if (dates.empty())
        return {};
    return Substitute("\n有%1个报告期在文件中没有任何数值，没有导入，已有的数据保持不变：%2。",
        {std::to_string(dates.size()), FirstFew(dates, "%1")});
}

void ImportStatementFile(Portal portal, StatementKind kind, const std::string& programFolder)
{
    const std::string title(StatementTitle(kind));
    try {
        const QString caption
            = Utf8ToQString(Substitute("选择从%1下载的%2文件", {PortalName(portal), title}));
        const QString filter = portal == Portal::NetEase
            ? QStringLiteral("网易财报文件 (*.csv);;所有文件 (*)")
            : QStringLiteral("新浪财报文件 (*.xls *.txt);;所有文件 (*)");
        const std::optional<QString> path = ChooseFile(caption, filter);
        // Cancelling ends the command silently, with no message box.
        if (!path || path->isEmpty())
            return;
        const std::string fileName = QFileInfo(*path).fileName().toStdString();
        // Only a name that plainly marks a different kind is refused; a name with no marker, or
        // with markers of two kinds, gives nullopt and is let through.
        if (const auto named = KindFromFileName(fileName); named && *named != kind)
            throw ImportError(Substitute(
                "文件“%1”看来是%2，不是%3，请选择正确的文件。", {fileName, StatementTitle(*named), title}));
        // The file is parsed before any prompt, so a malformed file fails before the user is asked
        // for a code or a name.
        const ParsedStatement statement = ParseStatementFile(portal, ReadFile(*path), kind);

        std::string code = StockCodeFromFileName(fileName);
        // Sina files always ask, proposing any code found in the name; NetEase files ask only when
        // the name holds no single six-digit run.
        if (portal == Portal::Sina || code.empty()) {
            const auto typed = Prompt(QStringLiteral("股票代码"),
                Utf8ToQString(Substitute("请输入文件“%1”所属公司的股票代码：", {fileName})),
                Utf8ToQString(code));
            if (!typed)
                return;
            // The typed code is trimmed, so surrounding blanks do not reach IsValidCode.
            code = typed->trimmed().toStdString();
        }
        if (!IsValidCode(code))
            throw ImportError(Substitute("股票代码“%1”无效：股票代码由数字或字母组成，不能为空。", {code}));

        const std::string databasePath = vrn::statements::DatabasePath(FolderWithSeparator(programFolder));
        if (!vrn::platform::FileExists(databasePath))
            vrn::statements::BuildDatabaseFile(databasePath, false);

        // A known company keeps its name and group; only a new one is asked for its name.
        std::optional<CompanyKeys> keys;
        {
            // This block closes the lookup's connection before the name prompt, so no database is
            // held open while the dialog waits; the write opens its own.
            TSQLiteDatabase db(databasePath);
            keys = FindCompany(db, code);
        }
        if (!keys) {
            const auto typed = Prompt(QStringLiteral("股票名称"),
                Utf8ToQString(Substitute("请输入股票代码%1的公司名称：", {code})), QString());
            if (!typed)
                return;
            const std::string name = typed->trimmed().toStdString();
            if (name.empty())
                throw ImportError("公司名称不能为空。");
            // A new company is stored with an empty group.
            keys = CompanyKeys{code, name, ""};
        }

        // written is the count of report dates that WriteStatementRows wrote; dates without values
        // are not counted but are listed by EmptyDatesNote.
        int written = 0;
        {
            TSQLiteDatabase db(databasePath);
            written = WriteStatementRows(db, kind, *keys, statement);
        }
        std::string text = Substitute(
            "已导入%1（%2）的%3，共%4个报告期。", {keys->name, code, title, std::to_string(written)});
        text += EmptyDatesNote(statement.emptyDates);
        text += UnknownLabelsNote(statement.unknownLabels);
        text += RepeatedLabelsNote(statement.repeatedLabels);
        vrn::platform::MessageBox(
            nullptr, Utf8ToQString(text), kCaption, vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
    } catch (const std::exception& e) {
        // Any std::exception lands here, including ImportError from reading, parsing and the code
        // and name checks; its text follows the fixed failure line.
        vrn::platform::MessageBox(nullptr,
            Utf8ToQString(Substitute("导入%1失败，没有写入任何数据：\n%2", {title, e.what()})), kCaption,
            vrn::platform::MB_OK | vrn::platform::MB_ICONERROR);
    }
}

QString ImportHowText()
{
    return QStringLiteral(
        "如何获取财报数据\n\n"
        "一、网易财经（money.163.com）\n"
        "1. 打开个股页面，进入“财务分析”，选择“资产负债表”、“利润表”或“现金流量表”；\n"
        "2. 点击“下载数据”，保存得到的 csv 文件，文件名中带有股票代码（例如 zcfzb000002.csv）；\n"
        "3. 在本软件的“财报数据导入”菜单中选择“导入从网易下载的……文件”，再选中该文件。\n\n"
        "二、新浪财经（finance.sina.com.cn）\n"
        "1. 打开个股页面，进入“财务数据”，选择“资产负债表”、“利润表”或“现金流量表”；\n"
        "2. 点击“下载全部历史数据到excel中”，保存得到的 xls 文件；\n"
        "3. 在“财报数据导入”菜单中选择“导入从新浪下载的……文件”，选中该文件后输入股票代码。\n\n"
        "第一次导入一家公司时需要输入公司名称。文件中每个报告期的数据会替换软件中同一公司、"
        "同一报告期已有的数据；文件中没有任何数值的报告期不导入，已有的数据保持不变。");
}

// The same fixed text as ImportHowText, shown with the information icon and the shared caption.
void ShowImportHow()
{
    vrn::platform::MessageBox(
        nullptr, ImportHowText(), kCaption, vrn::platform::MB_OK | vrn::platform::MB_ICONINFORMATION);
}

} // namespace vrn::importdata
