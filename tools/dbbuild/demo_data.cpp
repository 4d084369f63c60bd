// The demo data: a few fictional companies whose statements add up the way real ones do,
// so that the workbench, the comparison and the indicator window show sensible figures.

#include "dbbuild/db_build.h"
#include "dbbuild/generator.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>

namespace vrn::dbbuild {

using detail::Rng;
using detail::ValueRow;
using detail::Yuan;
using vrn::platform::TSQLiteDatabase;
using vrn::statements::StatementKind;

namespace {

using Opt = std::optional<std::int64_t>;

// Sum of the present items; NULL when none is present.
Opt Sum(std::initializer_list<Opt> items)
{
    // Starts empty; the first present item adds to 0. Sum({nullopt, 5, 7}) is 12, and
    // Sum({nullopt}) stays nullopt.
    Opt total;
    for (const Opt& item : items) {
        if (item)
            total = total.value_or(0) + *item;
    }
    return total;
}

// Counts a NULL item as 0 where a total must always be written.
std::int64_t Z(const Opt& v)
{
    return v.value_or(0);
}

// A company's shape as ratios to revenue or to the asset base; every builder below reads figures
// from it.
struct Profile {
    double revenue; // annual revenue of the first year, yuan
    double growth; // per year
    double grossMargin;
    double sellingRate;
    double adminRate;
    double rdRate;
    double assetsPerRevenue;
    double debtRatio;
    double minorityShare; // 0: no minority interests (those items stay NULL)
    double taxRate;
    double capexRate;
    double treasuryRatio; // treasury stock per share capital, 0 for none
    // In every kDemo entry the four shares add up to 1, so the quarters split the whole annual
    // revenue before jitter.
    std::array<double, 4> season; // share of the year's revenue by quarter
    bool exporter; // tax refunds and exchange differences
    bool investments; // financial assets and the investment cash flows
    bool heavy; // contract assets, special reserve, investment property
    bool bonds;
    bool rdCapitalised; // development costs and goodwill
};

struct DemoEntry {
    DemoCompany company;
    Profile profile;
};

// clang-format off
constexpr DemoEntry kDemo[] = {
    {{"600581", "华泰重工", "分组1", 2020, 2024, 4},
     {1.8e10, 0.06, 0.18, 0.030, 0.050, 0.035, 1.6, 0.58, 0.08, 0.15, 0.06, 0.0,
      {0.20, 0.26, 0.24, 0.30}, true, true, true, true, false}},
    {{"000815", "东岳新材料", "分组1", 2021, 2024, 3},
     {4.5e9, 0.12, 0.24, 0.020, 0.040, 0.045, 1.3, 0.45, 0.05, 0.15, 0.09, 0.0,
      {0.22, 0.25, 0.26, 0.27}, true, false, true, false, false}},
    {{"300412", "蓝海生物医药", "分组2", 2021, 2023, 4},
     {1.2e9, 0.18, 0.72, 0.300, 0.080, 0.140, 2.2, 0.25, 0.02, 0.15, 0.08, 0.0,
      {0.23, 0.25, 0.24, 0.28}, false, true, false, false, true}},
    {{"002236", "江南电子科技", "分组2", 2020, 2023, 4},
     {8.0e9, 0.09, 0.21, 0.025, 0.035, 0.060, 1.1, 0.52, 0.03, 0.15, 0.07, 0.0,
      {0.21, 0.24, 0.26, 0.29}, true, false, false, true, false}},
    {{"603719", "北辰食品", "", 2022, 2024, 4},
     {3.0e9, 0.07, 0.35, 0.140, 0.050, 0.010, 0.9, 0.30, 0.0, 0.25, 0.05, 0.012,
      {0.28, 0.22, 0.23, 0.27}, false, true, false, false, false}},
    {{"688357", "启明光电", "分组3", 2021, 2024, 4},
     {6.0e8, 0.25, 0.28, 0.060, 0.120, 0.220, 3.0, 0.30, 0.0, 0.15, 0.20, 0.0,
      {0.22, 0.24, 0.25, 0.29}, false, false, false, false, true}},
    {{"000917", "长风物流", "", 2020, 2022, 4},
     {2.2e9, 0.04, 0.12, 0.010, 0.050, 0.004, 1.0, 0.55, 0.10, 0.25, 0.10, 0.0,
      {0.24, 0.25, 0.25, 0.26}, false, false, true, false, false}},
};
// clang-format on

constexpr std::array<DemoCompany, std::size(kDemo)> MakeCompanies()
{
    // A constexpr copy of the company parts, so DemoCompanies can return a span over contiguous
    // DemoCompany values.
    std::array<DemoCompany, std::size(kDemo)> companies{};
    for (std::size_t i = 0; i < std::size(kDemo); ++i)
        companies[i] = kDemo[i].company;
    return companies;
}
constexpr auto kDemoCompanies = MakeCompanies();

// Per company, what stays the same from one report to the next.
struct Fixed {
    // shares is a whole number of millions, set once per company in DemoWriter::Company.
    std::int64_t shares;
    std::int64_t capitalReserve;
    Opt treasury;
};

// One quarter's income statement items (not cumulative).
struct IncomeQuarter {
    // creditLoss and assetLoss are stored negative, so OperatingProfit adds them.
    std::int64_t revenue = 0, cost = 0, surcharges = 0, selling = 0, admin = 0, rd = 0;
    std::int64_t interestExpense = 0, interestIncome = 0, finance = 0;
    std::int64_t otherGains = 0, investIncome = 0, associateIncome = 0, fairValue = 0;
    std::int64_t creditLoss = 0, assetLoss = 0, disposal = 0, nonopIncome = 0, nonopExpense = 0;
    std::int64_t tax = 0, minority = 0, oci = 0, ociMinority = 0;

