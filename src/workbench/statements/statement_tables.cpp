/*
 * Holds the fixed layout of the three statement tables: their five key columns, their value
 * columns in table order, and which grid row shows which value column. Each kind's row-to-column
 * function is run at compile time by MakeGridMap, which also builds the reverse map and the list
 * of line-item rows in grid order; static_asserts stop the build if any value column ends up with
 * no row or with two. View bundles one kind's table name, title, columns, row count and maps, and
 * every public function answers from it. Row 0 is always the header, and only the cash flow grid
 * has heading rows, which have no value column.
 */
#include "workbench/statements/statement_tables.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/text/text.h"

namespace vrn::statements {

namespace {

// The store indexes this array with kKeyCode and the other key indices, and an insert's parameters
// start with these five values in this order before the value columns.
constexpr std::string_view kKeyColumns[] = {"股票代码", "股票名称", "日期", "会计期", "分组"};

// Value columns in table order: the order the writers name them and a new file declares them.
constexpr std::string_view kBalanceSheetColumns[] = {
    "货币资金", "结算备付金", "拆出资金", "交易性金融资产", "衍生金融资产", // 1-5
    "应收票据及应收账款", "应收票据", "应收账款", "应收款项融资", "预付款项", // 6-10
    "应收保费", "应收分保账款", "应收分保合同准备金", "其他应收款（合计）", "应收利息", // 11-15
    "应收股利", "其他应收款", "买入返售金融资产", "存货", "合同资产", // 16-20
    "划分为持有待售的资产", "一年内到期的非流动资产", "待摊费用", "待处理流动资产损益",
    "其他流动资产", // 21-25
    "流动资产合计", "发放贷款及垫款", "可供出售金融资产", "持有至到期投资", "债权投资", // 26-30
    "其他债权投资", "长期应收款", "长期股权投资", "其他权益工具投资", "其他非流动金融资产", // 31-35
    "固定资产", "投资性房地产", "在建工程（合计）", "在建工程", "工程物资", // 36-40
    "固定资产及清理（合计）", "固定资产净额", "固定资产清理", "生产性生物资产", "公益性生物资产", // 41-45
    "油气资产", "使用权资产", "无形资产", "开发支出", "商誉", // 46-50
    "长期待摊费用", "递延所得税资产", "其他非流动资产", "非流动资产合计", "资产合计", // 51-55
    "短期借款", "向中央银行借款", "拆入资金", "交易性金融负债", "衍生金融负债", // 56-60
    "应付票据及应付账款", "应付票据", "应付账款", "预收款项", "合同负债", // 61-65
    "卖出回购金融资产款", "吸收存款及同业存放", "代理买卖证券款", "代理承销证券款",
    "应付手续费及佣金", // 66-70
    "应付职工薪酬", "应交税费", "其他应付款（合计）", "应付利息", "应付股利", // 71-75
    "其他应付款", "预提费用", "一年内的递延收益", "应付短期债券", "应付分保账款", // 76-80
    "持有待售负债", "一年内到期的非流动负债", "其他流动负债", "流动负债合计", "保险合同准备金", // 81-85
    "长期借款", "应付债券", "其中：优先股", "永续债", "租赁负债", // 86-90
    "长期应付职工薪酬", "长期应付款（合计）", "长期应付款", "专项应付款", "预计负债", // 91-95
    "递延收益", "预计非流动负债", "递延所得税负债", "长期递延收益", "其他非流动负债", // 96-100
    "非流动负债合计", "负债合计", "实收资本（或股本）", "其他权益工具", "其他权益工具：优先股", // 101-105
    "其他权益工具：永续债", "资本公积", "减：库存股", "其他综合收益", "专项储备", // 106-110
    "盈余公积", "一般风险准备", "未分配利润", "归属于母公司股东权益合计", "少数股东权益", // 111-115
    "所有者权益（或股东权益）合计", "负债和所有者权益（或股东权益）总计", // 116-117
};

// Grid row r of the income statement shows value column r - 1; it has no headings and no
// reordering.
constexpr std::string_view kIncomeColumns[] = {
    "一、营业总收入", "营业收入", "利息收入", "已赚保费", "手续费及佣金收入", // 1-5
    "二、营业总成本", "营业成本", "利息支出", "手续费及佣金支出", "退保金", // 6-10
    "赔付支出净额", "提取保险责任准备金净额", "保单红利支出", "分保费用", "营业税金及附加", // 11-15
    "销售费用", "管理费用", "研发费用", "财务费用", "其中：利息费用", // 16-20
    "其中：利息收入", "加：其他收益", "投资收益", "其中：对联营企业和合营企业的投资收益",
    "以摊余成本计量的金融资产终止确认收益", // 21-25
    "汇兑收益", "净敞口套期收益", "公允价值变动收益", "信用减值损失", "资产减值损失", // 26-30
    "资产处置收益", "三、营业利润", "加：营业外收入", "减：营业外支出", "其中：非流动资产处置损失", // 31-35
    "四、利润总额", "减：所得税费用", "五、净利润", "归属于母公司所有者的净利润", "少数股东损益", // 36-40
    "六、每股收益", "基本每股收益", "稀释每股收益", "七、其他综合收益", "八、综合收益总额", // 41-45
    "归属于母公司所有者的综合收益总额", "归属于少数股东的综合收益总额", // 46-47
};

// The cash flow grid puts three heading rows between these 55 columns, so its rows and columns
// drift apart by one at each heading.
constexpr std::string_view kCashflowColumns[] = {
    "销售商品、提供劳务收到的现金", "客户存款和同业存放款项净增加额", "向中央银行借款净增加额",
    "向其他金融机构拆入资金净增加额", "收到原保险合同保费取得的现金", // 1-5
    "收到再保业务现金净额", "保户储金及投资款净增加额", "收取利息、手续费及佣金的现金", "拆入资金净增加额",
    "回购业务资金净增加额", // 6-10
    "代理买卖证券收到的现金净额", "收到的税费返还", "收到的其他与经营活动有关的现金", "经营活动现金流入小计",
    "购买商品、接受劳务支付的现金", // 11-15
    "客户贷款及垫款净增加额", "存放中央银行和同业款项净增加额", "支付原保险合同赔付款项的现金",
    "拆出资金净增加额", "支付利息、手续费及佣金的现金", // 16-20
    "支付保单红利的现金", "支付给职工以及为职工支付的现金", "支付的各项税费",
    "支付的其他与经营活动有关的现金", "经营活动现金流出小计", // 21-25
    "经营活动产生的现金流量净额", "收回投资所收到的现金", "取得投资收益所收到的现金",
    "处置固定资产、无形资产和其他长期资产所收回的现金净额", "处置子公司及其他营业单位收到的现金净额", // 26-30
    "收到的其他与投资活动有关的现金", "投资活动现金流入小计",
    "购建固定资产、无形资产和其他长期资产所支付的现金", "投资所支付的现金", "质押贷款净增加额", // 31-35
    "取得子公司及其他营业单位支付的现金净额", "支付的其他与投资活动有关的现金", "投资活动现金流出小计",
    "投资活动产生的现金流量净额", "吸收投资收到的现金", // 36-40
    "其中：子公司吸收少数股东投资收到的现金", "取得借款收到的现金", "发行债券收到的现金",
    "收到其他与筹资活动有关的现金", "筹资活动现金流入小计", // 41-45
    "偿还债务支付的现金", "分配股利、利润或偿付利息所支付的现金", "其中：子公司支付给少数股东的股利、利润",
    "支付其他与筹资活动有关的现金", "筹资活动现金流出小计", // 46-50
    "筹资活动产生的现金流量净额", "四、汇率变动对现金及现金等价物的影响", "五、现金及现金等价物净增加额",
    "加：期初现金及现金等价物余额", "六、期末现金及现金等价物余额", // 51-55
};

// These rows must be the same rows that CashflowColumnOfRow maps to -1; RowLabel finds a heading's
// text by looking its row up here.
constexpr int kCashflowHeadingRows[] = {1, 28, 42};
constexpr std::string_view kCashflowHeadings[] = {
    "一、经营活动产生的现金流量",
    "二、投资活动产生的现金流量",
    "三、筹资活动产生的现金流量",
};

// Counts include the header row: 117 + 1 = 118, 47 + 1 = 48, and 55 + 3 headings + 1 = 59.
constexpr int kBalanceSheetRows = 118;
constexpr int kIncomeRows = 48;
constexpr int kCashflowRows = 59;

// Grid row -> 0-based value column (-1 for the header and the headings). The balance sheet
// lists a few line items in another order than its table, so its rows are not its columns.
constexpr int BalanceSheetColumnOfRow(int row)
{
    // Only these rows leave the row - 1 rule. For example, row 37 shows 固定资产, which is column 35
    // in table order, while row 36 takes column 36; rows 77 to 81 rotate columns 76 to 80 in the
    // same way.
    switch (row) {
    case 36:
        return 36; // 投资性房地产
    case 37:
        return 35; // 固定资产
    case 77:
        return 79; // 应付分保账款
    case 78:
        return 80; // 持有待售负债
    case 79:
        return 76; // 预提费用
    case 80:
        return 77; // 一年内的递延收益
    case 81:
        return 78; // 应付短期债券
    default:
        return row - 1;
    }
}

constexpr int IncomeColumnOfRow(int row)
{
    return row - 1;
}

// Worked through: row 2 gives 0, row 27 gives 25, row 29 gives 26, row 43 gives 39, and the last
// row, 58, gives 54, the last of the 55 columns.
constexpr int CashflowColumnOfRow(int row)
{
    if (row == 1 || row == 28 || row == 42)
        return -1;
    if (row < 28)
        return row - 2;
    if (row < 42)
        return row - 3;
    return row - 4;
}

template <std::size_t Rows, std::size_t Columns> struct GridMap {
    std::array<int, Rows> columnOfRow{};
    std::array<int, Columns> rowOfColumn{};
    std::array<int, Columns> lineItemRows{};
    bool complete = false; // every column has exactly one row
};

// Walks rows 1 to Rows - 1 in order, so lineItemRows lists line-item rows in grid order; this is
// the order that StatementColumn values follow. A column out of range, one seen twice, or one
// beyond the first Columns items is left unrecorded and clears ok, so the arrays are never written
// past their end.
template <std::size_t Rows, std::size_t Columns>
constexpr GridMap<Rows, Columns> MakeGridMap(int (*columnOfRow)(int))
{
    GridMap<Rows, Columns> map;
    map.rowOfColumn.fill(-1);
    map.columnOfRow[0] = -1;
    std::size_t items = 0;
    bool ok = true;
    for (int row = 1; row < static_cast<int>(Rows); ++row) {
        const int column = columnOfRow(row);
        map.columnOfRow[static_cast<std::size_t>(row)] = column;
        if (column < 0)
            continue;
        if (column >= static_cast<int>(Columns) || items >= Columns
            || map.rowOfColumn[static_cast<std::size_t>(column)] != -1) {
            ok = false;
            continue;
        }
        map.rowOfColumn[static_cast<std::size_t>(column)] = row;
        map.lineItemRows[items++] = row;
    }
    // Duplicates are never counted, so items == Columns holds only when each column got exactly
    // one row.
    map.complete = ok && items == Columns;
    return map;
}

constexpr auto kBalanceSheetMap
    = MakeGridMap<kBalanceSheetRows, std::size(kBalanceSheetColumns)>(BalanceSheetColumnOfRow);
constexpr auto kIncomeMap = MakeGridMap<kIncomeRows, std::size(kIncomeColumns)>(IncomeColumnOfRow);
constexpr auto kCashflowMap = MakeGridMap<kCashflowRows, std::size(kCashflowColumns)>(CashflowColumnOfRow);

static_assert(std::size(kBalanceSheetColumns) == 117);
static_assert(std::size(kIncomeColumns) == 47);
static_assert(std::size(kCashflowColumns) == 55);
// Any edit to a table or a mapping that drops or doubles a column fails the build instead of
// misplacing values at run time.
static_assert(kBalanceSheetMap.complete && kIncomeMap.complete && kCashflowMap.complete);

// The spans refer to the namespace-scope constexpr tables, so a view returned by value stays valid
// after View returns.
struct KindView {
    std::string_view table;
    std::string_view title;
    std::span<const std::string_view> columns;
    int rows;
    std::span<const int> columnOfRow;
    std::span<const int> rowOfColumn;
    std::span<const int> lineItemRows;
};

KindView View(StatementKind kind)
{
    switch (kind) {
    case StatementKind::BalanceSheet:
        return {"balancesheet", "资产负债表", kBalanceSheetColumns, kBalanceSheetRows,
            kBalanceSheetMap.columnOfRow, kBalanceSheetMap.rowOfColumn, kBalanceSheetMap.lineItemRows};
    case StatementKind::Income:
        return {"income", "利润表", kIncomeColumns, kIncomeRows, kIncomeMap.columnOfRow,
            kIncomeMap.rowOfColumn, kIncomeMap.lineItemRows};
    case StatementKind::Cashflow:
        return {"cashflow", "现金流量表", kCashflowColumns, kCashflowRows, kCashflowMap.columnOfRow,
            kCashflowMap.rowOfColumn, kCashflowMap.lineItemRows};
    }
    // Reached only for a value outside the three enumerators.
    throw std::invalid_argument("unknown statement kind");
}

} // namespace

std::string_view TableName(StatementKind kind)
{
    return View(kind).table;
}

std::string_view StatementTitle(StatementKind kind)
{
    return View(kind).title;
}

std::span<const std::string_view> KeyColumns()
{
    return kKeyColumns;
}

std::span<const std::string_view> ValueColumns(StatementKind kind)
{
    return View(kind).columns;
}

int GridRowCount(StatementKind kind)
{
    return View(kind).rows;
}

// Row 0 gives kHeaderLabel, a line-item row gives its column name, and a heading row gives its
// text; any other row throws out_of_range.
std::string_view RowLabel(StatementKind kind, int row)
{
    const KindView view = View(kind);
    if (row == 0)
        return kHeaderLabel;
    if (row < 0 || row >= view.rows)
        throw std::out_of_range(
            vrn::platform::Substitute("statement grid row out of range: %1", {std::to_string(row)}));
    const int column = view.columnOfRow[static_cast<std::size_t>(row)];
    if (column >= 0)
        return view.columns[static_cast<std::size_t>(column)];
    // Only the cash flow grid has rows without a column, so this loop runs only for that kind.
    for (std::size_t i = 0; i < std::size(kCashflowHeadingRows); ++i) {
        if (kCashflowHeadingRows[i] == row)
            return kCashflowHeadings[i];
    }
    throw std::logic_error("statement grid row without a label");
}

bool IsHeadingRow(StatementKind kind, int row)
{
    const KindView view = View(kind);
    // The header row 0 and rows out of range are not counted as headings.
    return row > 0 && row < view.rows && view.columnOfRow[static_cast<std::size_t>(row)] < 0;
}

std::span<const int> LineItemRows(StatementKind kind)
{
    return View(kind).lineItemRows;
}

// Returns -1 alike for the header, for heading rows and for rows out of range, so -1 alone does
// not tell these cases apart.
int ValueColumnOfRow(StatementKind kind, int row)
{
    const KindView view = View(kind);
    if (row < 0 || row >= view.rows)
        return -1;
    return view.columnOfRow[static_cast<std::size_t>(row)];
}

// Returns -1 for a column index outside the table. Because every map is complete, any index inside
// the table has a row.
int RowOfValueColumn(StatementKind kind, int column)
{
    const KindView view = View(kind);
    if (column < 0 || column >= static_cast<int>(view.rowOfColumn.size()))
        return -1;
    return view.rowOfColumn[static_cast<std::size_t>(column)];
}

} // namespace vrn::statements
