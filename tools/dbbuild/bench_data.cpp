// Full-market data for benchmarks: thousands of companies, every value column filled with
// figures of realistic size. Deterministic for a shape, so runs can be compared.

#include "dbbuild/db_build.h"
#include "dbbuild/generator.h"
#include "platform/text/text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace vrn::dbbuild {

using detail::Rng;
using vrn::platform::SqlValue;
using vrn::platform::TSQLiteDatabase;
using vrn::statements::StatementKind;

namespace {

// BenchmarkCompanyCode takes the prefix from index % 10 and appends index / 10 as three digits.
// Below kMaxBenchmarkCompanies that is at most 999, so each code has six digits and the ten
// distinct prefixes make the codes unique. For example, 1234 gives "002" + "123".
constexpr std::string_view kCodeSeries[]
    = {"600", "000", "300", "601", "002", "688", "603", "001", "301", "605"};
// The three name tables have 20, 20 and 25 entries, and 20 × 20 × 25 = 10000 =
// kMaxBenchmarkCompanies, so BenchmarkCompanyName gives each valid index its own combination.
constexpr std::string_view kNameFirst[] = {"华", "东", "南", "北", "中", "新", "金", "瑞", "恒", "海", "天",
    "长", "国", "宏", "振", "永", "盛", "安", "鑫", "远"};
constexpr std::string_view kNameSecond[] = {"泰", "岳", "川", "辰", "芯", "丰", "达", "源", "通", "力", "信",
    "和", "康", "明", "锦", "润", "峰", "科", "晟", "邦"};
constexpr std::string_view kNameTrade[] = {"重工", "新材料", "生物医药", "电子科技", "食品", "光电", "物流",
    "化工", "能源", "汽车", "机械", "软件", "通信", "建设", "环保", "农业", "纺织", "传媒", "电力", "矿业",
    "钢铁", "医疗", "半导体", "置业", "旅游"};

// Shared by the three company functions; it keeps index / 10 to three digits and the name lookups
// inside their tables.
void CheckIndex(int index)
{
    if (index < 0 || index >= kMaxBenchmarkCompanies)
        throw EDbBuildError(
            vrn::platform::Substitute("benchmark company index out of range: %1", {std::to_string(index)}));
}

// Probability of a NULL and of a value stored with cents (a double) among the amounts.
constexpr double kNullShare = 0.04;
// A column is NULL when its draw u is below 0.04, a cents value when u is from 0.04 up to 0.12,
// and a whole yuan otherwise.
constexpr double kRealShare = 0.08;

// Typical size of each line item relative to the company's scale: fixed for a table, so
// that the same column has the same order of magnitude in every company.
std::vector<double> ColumnWeights(StatementKind kind)
{
    // The seed depends only on the table kind and not on spec.seed. A column therefore keeps the
    // same weight in every company and every run, and its weight is 10 raised to a draw from
    // Uniform(-3, 0).
    Rng rng(0x5EED0000ull + static_cast<std::uint64_t>(kind));
    std::vector<double> weights(vrn::statements::ValueColumns(kind).size());
    for (double& w : weights)
        w = std::pow(10.0, rng.Uniform(-3.0, 0.0));
    return weights;
}

class BenchmarkWriter {
public:
    BenchmarkWriter(TSQLiteDatabase& db, const BenchmarkSpec& shape)
        : spec_(shape)
        , dates_(BenchmarkDates(shape.dates))
        , tables_{MakeTable(db, StatementKind::BalanceSheet), MakeTable(db, StatementKind::Income),
              MakeTable(db, StatementKind::Cashflow)}
    {
        // tables_[1] is the Income table, by the constructor's order. These columns are
        // overwritten after Fill with per-share sized values instead of scaled amounts.
        for (const char* name : {"基本每股收益", "稀释每股收益", "六、每股收益"})
            tables_[1].perShare.push_back(detail::ColumnIndex(StatementKind::Income, name));
    }

    void Company(int index)
    {
        // Multiplying by index + 1 keeps company 0 from getting spec_.seed unmixed. Each company's
        // numbers depend only on the seed and its index, not on how many companies were written
        // before it.
        Rng rng(spec_.seed ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(index + 1)));
        rng.Next();
        const std::string code = BenchmarkCompanyCode(index);
        const std::string name = BenchmarkCompanyName(index);
        const std::string group = BenchmarkCompanyGroup(index);
        const double scale = std::pow(10.0, rng.Uniform(8.0, 11.0));
        const double eps = rng.Uniform(-0.5, 3.0);
        for (std::size_t d = 0; d < dates_.size(); ++d) {
            const std::string& date = dates_[d];
            // Reads MM from a YYYYMMDD date; "20240930" gives 9.
            const int month = (date[4] - '0') * 10 + (date[5] - '0');
            const std::string period = ReportTypeOfMonth(month);
            // Figures shrink by 2% per quarter going back from the newest date: with d = 40 the
            // size is about 0.45 of scale.
            const double size = scale * std::pow(1.02, -static_cast<double>(d));
            const std::string_view keys[] = {code, name, date, period, group};
            // All three tables draw from the one rng in this fixed order, so reordering them
            // changes every later figure.
            for (TableState& table : tables_) {
                Fill(table, rng, size, eps);
                table.inserter->Insert(keys, table.values);
            }
        }
    }

private:
    struct TableState {
        std::unique_ptr<StatementInserter> inserter;
        std::vector<double> weights;
        std::vector<int> perShare;
        std::vector<SqlValue> values;
    };