    std::int64_t TotalCost() const { return cost + surcharges + selling + admin + rd + finance; }
    std::int64_t OperatingProfit() const
    {
        // associateIncome is left out because it is part of investIncome, reported on its own only
        // as a "其中" line.
        return revenue - TotalCost() + otherGains + investIncome + fairValue + creditLoss + assetLoss
            + disposal;
    }
    std::int64_t TotalProfit() const { return OperatingProfit() + nonopIncome - nonopExpense; }
    std::int64_t NetProfit() const { return TotalProfit() - tax; }
    std::int64_t ParentProfit() const { return NetProfit() - minority; }

    // Sums quarters into year-to-date totals; a field left out here would be missing from the
    // cumulative income row.
    IncomeQuarter& operator+=(const IncomeQuarter& o)
    {
        revenue += o.revenue, cost += o.cost, surcharges += o.surcharges, selling += o.selling;
        admin += o.admin, rd += o.rd, interestExpense += o.interestExpense;
        interestIncome += o.interestIncome, finance += o.finance, otherGains += o.otherGains;
        investIncome += o.investIncome, associateIncome += o.associateIncome, fairValue += o.fairValue;
        creditLoss += o.creditLoss, assetLoss += o.assetLoss, disposal += o.disposal;
        nonopIncome += o.nonopIncome, nonopExpense += o.nonopExpense, tax += o.tax;
        minority += o.minority, oci += o.oci, ociMinority += o.ociMinority;
        return *this;
    }
};

// One quarter's cash flows (not cumulative).
struct CashQuarter {
    std::int64_t sales = 0, refund = 0, otherOpIn = 0;
    std::int64_t purchase = 0, staff = 0, taxesPaid = 0, otherOpOut = 0;
    std::int64_t recover = 0, investIncomeCash = 0, disposalCash = 0;
    std::int64_t capex = 0, investPaid = 0;
    std::int64_t borrow = 0, repay = 0, dividendInterest = 0, otherFinOut = 0;
    std::int64_t fx = 0;

    std::int64_t OperatingNet() const
    {
        return sales + refund + otherOpIn - (purchase + staff + taxesPaid + otherOpOut);
    }
    std::int64_t InvestingNet() const
    {
        return recover + investIncomeCash + disposalCash - (capex + investPaid);
    }
    std::int64_t FinancingNet() const { return borrow - (repay + dividendInterest + otherFinOut); }
    // fx is outside the three activities but is part of the net change in cash.
    std::int64_t Net() const { return OperatingNet() + InvestingNet() + FinancingNet() + fx; }

