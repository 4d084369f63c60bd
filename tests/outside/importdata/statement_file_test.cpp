/*
 * Tests the statement-file importer for the two portals. It covers label normalisation and how
 * labels map to value columns, splitting off unit suffixes, reading numbers with a decimal shift
 * for 万元, date checks, file-name parsing, and whole-file parsing of NetEase comma-separated and
 * Sina tab-separated files. The helpers in the anonymous namespace find a column's index by name
 * in ValueColumns and fetch that cell from a ParsedStatement row, so assertions name columns
 * rather than positions. Inputs written in the source pass through Gbk before parsing, and
 * failures are checked as an ImportError whose text contains a given Chinese phrase.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <random>

#include "outside/importdata/statement_file.h"
#include "platform/text/text.h"
#include "support/file_bytes.h"
#include "support/samples.h"

using vrn::importdata::ColumnOfLabel;
using vrn::importdata::ImportError;
using vrn::importdata::ParsedStatement;
using vrn::importdata::ParseNetEaseCsv;
using vrn::importdata::ParseSinaXls;
using vrn::platform::SqlValue;
using vrn::statements::StatementKind;
using vrn::statements::ValueColumns;

namespace {

// Searches ValueColumns(kind) for an exact name. An unknown name records a non-fatal failure and
// returns 0, so the calling test is marked failed but still reads a real column instead of
// indexing out of range.
int Column(StatementKind kind, std::string_view name)
{
    const auto columns = ValueColumns(kind);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name)
            return static_cast<int>(i);
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// The tests assume each row's values are ordered like ValueColumns(kind). at() turns a bad row or
// column index into a thrown std::out_of_range rather than a read past the end.
const SqlValue& Value(const ParsedStatement& s, std::size_t row, StatementKind kind, std::string_view column)
{
    return s.rows.at(row).values.at(Column(kind, column));
}

// A NULL cell is the monostate alternative of SqlValue. The parser leaves it for "--", for blanks
// and for columns the file never fills.
bool IsNull(const SqlValue& v)
{
    return std::holds_alternative<std::monostate>(v);
}

// Converts the UTF-8 literals of this source into GBK bytes, so the parser sees what a GBK
// download would hold.
std::string Gbk(std::string_view utf8)
{
    return vrn::platform::Utf8ToGbk(utf8);
}

// Reads a sample file below the directory given by VRN_STATEMENT_SAMPLES. Callers treat an empty
// result as a missing sample and skip.
std::string Sample(const std::string& name)
{
    return vrn::test::ReadAll((std::filesystem::path(VRN_STATEMENT_SAMPLES) / name).string());
}

} // namespace

TEST(LabelMapTest, MapsPortalNamesToColumns)
{
    struct Case {
        StatementKind kind;
        const char* portalLabel;
        const char* column; // nullptr: not recognised
    };
    // Each case shows whether a portal label, after normalisation, lands on the named column of
    // its statement, or on none.
    const Case cases[] = {
        // exact names, after half-width brackets and colons are made full-width
        {StatementKind::BalanceSheet, "货币资金", "货币资金"},
        {StatementKind::BalanceSheet, "实收资本(或股本)", "实收资本（或股本）"},
        {StatementKind::BalanceSheet, "减:库存股", "减：库存股"},
        {StatementKind::BalanceSheet, " 所有者权益(或股东权益)合计 ", "所有者权益（或股东权益）合计"},
        // the same line under another name
        {StatementKind::BalanceSheet, "预收账款", "预收款项"},
        {StatementKind::BalanceSheet, "资产总计", "资产合计"},
        {StatementKind::Income, "税金及附加", "营业税金及附加"},
        {StatementKind::Cashflow, "收到再保险业务现金净额", "收到再保业务现金净额"},
        {StatementKind::Cashflow, "收回投资收到的现金", "收回投资所收到的现金"},
        // an exact column is never redirected
        {StatementKind::BalanceSheet, "固定资产净额", "固定资产净额"},
        {StatementKind::BalanceSheet, "固定资产", "固定资产"},
        // numbering and leads
        {StatementKind::Income, "营业利润", "三、营业利润"},
        {StatementKind::Income, "净利润", "五、净利润"},
        {StatementKind::Income, "营业外收入", "加：营业外收入"},
        {StatementKind::Income, "加:营业外收入", "加：营业外收入"},
        {StatementKind::Income, "其中:对联营企业和合营企业的投资收益",
            "其中：对联营企业和合营企业的投资收益"},
        {StatementKind::Income, "对联营企业和合营企业的投资收益", "其中：对联营企业和合营企业的投资收益"},
        {StatementKind::Cashflow, "汇率变动对现金及现金等价物的影响", "四、汇率变动对现金及现金等价物的影响"},
        {StatementKind::Cashflow, "期末现金及现金等价物余额", "六、期末现金及现金等价物余额"},
        // 利息收入 is a column itself and also the bare name of 其中：利息收入
        {StatementKind::Income, "利息收入", "利息收入"},
        {StatementKind::Income, "其中:利息收入", "其中：利息收入"},
        // not in the tables, or in another statement only
        {StatementKind::BalanceSheet, "固定资产净值", nullptr},
        {StatementKind::BalanceSheet, "应收出口退税", nullptr},
        {StatementKind::Cashflow, "净利润", nullptr},
        {StatementKind::Cashflow, "现金及现金等价物的净增加额", nullptr},
        {StatementKind::Income, "货币资金", nullptr},
        {StatementKind::Income, "", nullptr},
    };
    // NormaliseLabel trims blanks and turns half-width brackets and colons into full-width ones,
    // as the cases show. SplitUnit then drops any unit suffix, and only the bare label is looked
    // up.
    for (const Case& c : cases) {
        const auto unit = vrn::importdata::SplitUnit(vrn::importdata::NormaliseLabel(c.portalLabel));
        // ColumnOfLabel gives an index into ValueColumns(kind), or -1 when the label names no
        // column of that statement.
        const int column = ColumnOfLabel(c.kind, unit.label);
        if (!c.column) {
            EXPECT_EQ(column, -1) << c.portalLabel;
            continue;
        }
        // Stops before ValueColumns is indexed with -1 if a label expected to map was not
        // recognised.
        ASSERT_GE(column, 0) << c.portalLabel;
        EXPECT_EQ(ValueColumns(c.kind)[column], c.column) << c.portalLabel;
    }
}

TEST(LabelMapTest, SplitsUnitSuffixes)
{
    struct Case {
        const char* label;
        const char* bare;
        int shift;
    };
    // The shift is the power of ten that the unit multiplies by: 万元 gives 4, while 元/股 and a
    // missing unit give 0. A missing closing bracket still counts as a unit. A bracket that holds
    // no unit, like 或股本, stays in the label, made full-width.
    const Case cases[] = {
        {"营业收入(万元)", "营业收入", 4},
        {"向中央银行借款净增加额(万元", "向中央银行借款净增加额", 4},
        {"营业收入（万元）", "营业收入", 4},
        {"基本每股收益(元/股)", "基本每股收益", 0},
        {"基本每股收益", "基本每股收益", 0},
        {"实收资本(或股本)", "实收资本（或股本）", 0},
    };
    for (const Case& c : cases) {
        const auto unit = vrn::importdata::SplitUnit(vrn::importdata::NormaliseLabel(c.label));
        EXPECT_EQ(unit.label, c.bare) << c.label;
        EXPECT_EQ(unit.shift, c.shift) << c.label;
    }
}

TEST(ValueTest, MovesThePointOnTheText)
{
    struct Case {
        const char* text;
        int shift;
        SqlValue expected;
    };
    // ParseValue moves the point shift places to the right on the digits themselves, so "1.23" at
    // shift 4 is exactly the integer 12300. A result with a fraction, like 0.00005·10^4 = 0.5, is
    // a double. "--" and blank text give an engaged optional holding NULL, and "1e3" at shift 4 is
    // expected as the double 1e7, not an integer.
    const Case cases[] = {
        {"6226410", 4, std::int64_t{62264100000}},
        {"-1041", 4, std::int64_t{-10410000}},
        {"1.23", 4, std::int64_t{12300}},
        {"0.00005", 4, 0.5},
        {"12345.678912", 4, 123456789.12},
        {"0", 4, std::int64_t{0}},
        {"3946276083.68", 0, 3946276083.68},
        {"0.300000", 0, 0.3},
        {" 42 ", 0, std::int64_t{42}},
        {"--", 4, SqlValue{}},
        {" --", 4, SqlValue{}},
        {"", 0, SqlValue{}},
        {"1e3", 4, 1e7},
    };
    // Good text must give a value, even if that value is NULL.
    for (const Case& c : cases) {
        const auto v = vrn::importdata::ParseValue(c.text, c.shift);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.expected) << c.text;
    }
    // Each of these fails, so ParseValue returns nullopt: thousands separators, a doubled point,
    // an inner blank, the words inf and nan, an exponent without digits, and a dash pair before
    // digits.
    for (const char* bad : {"abc", "1,234", "12..3", "1 2", "inf", "nan", "1e", "--1"})
        EXPECT_FALSE(vrn::importdata::ParseValue(bad, 4).has_value()) << bad;
}

// Many random values, written plainly or with an exponent as a spreadsheet re-saves them,
// in 元 and in 万元, in files of both portals: each is read as the double nearest its exact
// value in 元 (or as that value exactly, as an integer). The expected double comes from the
// value's own digits and its power of ten, read by strtod, which rounds once.
TEST(ValueTest, EveryValueIsTheNumberNearestItsExactYuan)
{
    // A fixed seed makes every run draw the same values, so a failure repeats.
    std::mt19937_64 random(20240930);
    // Returns an int in [0, n).
    const auto below = [&](std::uint64_t n) { return static_cast<int>(random() % n); };
    const StatementKind kind = StatementKind::Income;
    std::vector<std::string> labels;
    // Only columns whose own name maps back to themselves after normalisation become labels. This
    // way every written line lands on a known column, and no two labels fill the same one.
    for (const std::string_view name : ValueColumns(kind))
        if (ColumnOfLabel(kind, vrn::importdata::NormaliseLabel(name)) == Column(kind, name))
            labels.emplace_back(name);
    // Makes sure the filter above leaves enough columns for the test to mean something.
    ASSERT_GT(labels.size(), 30u);
    constexpr int kDates = 40;

    // Keeps the exact value beside its text, so the expected result comes from the digits and
    // scale, not from parsing the text again.
    struct Written {
        std::string text;
        std::string digits; // the value is ±digits · 10^-scale
        int scale = 0;
        bool negative = false;
    };
    const auto write = [&] {
        Written w;
        // From 1 to 17 digits with a non-zero first digit, 0 to 8 decimal places (scale), and a
        // negative sign about one time in three.
        const int length = 1 + below(17);
        w.digits = std::to_string(1 + below(9));
        while (static_cast<int>(w.digits.size()) < length)
            w.digits += static_cast<char>('0' + below(10));
        w.scale = below(9);
        w.negative = below(3) == 0;
        // The digits with the point `places` from their end, zeros led where it needs them.
        const auto withPoint = [&](int places) {
            std::string d = w.digits;
            if (places <= 0)
                return d + std::string(static_cast<std::size_t>(-places), '0');
            if (places >= static_cast<int>(d.size()))
                d.insert(0, static_cast<std::size_t>(places - static_cast<int>(d.size()) + 1), '0');
            d.insert(d.size() - static_cast<std::size_t>(places), ".");
            return d;
        };
        std::string number;
        // Half the values are written plainly, with exactly scale decimal places.
        if (below(2) == 0) {
            number = withPoint(w.scale);
        } else {
            // The point anywhere in the digits, or beyond them; the exponent makes up for it.
            const int places = below(static_cast<int>(w.digits.size()) + 4) - 1;
            const int exponent = places - w.scale;
            const char* signs[] = {"", "+", "-"};
            // A negative exponent always carries "-". A non-negative one carries no sign or "+" at
            // random, after an "e" or an "E".
            number = withPoint(places) + (below(2) == 0 ? "e" : "E") + (exponent < 0 ? "-" : signs[below(2)])
                + std::to_string(std::abs(exponent));
        }
        // A positive value gets an explicit "+" about one time in eight.
        w.text = (w.negative ? "-" : (below(8) == 0 ? "+" : "")) + number;
        return w;
    };

    const struct {
        vrn::importdata::Portal portal;
        bool tenThousands;
    } files[] = {{vrn::importdata::Portal::NetEase, false}, {vrn::importdata::Portal::NetEase, true},
        {vrn::importdata::Portal::Sina, false}, {vrn::importdata::Portal::Sina, true}};
    // Four files, one per portal in 元 and one per portal in 万元, all filled from the same kind of
    // random values.
    for (const auto& f : files) {
        const bool netEase = f.portal == vrn::importdata::Portal::NetEase;
        SCOPED_TRACE(std::string(netEase ? "NetEase" : "Sina") + (f.tenThousands ? " 万元" : " 元"));
        const std::string separator = netEase ? "," : "\t";
        // The header label differs by portal, and each header ends with a trailing separator after
        // its last date.
        std::string file = netEase ? "报告日期" : "报表日期";
        for (int d = 0; d < kDates; ++d)
            file += separator + std::to_string(1980 + d) + "1231";
        file += separator + "\n";
        // Sina gives the unit in a row of its own, one entry per date, while NetEase gives it on
        // each label instead.
        if (!netEase) {
            file += "单位";
            for (int d = 0; d < kDates; ++d)
                file += f.tenThousands ? "\t万元" : "\t元";
            file += "\n";
        }
        std::vector<std::vector<Written>> values(labels.size());
        for (std::size_t l = 0; l < labels.size(); ++l) {
            file += labels[l];
            if (netEase)
                file += f.tenThousands ? "(万元)" : "(元)";
            for (int d = 0; d < kDates; ++d) {
                values[l].push_back(write());
                file += separator + values[l].back().text;
            }
            file += separator + "\n";
        }

        // The whole file goes through GBK and the portal-selecting entry point, as a user's
        // download would.
        const ParsedStatement s = vrn::importdata::ParseStatementFile(f.portal, Gbk(file), kind);
        ASSERT_EQ(s.rows.size(), static_cast<std::size_t>(kDates));
        // 万元 moves every value four places, and 元 leaves it as written.
        const int shift = f.tenThousands ? 4 : 0;
        for (std::size_t l = 0; l < labels.size(); ++l) {
            for (int d = 0; d < kDates; ++d) {
                const Written& w = values[l][static_cast<std::size_t>(d)];
                const SqlValue& v = Value(s, static_cast<std::size_t>(d), kind, labels[l]);
                // The exact value in 元 as decimal text. For example, digits "15", scale 1 and
                // shift 4 give "15e3", which is 15000.
                const std::string exact
                    = (w.negative ? "-" : "") + w.digits + "e" + std::to_string(shift - w.scale);
                // An integer is allowed only for a whole number of 元. While the power is negative,
                // trailing zeros are dropped. If the power is still negative after that, the value
                // had a fraction, and the assertion fails. For example, digits "1500" at scale 2
                // and shift 0 lose two zeros and give 15.
                if (const auto* n = std::get_if<std::int64_t>(&v)) {
                    // Only a whole number of 元 is an integer, and then exactly.
                    std::string whole = w.digits;
                    int power = shift - w.scale;
                    for (; power < 0 && !whole.empty() && whole.back() == '0'; ++power)
                        whole.pop_back();
                    ASSERT_GE(power, 0) << w.text;
                    whole += std::string(static_cast<std::size_t>(power), '0');
                    // A zero is expected without its sign, because negative zero is stored as 0.
                    EXPECT_EQ(std::to_string(*n), (w.negative && whole != "0" ? "-" : "") + whole) << w.text;
                } else {
                    ASSERT_TRUE(std::holds_alternative<double>(v)) << w.text;
                    // strtod rounds the exact decimal to the nearest double once. Equality is
                    // exact here, so a result rounded twice, such as parsing the text and then
                    // multiplying by 10^4, could differ in the last bit.
                    const double expected = std::strtod(exact.c_str(), nullptr);
                    EXPECT_EQ(std::get<double>(v), expected)
                        << w.text << " read as " << std::setprecision(17) << std::get<double>(v);
                }
            }
        }
    }
}

TEST(ValueTest, NegativeZeroIsStoredAsZero)
{
    // "-1e-400" underflows to zero. Each text must give either the integer 0 or +0.0 at both
    // shifts.
    for (const char* text : {"-0.0", "-0", "-0e3", "-0.00000", "-1e-400"}) {
        for (const int shift : {0, 4}) {
            const auto v = vrn::importdata::ParseValue(text, shift);
            ASSERT_TRUE(v.has_value()) << text;
            if (const double* d = std::get_if<double>(&*v)) {
                EXPECT_EQ(*d, 0.0) << text;
                // -0.0 compares equal to 0.0, so only signbit tells the two apart.
                EXPECT_FALSE(std::signbit(*d)) << text << " at shift " << shift;
            } else {
                EXPECT_EQ(*v, SqlValue{std::int64_t{0}}) << text;
            }
        }
    }
}

// Numbers beyond a double in 元 read as infinite, so that the file can be refused.
TEST(ValueTest, TooLargeNumbersAreInfinite)
{
    // A 401-digit number, about 9e400, far beyond the largest double.
    const std::string manyDigits = "9" + std::string(400, '0');
    const struct {
        std::string text;
        int shift;
        double expected;
    } cases[] = {
        {"1e305", 4, HUGE_VAL},
        {"-1e305", 4, -HUGE_VAL},
        {"1e400", 0, HUGE_VAL},
        {manyDigits, 0, HUGE_VAL},
        {manyDigits.substr(0, 306) + ".5", 4, HUGE_VAL},
    };
    // An overflow still gives a value: the signed infinity, which the file readers refuse with the
    // "太大" message checked further below.
    for (const auto& c : cases) {
        const auto v = vrn::importdata::ParseValue(c.text, c.shift);
        ASSERT_TRUE(v.has_value()) << c.text;
        ASSERT_TRUE(std::holds_alternative<double>(*v)) << c.text;
        EXPECT_EQ(std::get<double>(*v), c.expected) << c.text;
    }
}

TEST(ValueTest, ChecksDates)
{
    // Dates may be written with dashes, with slashes or as eight digits, and always come out as
    // eight digits.
    EXPECT_EQ(vrn::importdata::NormaliseDate("2021-03-31"), "20210331");
    EXPECT_EQ(vrn::importdata::NormaliseDate("20171231"), "20171231");
    EXPECT_EQ(vrn::importdata::NormaliseDate("2020/02/29"), "20200229");
    // Leap years: every fourth, but not the hundredth unless it is the four-hundredth.
    EXPECT_EQ(vrn::importdata::NormaliseDate("2000-02-29"), "20000229");
    EXPECT_EQ(vrn::importdata::NormaliseDate("20000229"), "20000229");
    // Refused: day 29 of February in non-leap years, month 13, one-digit fields, non-digits, empty
    // text, mixed separators and day 30 of February.
    for (const char* bad : {"2021-02-29", "20211301", "2021-3-31", "报告", "", "2021-03-3x", "2021-03/31",
             "2100-02-29", "21000229", "1900/02/29", "2000-02-30"})
        EXPECT_FALSE(vrn::importdata::NormaliseDate(bad).has_value()) << bad;
}

// The header dates of both portals are calendar dates, leap days included.
TEST(ValueTest, HeaderDatesKnowTheLeapDaysOfCenturies)
{
    // The same leap-day rule is checked through whole files, so both portals' header readers are
    // covered. The Sina 19700101 column is a placeholder, and only one row is expected.
    const struct {
        vrn::importdata::Portal portal;
        const char* file;
        const char* date; // the report date read, or nullptr: refused
    } cases[] = {
        {vrn::importdata::Portal::NetEase, "报告日期,2000-02-29,\n营业收入(万元),1,\n", "20000229"},
        {vrn::importdata::Portal::NetEase, "报告日期,2100-02-29,\n营业收入(万元),1,\n", nullptr},
        {vrn::importdata::Portal::NetEase, "报告日期,1900-02-29,\n营业收入(万元),1,\n", nullptr},
        {vrn::importdata::Portal::Sina, "报表日期\t20000229\t19700101\t\n营业收入\t1\t0\t\n", "20000229"},
        {vrn::importdata::Portal::Sina, "报表日期\t21000229\t19700101\t\n营业收入\t1\t0\t\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.date) {
            const ParsedStatement s
                = vrn::importdata::ParseStatementFile(c.portal, Gbk(c.file), StatementKind::Income);
            ASSERT_EQ(s.rows.size(), 1u);
            EXPECT_EQ(s.rows[0].date, c.date);
            continue;
        }
        // A header date that does not exist makes the whole file fail with the 无法识别 message.
        try {
            vrn::importdata::ParseStatementFile(c.portal, Gbk(c.file), StatementKind::Income);
            ADD_FAILURE() << "a day that the year does not have was accepted";
        } catch (const ImportError& e) {
            EXPECT_NE(std::string(e.what()).find("无法识别"), std::string::npos) << e.what();
        }
    }
}

TEST(FileNameTest, FindsCodeAndKind)
{
    using vrn::importdata::KindFromFileName;
    using vrn::importdata::StockCodeFromFileName;
    // The code is a run of exactly six digits in the file name itself. Two runs, or a longer run,
    // give an empty code.
    EXPECT_EQ(StockCodeFromFileName("000002_lrb.csv"), "000002");
    EXPECT_EQ(StockCodeFromFileName("/tmp/x/zcfzb002352.csv"), "002352");
    EXPECT_EQ(StockCodeFromFileName("xjllb601668.csv"), "601668");
    EXPECT_EQ(StockCodeFromFileName("balance_sheet.xls"), "");
    EXPECT_EQ(StockCodeFromFileName("000002_lrb_601668.csv"), ""); // two codes: ask
    EXPECT_EQ(StockCodeFromFileName("lrb0000021.csv"), "");
    EXPECT_EQ(StockCodeFromFileName("/data/123456/lrb.csv"), ""); // the folder does not count
    // The kind comes from the lrb, zcfzb or xjllb prefixes, without regard to case, or from
    // English words in the name. Other names give nullopt.
    EXPECT_EQ(KindFromFileName("000002_lrb.csv"), StatementKind::Income);
    EXPECT_EQ(KindFromFileName("ZCFZB002352.CSV"), StatementKind::BalanceSheet);
    EXPECT_EQ(KindFromFileName("xjllb601668.csv"), StatementKind::Cashflow);
    EXPECT_EQ(KindFromFileName("balance_sheet.xls"), StatementKind::BalanceSheet);
    EXPECT_EQ(KindFromFileName("income_statement.xls"), StatementKind::Income);
    EXPECT_EQ(KindFromFileName("report.xls"), std::nullopt);
}

// The NetEase features: GBK, "(万元)" labels, "--", a label without its closing bracket, a
// label without unit, trailing commas, a closing blank line, an unknown label.
TEST(NetEaseTest, ReadsGbkFileWithTenThousands)
{
    // Lines end in CRLF. Labels carry (万元), and one, 投资收益, lacks its closing bracket. 基本每股收益 has
    // no unit, and the last line holds only blanks.
    const std::string file = Gbk("报告日期,2021-03-31,2020-12-31,\r\n"
                                 "营业总收入(万元),6226410,41911168,\r\n"
                                 "营业收入(万元),6226410,41911168,\r\n"
                                 "利息收入(万元),--,--,\r\n"
                                 "房地产销售收入(万元),1,2,\r\n"
                                 "营业利润(万元),1.5,-20,\r\n"
                                 "投资收益(万元,53598,--,\r\n"
                                 "基本每股收益,0.11,3.62,\r\n"
                                 "  \r\n");
    const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::Income);
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].date, "20210331");
    EXPECT_EQ(s.rows[1].date, "20201231");
    // 6226410 万元 at shift 4 gives the integer 62264100000 元, and 1.5 gives 15000.
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "一、营业总收入"), SqlValue{std::int64_t{62264100000}});
    EXPECT_EQ(Value(s, 1, StatementKind::Income, "营业收入"), SqlValue{std::int64_t{419111680000}});
    EXPECT_TRUE(IsNull(Value(s, 0, StatementKind::Income, "利息收入")));
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "三、营业利润"), SqlValue{std::int64_t{15000}});
    EXPECT_EQ(Value(s, 1, StatementKind::Income, "三、营业利润"), SqlValue{std::int64_t{-200000}});
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "投资收益"), SqlValue{std::int64_t{535980000}});
    EXPECT_TRUE(IsNull(Value(s, 1, StatementKind::Income, "投资收益")));
    // A label without a unit keeps its value as written, so 0.11 stays a double.
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "基本每股收益"), SqlValue{0.11});
    // A column that no line of the file names stays NULL.
    EXPECT_TRUE(IsNull(Value(s, 0, StatementKind::Income, "管理费用")));
    // Six labels map to columns, 利息收入 among them although it holds only "--". 房地产销售收入 maps to none
    // and is reported as unknown.
    EXPECT_EQ(s.recognisedLabels, 6);
    ASSERT_EQ(s.unknownLabels.size(), 1u);
    EXPECT_EQ(s.unknownLabels[0], "房地产销售收入");
}

// The uploader's variant: UTF-8 with a byte-order mark, lines led by a blank and ended by ", ".
TEST(NetEaseTest, ReadsUtf8WithBomAndBlanks)
{
    // The byte-order mark and the leading blank must not hide the 报告日期 header.
    const std::string file = "\xEF\xBB\xBF 报告日期,2018-12-31,2017-12-31, \n"
                             " 经营活动产生的现金流量净额(万元),100,200, \n"
                             " 加:期初现金及现金等价物余额(万元),--,7, \n"
                             " 现金及现金等价物净增加额(万元),3,4, \n"
                             " 现金及现金等价物的净增加额(万元),3,4, \n";
    const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::Cashflow);
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[1].date, "20171231");
    EXPECT_EQ(
        Value(s, 0, StatementKind::Cashflow, "经营活动产生的现金流量净额"), SqlValue{std::int64_t{1000000}});
    EXPECT_EQ(
        Value(s, 1, StatementKind::Cashflow, "加：期初现金及现金等价物余额"), SqlValue{std::int64_t{70000}});
    // Only the spelling without 的 names the cash-flow column. The 的 spelling fills nothing and is
    // the single unknown label.
    EXPECT_EQ(
        Value(s, 1, StatementKind::Cashflow, "五、现金及现金等价物净增加额"), SqlValue{std::int64_t{40000}});
    EXPECT_EQ(s.unknownLabels.size(), 1u);
}

TEST(NetEaseTest, LeavesOutDatesWithoutValuesAndKeepsTheFirstOfTwoLabels)
{
    // The second date holds only "--", " - ", or a 0 on a line whose label is unknown. It becomes
    // no row and is listed in emptyDates.
    const std::string file = Gbk("报告日期,2021-03-31,2020-12-31,\n"
                                 "预收账款(万元),1,--,\n"
                                 "预收款项(万元),2,--,\n"
                                 "应收出口退税(万元),--,--,\n"
                                 "货币资金(万元),--, - ,\n"
                                 "货币资金(万元),--,--,\n"
                                 "固定资产净值(万元),--,0,\n");
    const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::BalanceSheet);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.emptyDates, std::vector<std::string>{"20201231"});
    // 预收账款 comes first and maps to 预收款项, so its 1 万元 is kept, and the later 预收款项 line's 2 is not
    // used.
    EXPECT_EQ(Value(s, 0, StatementKind::BalanceSheet, "预收款项"), SqlValue{std::int64_t{10000}});
    // Only labels with a value are worth a word; a second 货币资金 without any is not. The
    // second name of 预收款项 gave nothing: it is told apart from a label that names no column.
    EXPECT_EQ(s.unknownLabels, std::vector<std::string>{"固定资产净值"});
    EXPECT_EQ(s.repeatedLabels, std::vector<std::string>{"预收款项"});
}

// Two downloads put together: the second header line would set the rows below it under the
// first one's dates. The file is refused, naming both lines.
TEST(StatementFileTest, ASecondHeaderLineRefusesTheFile)
{
    const struct {
        vrn::importdata::Portal portal;
        const char* file;
        const char* inMessage;
    } cases[] = {
        {vrn::importdata::Portal::NetEase,
            "报告日期,2021-03-31,2020-12-31,\n营业收入(万元),1,2,\n报告日期,2019-12-31,\n营业收入(万元),3,\n",
            "第3行又是一行“报告日期”，第1行已有一行"},
        {vrn::importdata::Portal::NetEase,
            " 报告日期,2021-03-31, \n 营业收入(万元),1, \n\n 报告日期 ,2021-03-31, \n",
            "第4行又是一行“报告日期”，第1行已有一行"},
        {vrn::importdata::Portal::Sina,
            "报表日期\t20171231\t19700101\t\n单位\t元\t\t\n流动资产\n货币资金\t1\t0\t\n"
            "报表日期\t20161231\t19700101\t\n单位\t万元\t\t\n货币资金\t2\t0\t\n",
            "第5行又是一行“报表日期”，第1行已有一行"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            vrn::importdata::ParseStatementFile(c.portal, Gbk(c.file), StatementKind::Income);
            ADD_FAILURE() << "a file with two headers was read";
        } catch (const ImportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("两个表头"), std::string::npos) << e.what();
        }
    }
}

// "加：利息收入" is neither column, and without its lead it names both 利息收入 and
// 其中：利息收入: its values go into neither and it is reported as unknown.
TEST(NetEaseTest, ALabelThatNamesTwoColumnsIsUnknown)
{
    // With its lead kept, the label maps to no column directly.
    ASSERT_EQ(ColumnOfLabel(StatementKind::Income, "加：利息收入"), -1);
    const std::string file = Gbk("报告日期,2021-03-31,\n"
                                 "营业收入(万元),1,\n"
                                 "加:利息收入(万元),2,\n");
    const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::Income);
    ASSERT_EQ(s.rows.size(), 1u);
    // Only 营业收入 counts as recognised, and the ambiguous line fills neither candidate column.
    EXPECT_EQ(s.recognisedLabels, 1);
    EXPECT_EQ(s.unknownLabels, std::vector<std::string>{"加：利息收入"});
    EXPECT_TRUE(IsNull(Value(s, 0, StatementKind::Income, "利息收入")));
    EXPECT_TRUE(IsNull(Value(s, 0, StatementKind::Income, "其中：利息收入")));
}

TEST(NetEaseTest, RejectsBadFilesWithAClearText)
{
    struct Case {
        const char* file;
        const char* inMessage;
    };
    // Each bad file is refused with its own message: no header, a non-number, an impossible date,
    // a date given twice, too many values, no label of this statement, an empty file, and bytes
    // that hold no header.
    const Case cases[] = {
        {"营业收入(万元),1,2,\n", "没有报告日期"},
        {"报告日期,2021-03-31,\n营业收入(万元),abc,\n", "不是数字"},
        {"报告日期,2021-02-30,\n营业收入(万元),1,\n", "无法识别"},
        {"报告日期,2021-03-31,2021-03-31,\n营业收入(万元),1,2,\n", "两次"},
        {"报告日期,2021-03-31,\n营业收入(万元),1,2,\n", "数值比报告日期多"},
        {"报告日期,2021-03-31,\n货币资金(万元),1,\n", "没有一个利润表的报表项目"},
        {"", "没有报告日期"},
        {"\x81\x30\xff\xfe", "没有报告日期"},
        {"报告日期,2021-03-31,2020-12-31,\n营业收入(万元),1e305,1,\n", "第2行“营业收入”在报告日期20210331"},
        {"报告日期,2021-03-31,2020-12-31,\n营业收入(万元),1,-1e305,\n", "报告日期20201231的数值“-1e305”太大"},
        {"报告日期,2021-03-31,2020-12-31,\n营业收入(万元),1,2,\n营业成本(万元),1\n", "第3行只有1个数值"},
        {"报告日期,2021-03-31,2020-12-31\n未知项目,1\n", "第2行只有1个数值"},
        // Every NetEase line ends with a comma: the blank field after it is no value, in a
        // row as in the header.
        {"报告日期,2023-12-31,2022-12-31,2021-12-31,\n营业收入(万元),1,2,3,\n营业成本(万元),5,6,\n",
            "第3行只有2个数值"},
        {"报告日期,2023-12-31,2022-12-31,2021-12-31,\n销售费用(万元),7,\n", "第2行只有1个数值"},
        {"报告日期,2023-12-31,2022-12-31,2021-12-31,\n营业收入(万元),1,234,\n", "第2行只有2个数值"},
    };
    for (const Case& c : cases) {
        try {
            ParseNetEaseCsv(Gbk(c.file), StatementKind::Income);
            ADD_FAILURE() << "accepted: " << c.file;
        } catch (const ImportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
    }
}

// Whether a file closes its lines with a separator shows in its header; a row is counted by
// the same rule, so that it neither loses a date's value nor gains one.
TEST(NetEaseTest, HeaderAndRowsCountTheirValuesByOneRule)
{
    // A header ending with a separator makes its last blank field no date. The same rule then
    // applies to the rows.
    const std::string closed = "报告日期,2023-12-31,2022-12-31,2021-12-31,\n";
    const std::string open = "报告日期,2023-12-31,2022-12-31,2021-12-31\n";
    const std::string sinaClosed = "报表日期\t20231231\t20221231\t20211231\t\n";
    const std::string sinaOpen = "报表日期\t20231231\t20221231\t20211231\n";
    using Values = std::vector<std::optional<std::int64_t>>; // 营业收入 by date; nullopt: NULL
    const struct {
        vrn::importdata::Portal portal;
        std::string header;
        const char* row; // 营业收入 and its values as written
        Values values; // empty: refused
        const char* inMessage;
    } cases[] = {
        {vrn::importdata::Portal::NetEase, closed, "营业收入(万元),5,6,7,", {50000, 60000, 70000}, ""},
        {vrn::importdata::Portal::NetEase, closed, "营业收入(万元),5,6,7", {50000, 60000, 70000}, ""},
        {vrn::importdata::Portal::NetEase, closed, "营业收入(万元),5,6,,", {50000, 60000, std::nullopt}, ""},
        {vrn::importdata::Portal::NetEase, closed, "营业收入(万元),5,,,", {50000, std::nullopt, std::nullopt},
            ""},
        {vrn::importdata::Portal::NetEase, closed, "营业收入(万元),5,6,", {}, "第2行只有2个数值"},
        {vrn::importdata::Portal::NetEase, closed, "营业收入(万元),5,6", {}, "第2行只有2个数值"},
        {vrn::importdata::Portal::NetEase, open, "营业收入(万元),5,6,7,", {50000, 60000, 70000}, ""},
        {vrn::importdata::Portal::NetEase, open, "营业收入(万元),5,6,7", {50000, 60000, 70000}, ""},
        {vrn::importdata::Portal::NetEase, open, "营业收入(万元),5,6,", {50000, 60000, std::nullopt}, ""},
        {vrn::importdata::Portal::NetEase, open, "营业收入(万元),5,6,,", {50000, 60000, std::nullopt}, ""},
        {vrn::importdata::Portal::NetEase, open, "营业收入(万元),5,,", {50000, std::nullopt, std::nullopt},
            ""},
        {vrn::importdata::Portal::NetEase, open, "营业收入(万元),5,6", {}, "第2行只有2个数值"},
        {vrn::importdata::Portal::NetEase, open, "营业收入(万元),5,6,7,8", {}, "第2行的数值比报告日期多"},
        {vrn::importdata::Portal::Sina, sinaClosed, "营业收入\t5\t6\t", {}, "第2行只有2个数值"},
        {vrn::importdata::Portal::Sina, sinaOpen, "营业收入\t5\t6\t", {5, 6, std::nullopt}, ""},
        {vrn::importdata::Portal::Sina, sinaOpen, "营业收入\t5\t6\t7\t", {5, 6, 7}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header + c.row);
        // A second row keeps every date in the result, whatever the first one holds.
        const std::string other = c.portal == vrn::importdata::Portal::NetEase ? "营业成本(万元),1,2,3,\n"
                                                                               : "营业成本\t1\t2\t3\t\n";
        const std::string file = Gbk(c.header + c.row + "\n" + other);
        if (c.values.empty()) {
            try {
                vrn::importdata::ParseStatementFile(c.portal, file, StatementKind::Income);
                ADD_FAILURE() << "accepted";
            } catch (const ImportError& e) {
                EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
            }
            continue;
        }
        ParsedStatement s;
        try {
            s = vrn::importdata::ParseStatementFile(c.portal, file, StatementKind::Income);
        } catch (const ImportError& e) {
            ADD_FAILURE() << "refused: " << e.what();
            continue;
        }
        ASSERT_EQ(s.rows.size(), 3u);
        for (std::size_t d = 0; d < 3; ++d) {
            const SqlValue& v = Value(s, d, StatementKind::Income, "营业收入");
            if (c.values[d])
                EXPECT_EQ(v, SqlValue{*c.values[d]}) << s.rows[d].date;
            else
                EXPECT_TRUE(IsNull(v)) << s.rows[d].date;
        }
    }
}

TEST(NetEaseTest, ReadsLinesEndedByLfCrLfOrALoneCr)
{
    // LF, CRLF and a lone CR all end lines. The doubled ending leaves a blank line, which is
    // skipped.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const std::string file = Gbk(std::string("报告日期,2021-03-31,2020-12-31,") + end
            + "营业收入(万元),1,2," + end + end + "营业成本(万元),3,--," + end);
        const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::Income);
        ASSERT_EQ(s.rows.size(), 2u);
        EXPECT_EQ(s.rows[1].date, "20201231");
        EXPECT_EQ(Value(s, 1, StatementKind::Income, "营业收入"), SqlValue{std::int64_t{20000}});
        EXPECT_EQ(Value(s, 0, StatementKind::Income, "营业成本"), SqlValue{std::int64_t{30000}});
        EXPECT_EQ(s.recognisedLabels, 2);
        // Lines are counted as an editor shows them.
        try {
            ParseNetEaseCsv(Gbk(std::string("报告日期,2021-03-31,") + end + end + "营业收入(万元),x," + end),
                StatementKind::Income);
            ADD_FAILURE() << "accepted";
        } catch (const ImportError& e) {
            EXPECT_NE(std::string(e.what()).find("第3行"), std::string::npos) << e.what();
        }
    }
}

TEST(NetEaseTest, AcceptsShortLinesOnlyWhenNothingIsLostAndBoundsTheDateColumns)
{
    // Trailing separators of the header or the lines are not dates of their own.
    const ParsedStatement s
        = ParseNetEaseCsv(Gbk("报告日期,2021-03-31,2020-12-31,,\n营业收入(万元),1,2\n营业成本(万元),1,,,\n"),
            StatementKind::Income);
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_TRUE(IsNull(Value(s, 1, StatementKind::Income, "营业成本")));

    // Four quarters of 250 years are still a statement; one date more is not.
    std::string header = "报告日期";
    std::string values = "营业收入";
    // 250 years of four quarters make 1000 dates, which are accepted.
    for (int year = 1900; year < 2150; ++year) {
        for (const char* day : {"0331", "0630", "0930", "1231"}) {
            header.append(1, ',').append(std::to_string(year)).append(day);
            values += ",1";
        }
    }
    const ParsedStatement wide = ParseNetEaseCsv(Gbk(header + "\n" + values + "\n"), StatementKind::Income);
    EXPECT_EQ(wide.rows.size(), 1000u);
    try {
        // One more date makes 1001, and the message gives the count.
        ParseNetEaseCsv(Gbk(header + ",21500331\n" + values + ",1\n"), StatementKind::Income);
        ADD_FAILURE() << "1001 dates accepted";
    } catch (const ImportError& e) {
        EXPECT_NE(std::string(e.what()).find("1001个报告日期"), std::string::npos) << e.what();
    }
}

// The Sina features: tab-separated GBK, YYYYMMDD dates with the 19700101 placeholder, the
// unit row, section lines, missing values written 0, "(元/股)" and half-width colons.
TEST(SinaTest, ReadsTabSeparatedGbk)
{
    // The 19700101 column is a placeholder and becomes no row. The unit row gives 元, so shift 0.
    // 六、每股收益 is a section line with no values.
    const std::string file = Gbk("报表日期\t20171231\t20170930\t19700101\t\n"
                                 "单位\t元\t元\t\t\n"
                                 "一、营业总收入\t3946276083.68\t2419301348.51\t0\t\n"
                                 "营业收入\t3946276083.68\t2419301348.51\t0\t\n"
                                 "公允价值变动收益\t0\t0\t0\t\n"
                                 "其中:对联营企业和合营企业的投资收益\t155360745.67\t81869845.53\t0\t\n"
                                 "加:营业外收入\t269849214.31\t114455405.38\t0\t\n"
                                 "六、每股收益\n"
                                 "基本每股收益(元/股)\t0.300000\t0.220000\t0\t\n"
                                 "其他业务收入\t1\t2\t0\t\n");
    const ParsedStatement s = ParseSinaXls(file, StatementKind::Income);
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].date, "20171231");
    EXPECT_EQ(s.rows[1].date, "20170930");
    // 元 values keep their fractions as doubles, and a written 0 stays the integer 0.
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "营业收入"), SqlValue{3946276083.68});
    EXPECT_EQ(Value(s, 1, StatementKind::Income, "公允价值变动收益"), SqlValue{std::int64_t{0}});
    EXPECT_EQ(
        Value(s, 0, StatementKind::Income, "其中：对联营企业和合营企业的投资收益"), SqlValue{155360745.67});
    EXPECT_EQ(Value(s, 1, StatementKind::Income, "加：营业外收入"), SqlValue{114455405.38});
    EXPECT_EQ(Value(s, 1, StatementKind::Income, "基本每股收益"), SqlValue{0.22});
    // The section line is a column name, but having no values it leaves that column NULL and is
    // not counted among the six recognised labels.
    EXPECT_TRUE(IsNull(Value(s, 0, StatementKind::Income, "六、每股收益")));
    EXPECT_EQ(s.recognisedLabels, 6);
    EXPECT_EQ(s.unknownLabels, std::vector<std::string>{"其他业务收入"});
}

TEST(SinaTest, HonoursAUnitRowInTenThousandsAndRejectsOthers)
{
    // A 万元 unit row moves values four places, so 1.5 becomes 15000. A unit like 千元 is refused.
    const ParsedStatement s
        = ParseSinaXls(Gbk("报表日期\t20171231\n单位\t万元\n货币资金\t1.5\n"), StatementKind::BalanceSheet);
    EXPECT_EQ(Value(s, 0, StatementKind::BalanceSheet, "货币资金"), SqlValue{std::int64_t{15000}});
    EXPECT_THROW(
        ParseSinaXls(Gbk("报表日期\t20171231\n单位\t千元\n货币资金\t1\n"), StatementKind::BalanceSheet),
        ImportError);
    // A NetEase file chosen as a Sina one has no tabs at all.
    EXPECT_THROW(ParseSinaXls(Gbk("报告日期,2021-03-31,\n货币资金(万元),1,\n"), StatementKind::BalanceSheet),
        ImportError);
}

TEST(SinaTest, RefusesARowShortOfADateButNotOfThePlaceholder)
{
    // A row may leave out the placeholder's value. Leaving out a real date's value is refused,
    // since the trailing tab under a closed header counts as no value.
    const std::string header = "报表日期\t20171231\t20170930\t19700101\t\n";
    const ParsedStatement s = ParseSinaXls(Gbk(header + "营业收入\t1\t2\n"), StatementKind::Income);
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(Value(s, 1, StatementKind::Income, "营业收入"), SqlValue{std::int64_t{2}});
    try {
        ParseSinaXls(Gbk(header + "营业收入\t1\t\n"), StatementKind::Income);
        ADD_FAILURE() << "a row one value short was accepted";
    } catch (const ImportError& e) {
        EXPECT_NE(std::string(e.what()).find("第2行只有1个数值"), std::string::npos) << e.what();
    }
}

// The portals' own files, where this machine has them.
TEST(SampleFileTest, NetEaseIncomeStatement)
{
    const std::string file = Sample("000002_lrb.csv");
    // Skips the test when the sample is not present, rather than failing it.
    VRN_SKIP_WITHOUT_SAMPLES(!file.empty(), VRN_STATEMENT_SAMPLES);
    const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::Income);
    // The counts and values below follow the content of the sample download.
    ASSERT_EQ(s.rows.size(), 62u);
    EXPECT_EQ(s.rows.front().date, "20210331");
    EXPECT_EQ(s.rows[1].date, "20201231");
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "营业收入"), SqlValue{std::int64_t{62264100000}});
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "一、营业总收入"), SqlValue{std::int64_t{62264100000}});
    EXPECT_EQ(Value(s, 1, StatementKind::Income, "营业成本"), SqlValue{std::int64_t{296540690000}});
    EXPECT_EQ(Value(s, 0, StatementKind::Income, "基本每股收益"), SqlValue{0.11});
    EXPECT_TRUE(IsNull(Value(s, 0, StatementKind::Income, "利息收入")));
    for (const char* column :
        {"三、营业利润", "四、利润总额", "五、净利润", "减：所得税费用", "加：营业外收入"})
        EXPECT_FALSE(IsNull(Value(s, 0, StatementKind::Income, column))) << column;
    EXPECT_GT(s.recognisedLabels, 30);
    EXPECT_FALSE(s.unknownLabels.empty());
}

TEST(SampleFileTest, NetEaseBalanceSheet)
{
    const std::string file = Sample("zcfzb002352.csv");
    VRN_SKIP_WITHOUT_SAMPLES(!file.empty(), VRN_STATEMENT_SAMPLES);
    const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::BalanceSheet);
    ASSERT_EQ(s.rows.size(), 13u);
    EXPECT_EQ(s.rows.front().date, "20181231");
    EXPECT_EQ(s.rows.back().date, "20061231");
    EXPECT_EQ(Value(s, 0, StatementKind::BalanceSheet, "货币资金"), SqlValue{std::int64_t{16131120000}});
    EXPECT_TRUE(IsNull(Value(s, 0, StatementKind::BalanceSheet, "结算备付金")));
    EXPECT_EQ(Value(s, 9, StatementKind::BalanceSheet, "结算备付金"), SqlValue{std::int64_t{0}});
    for (const char* column : {"资产合计", "预收款项", "实收资本（或股本）", "减：库存股",
             "负债和所有者权益（或股东权益）总计", "固定资产"})
        EXPECT_FALSE(IsNull(Value(s, 0, StatementKind::BalanceSheet, column))) << column;
}

TEST(SampleFileTest, NetEaseCashflowInUtf8)
{
    const std::string file = Sample("xjllb601668.csv");
    VRN_SKIP_WITHOUT_SAMPLES(!file.empty(), VRN_STATEMENT_SAMPLES);
    const ParsedStatement s = ParseNetEaseCsv(file, StatementKind::Cashflow);
    ASSERT_FALSE(s.rows.empty());
    EXPECT_EQ(s.rows.front().date, "20181231");
    for (const char* column :
        {"销售商品、提供劳务收到的现金", "经营活动产生的现金流量净额", "投资活动产生的现金流量净额",
            "筹资活动产生的现金流量净额", "六、期末现金及现金等价物余额", "加：期初现金及现金等价物余额"})
        EXPECT_FALSE(IsNull(Value(s, 0, StatementKind::Cashflow, column))) << column;
    // The supplement's 净利润 and 财务费用 belong to no cash-flow column.
    const auto& unknown = s.unknownLabels;
    EXPECT_NE(std::find(unknown.begin(), unknown.end(), "净利润"), unknown.end());
}

TEST(SampleFileTest, SinaBalanceSheetAndIncomeStatement)
{
    const std::string balance = Sample("balance_sheet.xls");
    const std::string income = Sample("income_statement.xls");
    VRN_SKIP_WITHOUT_SAMPLES(!balance.empty() && !income.empty(), VRN_STATEMENT_SAMPLES);
    const ParsedStatement b = ParseSinaXls(balance, StatementKind::BalanceSheet);
    // Of 39 date columns, the 19700101 placeholder is not a row.
    ASSERT_EQ(b.rows.size(), 38u); // 39 date columns but the placeholder
    EXPECT_EQ(b.rows.front().date, "20171231");
    EXPECT_NE(b.rows.back().date, "19700101");
    EXPECT_EQ(Value(b, 0, StatementKind::BalanceSheet, "货币资金"), SqlValue{4229833892.16});
    EXPECT_EQ(Value(b, 0, StatementKind::BalanceSheet, "资产合计"), SqlValue{20154662724.20});
    EXPECT_EQ(Value(b, 0, StatementKind::BalanceSheet, "预收款项"), SqlValue{651203497.10});
    EXPECT_EQ(Value(b, 0, StatementKind::BalanceSheet, "固定资产净额"), SqlValue{882837050.13});
    EXPECT_EQ(Value(b, 0, StatementKind::BalanceSheet, "交易性金融资产"), SqlValue{std::int64_t{0}});
    // The message is streamed only when the expectation fails, that is when the vector is
    // non-empty, so front() is never called on an empty vector.
    EXPECT_TRUE(b.unknownLabels.empty()) << b.unknownLabels.front();

    const ParsedStatement i = ParseSinaXls(income, StatementKind::Income);
    ASSERT_FALSE(i.rows.empty());
    EXPECT_EQ(Value(i, 0, StatementKind::Income, "三、营业利润"), SqlValue{816169209.86});
    EXPECT_EQ(Value(i, 0, StatementKind::Income, "基本每股收益"), SqlValue{0.3});
    // As above, front() is reached only when unknown labels exist.
    EXPECT_TRUE(i.unknownLabels.empty()) << i.unknownLabels.front();
}