    static TableState MakeTable(TSQLiteDatabase& db, StatementKind kind)
    {
        TableState t;
        t.inserter = std::make_unique<StatementInserter>(db, kind);
        t.weights = ColumnWeights(kind);
        t.values.resize(t.weights.size());
        return t;
    }

    static void Fill(TableState& table, Rng& rng, double size, double eps)
    {
        // Each column takes one Unit draw to choose NULL, cents or whole yuan, then, unless it is
        // NULL, a size draw and a 5% chance of turning negative.
        for (std::size_t c = 0; c < table.values.size(); ++c) {
            const double u = rng.Unit();
            if (u < kNullShare) {
                table.values[c] = std::monostate{};
                continue;
            }
            double amount = size * table.weights[c] * rng.Uniform(0.7, 1.3);
            if (rng.Chance(0.05))
                amount = -amount;
            if (u < kNullShare + kRealShare)
                table.values[c] = std::round(amount * 100.0) / 100.0;
            else
                table.values[c] = detail::Yuan(amount);
        }
        // Runs after the loop, so per-share columns are never NULL and never depend on size; the
        // result is eps × 0.8–1.2, rounded to cents.
        for (const int c : table.perShare)
            table.values[static_cast<std::size_t>(c)]
                = std::round(eps * rng.Uniform(0.8, 1.2) * 100.0) / 100.0;
    }

    // A reference: the shape passed to the constructor must outlive the writer, as it does in
    // WriteBenchmarkData.
    const BenchmarkSpec& spec_;
    std::vector<std::string> dates_;
    std::array<TableState, 3> tables_;
};

} // namespace

std::string BenchmarkCompanyCode(int index)
{
    CheckIndex(index);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", index / 10);
    return std::string(kCodeSeries[index % 10]) + digits;
}

std::string BenchmarkCompanyName(int index)
{
    CheckIndex(index);
    const auto i = static_cast<std::size_t>(index);
    return std::string(kNameFirst[i % 20]) + std::string(kNameSecond[(i / 20) % 20])
        + std::string(kNameTrade[(i / 400) % 25]);
}

std::string BenchmarkCompanyGroup(int index)
{
    CheckIndex(index);
    // Indexes 0, 10, 20 and so on get an empty group.
    return index % 10 == 0 ? std::string()
                           : vrn::platform::Substitute("分组%1", {std::to_string(index % 10)});
}

std::vector<std::string> BenchmarkDates(int count)
{
    if (count < 0 || count > kMaxBenchmarkDates)
        throw EDbBuildError(
            vrn::platform::Substitute("benchmark date count out of range: %1", {std::to_string(count)}));
    static constexpr int kMonthDay[] = {331, 630, 930, 1231};
    const int latestYear = vrn::platform::StrToInt(kBenchmarkLatestDate.substr(0, 4));
    // Example with count 3: latest = 2024 × 4 + 3 = 8099. For k = 0, 8099 / 4 = 2024 and 8099 % 4
    // = 3, giving 20241231; k = 1 gives 20240930 and k = 2 gives 20240630. A year's Q4 is reached
    // again at k = 4: 8095 gives 20231231.
    const int latest = latestYear * 4 + 3; // quarters since year 0; kBenchmarkLatestDate is a Q4
    std::vector<std::string> dates;
    dates.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int quarter = latest - k;
        dates.push_back(std::to_string(quarter / 4 * 10000 + kMonthDay[quarter % 4]));
    }
    return dates;
}

void CheckBenchmarkSpec(const BenchmarkSpec& shape)
{
    if (shape.companies < 1 || shape.companies > kMaxBenchmarkCompanies)
        throw EDbBuildError(vrn::platform::Substitute(
            "number of companies must be 1 to %1", {std::to_string(kMaxBenchmarkCompanies)}));
    if (shape.dates < 1 || shape.dates > kMaxBenchmarkDates)
        throw EDbBuildError(vrn::platform::Substitute(
            "number of dates must be 1 to %1", {std::to_string(kMaxBenchmarkDates)}));
}

void WriteBenchmarkData(TSQLiteDatabase& db, const BenchmarkSpec& shape)
{
    CheckBenchmarkSpec(shape);
    // The writer sits in its own block, so its inserters are destroyed before Commit runs.
    vrn::platform::TSQLiteTransaction transaction(db);
    {
        BenchmarkWriter writer(db, shape);
        for (int i = 0; i < shape.companies; ++i)
            writer.Company(i);
    }
    transaction.Commit();
}

} // namespace vrn::dbbuild