    CashQuarter& operator+=(const CashQuarter& o)
    {
        sales += o.sales, refund += o.refund, otherOpIn += o.otherOpIn, purchase += o.purchase;
        staff += o.staff, taxesPaid += o.taxesPaid, otherOpOut += o.otherOpOut, recover += o.recover;
        investIncomeCash += o.investIncomeCash, disposalCash += o.disposalCash, capex += o.capex;
        investPaid += o.investPaid, borrow += o.borrow, repay += o.repay;
        dividendInterest += o.dividendInterest, otherFinOut += o.otherFinOut, fx += o.fx;
        return *this;
    }
};

// An item the profile does not have becomes NULL rather than 0. Its value is still computed before
// the call, so a draw happens either way and a profile flag does not shift the rng sequence.
Opt If(bool present, std::int64_t value)
{
    return present ? Opt(value) : Opt();
}

// Balance sheet at a date: assets scale with the business, cash comes from the cash flows,
// liabilities follow the leverage and retained earnings close the equation.
ValueRow BalanceSheet(const Profile& p, const Fixed& fixed, Rng& rng, double level, std::int64_t cash)
{
    // The asset base is level × assetsPerRevenue; each part is a share of it with ±5% jitter. The
    // rng draws happen in statement order, so moving a line changes every later figure of the
    // company.
    const double base = level * p.assetsPerRevenue;
    const auto part = [&](double share) { return Yuan(base * share * rng.Uniform(0.95, 1.05)); };
    ValueRow row(StatementKind::BalanceSheet);

    // cash is the running balance from the cash flows, so the cash flow statement's closing
    // balance is this figure without the small extra part.
    const Opt money = cash + part(0.008); // cash equivalents plus restricted deposits
    const Opt trading = If(p.investments, part(0.03));
    const Opt notes = part(0.02), receivables = part(0.12);
    const Opt financing = If(p.exporter, part(0.01));
    const Opt prepayments = part(0.015);
    const Opt dividendsDue = If(p.investments, part(0.001));
    const Opt otherReceivables = part(0.008);
    const Opt otherReceivablesTotal = Sum({dividendsDue, otherReceivables});
    const Opt inventory = part(p.rdCapitalised ? 0.08 : 0.14);
    const Opt contractAssets = If(p.heavy, part(0.03));
    const Opt currentPortion = If(p.bonds, part(0.004));
    const Opt otherCurrent = part(0.01);
    const Opt currentAssets = Sum({money, trading, notes, receivables, financing, prepayments,
        otherReceivablesTotal, inventory, contractAssets, currentPortion, otherCurrent});

    const Opt equityInvestments = part(0.03);
    const Opt otherEquityInvestments = If(p.investments, part(0.01));
    const Opt otherFinancialAssets = If(p.investments, part(0.005));
    const Opt investmentProperty = If(p.heavy, part(0.006));
    const Opt fixedAssets = part(0.28);
    const Opt disposals = If(p.heavy, part(0.0005));
    const Opt fixedTotal = Sum({fixedAssets, disposals});
    const Opt construction = part(0.05);
    const Opt materials = If(p.heavy, part(0.002));
    const Opt constructionTotal = Sum({construction, materials});
    const Opt rightOfUse = part(0.008), intangibles = part(0.04);
    const Opt development = If(p.rdCapitalised, part(0.02));
    const Opt goodwill = If(p.rdCapitalised || p.investments, part(0.015));
    const Opt longPrepaid = part(0.003), deferredTaxAssets = part(0.006), otherNonCurrent = part(0.01);
    const Opt nonCurrentAssets = Sum({equityInvestments, otherEquityInvestments, otherFinancialAssets,
        investmentProperty, fixedTotal, constructionTotal, rightOfUse, intangibles, development, goodwill,
        longPrepaid, deferredTaxAssets, otherNonCurrent});
    // The two sums are always present here, since several of their items are never NULL.
    const std::int64_t assets = Z(currentAssets) + Z(nonCurrentAssets);

    row.Set("货币资金", money);
    row.Set("交易性金融资产", trading);
    // The combined line is the sum of the two items written below it.
    row.Set("应收票据及应收账款", Sum({notes, receivables}));
    row.Set("应收票据", notes);
    row.Set("应收账款", receivables);
    row.Set("应收款项融资", financing);
    row.Set("预付款项", prepayments);
    row.Set("其他应收款（合计）", otherReceivablesTotal);
    row.Set("应收股利", dividendsDue);
    row.Set("其他应收款", otherReceivables);
    row.Set("存货", inventory);
    row.Set("合同资产", contractAssets);
    row.Set("一年内到期的非流动资产", currentPortion);
    row.Set("其他流动资产", otherCurrent);
    row.Set("流动资产合计", currentAssets);
    row.Set("长期股权投资", equityInvestments);
    row.Set("其他权益工具投资", otherEquityInvestments);
    row.Set("其他非流动金融资产", otherFinancialAssets);
    row.Set("固定资产", fixedAssets);
    row.Set("投资性房地产", investmentProperty);
    row.Set("在建工程（合计）", constructionTotal);
    row.Set("在建工程", construction);
    row.Set("工程物资", materials);
    row.Set("固定资产及清理（合计）", fixedTotal);
    row.Set("固定资产清理", disposals);
    row.Set("使用权资产", rightOfUse);
    row.Set("无形资产", intangibles);
    row.Set("开发支出", development);
    row.Set("商誉", goodwill);
    row.Set("长期待摊费用", longPrepaid);
    row.Set("递延所得税资产", deferredTaxAssets);
    row.Set("其他非流动资产", otherNonCurrent);
    row.Set("非流动资产合计", nonCurrentAssets);
    row.Set("资产合计", assets);

    // Liabilities are shares of assets × debtRatio with ±5% jitter each, so their total comes out
    // near debt rather than equal to it.
    const double debt = static_cast<double>(assets) * p.debtRatio;
    const auto owe = [&](double share) { return Yuan(debt * share * rng.Uniform(0.95, 1.05)); };
    const Opt shortLoans = owe(0.16), notesPayable = owe(0.10), payables = owe(0.26);
    const Opt contractLiabilities = owe(0.07), wages = owe(0.03), taxes = owe(0.02);
    const Opt dividendsPayable = If(p.minorityShare > 0, owe(0.004));
    const Opt otherPayables = owe(0.05);
    const Opt otherPayablesTotal = Sum({dividendsPayable, otherPayables});
    const Opt currentDebt = owe(0.04), otherCurrentLiabilities = owe(0.01);
    const Opt currentLiabilities = Sum({shortLoans, notesPayable, payables, contractLiabilities, wages, taxes,
        otherPayablesTotal, currentDebt, otherCurrentLiabilities});
    const Opt longLoans = owe(0.14);
    const Opt bondsPayable = If(p.bonds, owe(0.06));
    const Opt leases = owe(0.015);
    const Opt longPayables = If(p.heavy, owe(0.01));
    const Opt provisions = If(p.heavy || p.exporter, owe(0.005));
    const Opt deferredIncome = owe(0.02), deferredTaxLiabilities = owe(0.01);
    const Opt nonCurrentLiabilities = Sum(
        {longLoans, bondsPayable, leases, longPayables, provisions, deferredIncome, deferredTaxLiabilities});
    const std::int64_t liabilities = Z(currentLiabilities) + Z(nonCurrentLiabilities);

    row.Set("短期借款", shortLoans);
    row.Set("应付票据及应付账款", Sum({notesPayable, payables}));
    row.Set("应付票据", notesPayable);
    row.Set("应付账款", payables);
    row.Set("合同负债", contractLiabilities);
    row.Set("应付职工薪酬", wages);
    row.Set("应交税费", taxes);
    row.Set("其他应付款（合计）", otherPayablesTotal);
    row.Set("应付股利", dividendsPayable);
    row.Set("其他应付款", otherPayables);
    row.Set("一年内到期的非流动负债", currentDebt);
    row.Set("其他流动负债", otherCurrentLiabilities);
    row.Set("流动负债合计", currentLiabilities);
    row.Set("长期借款", longLoans);
    row.Set("应付债券", bondsPayable);
    row.Set("租赁负债", leases);
    // The total and its only item get the same value.
    row.Set("长期应付款（合计）", longPayables);
    row.Set("长期应付款", longPayables);
    row.Set("预计负债", provisions);
    row.Set("递延收益", deferredIncome);
    row.Set("递延所得税负债", deferredTaxLiabilities);
    row.Set("非流动负债合计", nonCurrentLiabilities);
    row.Set("负债合计", liabilities);

    const std::int64_t equity = assets - liabilities;
    // Minority equity is a fixed share of total equity; when minorityShare is 0 it and every other
    // minority line stay NULL.
    const Opt minority = If(p.minorityShare > 0, Yuan(static_cast<double>(equity) * p.minorityShare));
    const std::int64_t parentEquity = equity - Z(minority);
    const Opt oci = Yuan(static_cast<double>(parentEquity) * 0.004 * rng.Uniform(-1.0, 1.0));
    const Opt specialReserve = If(p.heavy, Yuan(static_cast<double>(parentEquity) * 0.003));
    const Opt surplus = Yuan(static_cast<double>(parentEquity) * 0.07);
    // Retained earnings is the balancing figure: shares + capital reserve − treasury + oci +
    // special reserve + surplus + retained equals parentEquity. It goes negative when parentEquity
    // is below the other items.
    const std::int64_t retained = parentEquity
        - (fixed.shares + fixed.capitalReserve - Z(fixed.treasury) + Z(oci) + Z(specialReserve) + Z(surplus));

    row.Set("实收资本（或股本）", fixed.shares);
    row.Set("资本公积", fixed.capitalReserve);
    row.Set("减：库存股", fixed.treasury);
    row.Set("其他综合收益", oci);
    row.Set("专项储备", specialReserve);
    row.Set("盈余公积", surplus);
    row.Set("未分配利润", retained);
    row.Set("归属于母公司股东权益合计", parentEquity);
    row.Set("少数股东权益", minority);
    row.Set("所有者权益（或股东权益）合计", equity);
    // The grand total of liabilities and equity is assets by construction, because equity = assets
    // − liabilities.
    row.Set("负债和所有者权益（或股东权益）总计", assets);
    return row;
}

IncomeQuarter IncomeOfQuarter(
    const Profile& p, Rng& rng, double revenue, double level, std::int64_t cash, bool yearEnd)
{
    const auto jitter = [&] { return rng.Uniform(0.9, 1.1); };
    IncomeQuarter q;
    q.revenue = Yuan(revenue);
    q.cost = Yuan(revenue * (1.0 - p.grossMargin) * rng.Uniform(0.98, 1.02));
    q.surcharges = Yuan(revenue * 0.006 * jitter());
    q.selling = Yuan(revenue * p.sellingRate * jitter());
    q.admin = Yuan(revenue * p.adminRate * jitter());
    q.rd = Yuan(revenue * p.rdRate * jitter());
    // The asset base × debtRatio × 0.35, at 4% a year, divided by 4 for one quarter. For the first
    // entry (600581) in its first year, before jitter: 1.8e10 × 1.6 × 0.58 × 0.35 × 0.04 / 4 ≈
    // 58.5 million.
    q.interestExpense = Yuan(level * p.assetsPerRevenue * p.debtRatio * 0.35 * 0.04 / 4.0 * jitter());
    // 1.2% a year on the cash held at the start of the quarter.
    q.interestIncome = Yuan(static_cast<double>(cash) * 0.012 / 4.0);
    // Net interest plus noise of up to ±0.1% of revenue.
    q.finance = q.interestExpense - q.interestIncome + Yuan(revenue * 0.001 * rng.Uniform(-1.0, 1.0));
    q.otherGains = Yuan(revenue * 0.004 * jitter());
    q.investIncome = Yuan(revenue * 0.006 * rng.Uniform(-0.5, 1.5));
    q.associateIncome = Yuan(static_cast<double>(q.investIncome) * 0.4);
    q.fairValue = p.investments ? Yuan(revenue * 0.002 * rng.Uniform(-1.0, 1.0)) : 0;
    q.creditLoss = -Yuan(revenue * 0.004 * jitter());
    // The year-end quarter books twelve times the impairment of other quarters.
    q.assetLoss = -Yuan(revenue * (yearEnd ? 0.012 : 0.001) * jitter());
    q.disposal = Yuan(revenue * 0.0005 * rng.Uniform(-1.0, 1.0));
    q.nonopIncome = Yuan(revenue * 0.001 * jitter());
    q.nonopExpense = Yuan(revenue * 0.0008 * jitter());
    const std::int64_t profit = q.TotalProfit();
    // A loss books a smaller deferred tax credit.
    q.tax = Yuan(static_cast<double>(profit) * p.taxRate * (profit > 0 ? 1.0 : 0.5));
    // The minority share is taken from net profit after tax.
    q.minority = Yuan(static_cast<double>(q.NetProfit()) * p.minorityShare);
    q.oci = Yuan(revenue * 0.0005 * rng.Uniform(-1.0, 1.0));
    q.ociMinority = Yuan(static_cast<double>(q.oci) * p.minorityShare);
    return q;
}

double RoundTo2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// ytd holds the totals since Q1, so each income row is cumulative within its year.
ValueRow IncomeRow(const Profile& p, const Fixed& fixed, const IncomeQuarter& ytd)
{
    const bool minority = p.minorityShare > 0;
    ValueRow row(StatementKind::Income);
    row.Set("一、营业总收入", ytd.revenue);
    row.Set("营业收入", ytd.revenue);
    row.Set("二、营业总成本", ytd.TotalCost());
    row.Set("营业成本", ytd.cost);
    row.Set("营业税金及附加", ytd.surcharges);
    row.Set("销售费用", ytd.selling);
    row.Set("管理费用", ytd.admin);
    row.Set("研发费用", ytd.rd);
    row.Set("财务费用", ytd.finance);
    row.Set("其中：利息费用", ytd.interestExpense);
    row.Set("其中：利息收入", ytd.interestIncome);
    row.Set("加：其他收益", ytd.otherGains);
    row.Set("投资收益", ytd.investIncome);
    row.Set("其中：对联营企业和合营企业的投资收益", ytd.associateIncome);
    row.Set("公允价值变动收益", If(p.investments, ytd.fairValue));
    row.Set("信用减值损失", ytd.creditLoss);
    row.Set("资产减值损失", ytd.assetLoss);
    row.Set("资产处置收益", ytd.disposal);
    row.Set("三、营业利润", ytd.OperatingProfit());
    row.Set("加：营业外收入", ytd.nonopIncome);
    row.Set("减：营业外支出", ytd.nonopExpense);
    row.Set("四、利润总额", ytd.TotalProfit());
    row.Set("减：所得税费用", ytd.tax);
    row.Set("五、净利润", ytd.NetProfit());
    row.Set("归属于母公司所有者的净利润", ytd.ParentProfit());
    row.Set("少数股东损益", If(minority, ytd.minority));
    // Parent profit per share, rounded to cents and written as a real; 1.2e9 over 1.0e9 shares
    // gives 1.2. Basic and diluted are the same.
    const double eps = RoundTo2(static_cast<double>(ytd.ParentProfit()) / static_cast<double>(fixed.shares));
    row.SetReal("基本每股收益", eps);
    row.SetReal("稀释每股收益", eps);
    row.Set("七、其他综合收益", ytd.oci);
    row.Set("八、综合收益总额", ytd.NetProfit() + ytd.oci);
    // Total comprehensive income split: the parent share is parent profit plus oci less the
    // minority part of oci.
    row.Set("归属于母公司所有者的综合收益总额", ytd.ParentProfit() + ytd.oci - ytd.ociMinority);
    row.Set("归属于少数股东的综合收益总额", If(minority, ytd.minority + ytd.ociMinority));
    return row;
}

CashQuarter CashOfQuarter(const Profile& p, Rng& rng, const IncomeQuarter& iq, double level,
    std::int64_t cash, int quarter, std::int64_t dividend)
{
    const double revenue = static_cast<double>(iq.revenue);
    const auto jitter = [&] { return rng.Uniform(0.9, 1.1); };
    CashQuarter q;
    q.sales = Yuan(revenue * 1.08 * rng.Uniform(0.94, 1.04));
    q.refund = p.exporter ? Yuan(revenue * 0.012 * jitter()) : 0;
    q.otherOpIn = Yuan(revenue * 0.015 * jitter());
    q.purchase = Yuan(static_cast<double>(iq.cost) * 1.10 * rng.Uniform(0.92, 1.05));
    q.staff = Yuan(revenue * (0.06 + p.rdRate * 0.6) * jitter()); // research is mostly wages
    q.taxesPaid = Yuan(revenue * 0.045 * jitter());
    q.otherOpOut = Yuan(static_cast<double>(iq.selling + iq.admin) * 0.45 * jitter());
    q.recover = p.investments ? Yuan(revenue * 0.05 * jitter()) : 0;
    q.investIncomeCash = Yuan(revenue * 0.004 * jitter());
    q.disposalCash = Yuan(revenue * 0.001 * jitter());
    q.capex = Yuan(revenue * p.capexRate * jitter());
    q.investPaid = p.investments ? Yuan(revenue * 0.05 * jitter()) : 0;
    q.repay = Yuan(revenue * 0.08 * jitter());
    // The dividend fixed at the end of the previous year is paid with the interest of Q3; in a
    // company's first year it is 0.
    q.dividendInterest = iq.interestExpense + (quarter == 3 ? dividend : 0);
    q.otherFinOut = Yuan(revenue * 0.003 * jitter());
    q.fx = p.exporter ? Yuan(revenue * 0.001 * rng.Uniform(-1.0, 1.0)) : 0;

    // Borrow what keeps the cash near its usual share of assets; pay back what is beyond.
    const double target = level * p.assetsPerRevenue * 0.12 * rng.Uniform(0.9, 1.1);
    const std::int64_t before = cash + q.Net();
    q.borrow = std::max(Yuan(revenue * 0.02), Yuan(target) - before);
    const std::int64_t after = before + q.borrow;
    if (static_cast<double>(after) > target * 1.3)
        q.repay += after - Yuan(target * 1.1);
    return q;
}

// opening is the cash at the start of the year. Because cashYtd sums the same quarters that
// DemoWriter adds to cash, the closing line equals the running cash after the quarter.
ValueRow CashflowRow(const Profile& p, const CashQuarter& ytd, std::int64_t opening)
{
    ValueRow row(StatementKind::Cashflow);
    const Opt refund = If(p.exporter, ytd.refund);
    row.Set("销售商品、提供劳务收到的现金", ytd.sales);
    row.Set("收到的税费返还", refund);
    row.Set("收到的其他与经营活动有关的现金", ytd.otherOpIn);
    // Subtotals are written out from the items so that they match the nets from CashQuarter.
    row.Set("经营活动现金流入小计", ytd.sales + Z(refund) + ytd.otherOpIn);
    row.Set("购买商品、接受劳务支付的现金", ytd.purchase);
    row.Set("支付给职工以及为职工支付的现金", ytd.staff);
    row.Set("支付的各项税费", ytd.taxesPaid);
    row.Set("支付的其他与经营活动有关的现金", ytd.otherOpOut);
    row.Set("经营活动现金流出小计", ytd.purchase + ytd.staff + ytd.taxesPaid + ytd.otherOpOut);
    row.Set("经营活动产生的现金流量净额", ytd.OperatingNet());

    row.Set("收回投资所收到的现金", If(p.investments, ytd.recover));
    row.Set("取得投资收益所收到的现金", ytd.investIncomeCash);
    row.Set("处置固定资产、无形资产和其他长期资产所收回的现金净额", ytd.disposalCash);
    // recover and investPaid are 0 when the profile has no investments, so the subtotals stay
    // right while those items are NULL.
    row.Set("投资活动现金流入小计", ytd.recover + ytd.investIncomeCash + ytd.disposalCash);
    row.Set("购建固定资产、无形资产和其他长期资产所支付的现金", ytd.capex);
    row.Set("投资所支付的现金", If(p.investments, ytd.investPaid));
    row.Set("投资活动现金流出小计", ytd.capex + ytd.investPaid);
    row.Set("投资活动产生的现金流量净额", ytd.InvestingNet());

    row.Set("取得借款收到的现金", ytd.borrow);
    row.Set("筹资活动现金流入小计", ytd.borrow);
    row.Set("偿还债务支付的现金", ytd.repay);
    row.Set("分配股利、利润或偿付利息所支付的现金", ytd.dividendInterest);
    row.Set("支付其他与筹资活动有关的现金", ytd.otherFinOut);
    row.Set("筹资活动现金流出小计", ytd.repay + ytd.dividendInterest + ytd.otherFinOut);
    row.Set("筹资活动产生的现金流量净额", ytd.FinancingNet());

    row.Set("四、汇率变动对现金及现金等价物的影响", If(p.exporter, ytd.fx));
    row.Set("五、现金及现金等价物净增加额", ytd.Net());
    row.Set("加：期初现金及现金等价物余额", opening);
    row.Set("六、期末现金及现金等价物余额", opening + ytd.Net());
    return row;
}

std::uint64_t SeedOf(std::string_view code)
{
    // The 64-bit FNV-1a offset basis and prime. The seed depends only on the code, so a company's
    // figures do not change with the order or number of companies.
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (const char c : code)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

class DemoWriter {
public:
    // One prepared insert per table, reused for every row of every company.
    explicit DemoWriter(TSQLiteDatabase& db)
        : balance_(db, StatementKind::BalanceSheet)
        , income_(db, StatementKind::Income)
        , cashflow_(db, StatementKind::Cashflow)
    {
    }

    void Company(const DemoEntry& entry)
    {
        const DemoCompany& c = entry.company;
        const Profile& p = entry.profile;
        Rng rng(SeedOf(c.code));
        // Equity of the first year. Shares are 15% of it in whole millions: for 600581, 1.2096e10
        // × 0.15 / 1e6 = 1814.4 goes through Yuan and is multiplied back by 1,000,000.
        const double firstEquity = p.revenue * p.assetsPerRevenue * (1.0 - p.debtRatio);
        Fixed fixed;
        fixed.shares = Yuan(firstEquity * 0.15 / 1e6) * 1000000;
        fixed.capitalReserve = Yuan(static_cast<double>(fixed.shares) * 2.0);
        if (p.treasuryRatio > 0)
            fixed.treasury = Yuan(static_cast<double>(fixed.shares) * p.treasuryRatio * 8.5);

        // Starting cash is 12% of the first asset base, the same share CashOfQuarter borrows
        // toward.
        std::int64_t cash = Yuan(p.revenue * p.assetsPerRevenue * 0.12);
        std::int64_t dividend = 0;
        for (int year = c.firstYear; year <= c.lastYear; ++year) {
            // Compound growth from the first year with ±3% per year; the quarters split this
            // amount by season.
            const double annual
                = p.revenue * std::pow(1.0 + p.growth, year - c.firstYear) * rng.Uniform(0.97, 1.03);
            // Kept for the year's cash flow rows, whose figures run from the start of the year.
            const std::int64_t opening = cash;
            IncomeQuarter incomeYtd;
            CashQuarter cashYtd;
            // The last year stops at lastQuarter: 000815 ends with the Q3 report of 2024.
            const int quarters = year == c.lastYear ? c.lastQuarter : 4;
            for (int quarter = 1; quarter <= quarters; ++quarter) {
                // Years since the start, to the end of this quarter: Q1 of the first year is 0.25,
                // so level grows within a year as well.
                const double years = (year - c.firstYear) + quarter / 4.0;
                const double level = p.revenue * std::pow(1.0 + p.growth, years);
                const double revenue
                    = annual * p.season[static_cast<std::size_t>(quarter - 1)] * rng.Uniform(0.97, 1.03);
                // Income is drawn first, then cash flows, then the balance sheet, all from one
                // rng, so reordering the calls changes every later figure.
                const IncomeQuarter iq = IncomeOfQuarter(p, rng, revenue, level, cash, quarter == 4);
                const CashQuarter cq = CashOfQuarter(p, rng, iq, level, cash, quarter, dividend);
                incomeYtd += iq;
                cashYtd += cq;
                // Kept for the October row, which sits between this quarter's opening and closing
                // cash.
                const std::int64_t previousCash = cash;
                cash += cq.Net();

                // quarter × 300 gives the month in the MMDD part: Q2 of 2023 is 20230000 + 600 +
                // 30 = 20230630, and Q4 is 20231231.
                const std::string date
                    = std::to_string(year * 10000 + quarter * 300 + (quarter == 1 || quarter == 4 ? 31 : 30));
                // The quarter-end months 3, 6, 9 and 12.
                const std::string period = ReportTypeOfMonth(quarter * 3);
                Insert(balance_, c, date, period, BalanceSheet(p, fixed, rng, level, cash));
                Insert(income_, c, date, period, IncomeRow(p, fixed, incomeYtd));
                Insert(cashflow_, c, date, period, CashflowRow(p, cashYtd, opening));

                // Only 600581 meets this, once, after its Q4 2023 rows. Its level is two months
                // before year end, and its cash is one third of the way through Q4's change. The
                // extra draws shift only this company's later figures.
                if (c.code == kDemoTypedCode && date == "20231231") {
                    // A balance sheet typed in for the end of October, between Q3 and Q4.
                    const double typedLevel = p.revenue * std::pow(1.0 + p.growth, years - 1.0 / 6.0);
                    const std::int64_t typedCash = previousCash + (cash - previousCash) / 3;
                    Insert(balance_, c, std::string(kDemoTypedDate), std::string(kDemoTypedPeriod),
                        BalanceSheet(p, fixed, rng, typedLevel, typedCash));
                }
            }
            // 30% of the full year's parent profit, never negative; CashOfQuarter pays it in Q3 of
            // the next year.
            dividend = std::max<std::int64_t>(0, Yuan(static_cast<double>(incomeYtd.ParentProfit()) * 0.3));
        }
    }

private:
    static void Insert(StatementInserter& inserter, const DemoCompany& c, const std::string& date,
        const std::string& period, const ValueRow& row)
    {
        // The key order that StatementInserter::Insert expects: code, name, date, period, group.
        const std::string_view keys[] = {c.code, c.name, date, period, c.group};
        inserter.Insert(keys, row.Values());
    }

    StatementInserter balance_;
    StatementInserter income_;
    StatementInserter cashflow_;
};

} // namespace

std::span<const DemoCompany> DemoCompanies()
{
    // The span views a constexpr array with static storage, so it stays valid for the whole
    // program.
    return kDemoCompanies;
}

void WriteDemoData(TSQLiteDatabase& db)
{
    // All companies go into one transaction; the writer's block ends before Commit, as in
    // WriteBenchmarkData.
    vrn::platform::TSQLiteTransaction transaction(db);
    {
        DemoWriter writer(db);
        for (const DemoEntry& entry : kDemo)
            writer.Company(entry);
    }
    transaction.Commit();
}

} // namespace vrn::dbbuild
