/*
 * Maps value-column names to their positions for each statement kind, and stores typed cells in a
 * ValueRow with one cell per value column. Each Set finds its column through ColumnIndex, so the
 * cells follow ValueColumns order. An unknown name throws before anything is written.
 */
#include "dbbuild/generator.h"

#include "platform/text/text.h"

#include <array>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace vrn::dbbuild::detail {

using vrn::statements::StatementKind;

int ColumnIndex(StatementKind kind, std::string_view name)
{
    using Index = std::unordered_map<std::string_view, int>;
    // Built once, on the first call. The enum's numeric value picks one of three maps. If a column
    // name repeats, emplace keeps its first position.
    static const std::array<Index, 3> indexes = [] {
        std::array<Index, 3> built;
        for (const StatementKind k : vrn::statements::kAllKinds) {
            const auto columns = vrn::statements::ValueColumns(k);
            for (std::size_t i = 0; i < columns.size(); ++i)
                built[static_cast<std::size_t>(k)].emplace(columns[i], static_cast<int>(i));
        }
        return built;
    }();
    const Index& index = indexes[static_cast<std::size_t>(kind)];
    const auto it = index.find(name);
    if (it == index.end()) {
        throw std::logic_error(
            vrn::platform::Substitute("no column %1 in table %2", {name, vrn::statements::TableName(kind)}));
    }
    return it->second;
}

ValueRow::ValueRow(StatementKind kind)
    : kind_(kind)
    , values_(vrn::statements::ValueColumns(kind).size())
{
}

void ValueRow::Set(std::string_view column, std::int64_t value)
{
    values_[static_cast<std::size_t>(ColumnIndex(kind_, column))] = value;
}

void ValueRow::Set(std::string_view column, std::optional<std::int64_t> value)
{
    auto& cell = values_[static_cast<std::size_t>(ColumnIndex(kind_, column))];
    // An empty optional writes monostate, so the cell stays NULL.
    if (value)
        cell = *value;
    else
        cell = std::monostate{};
}

void ValueRow::SetReal(std::string_view column, double value)
{
    values_[static_cast<std::size_t>(ColumnIndex(kind_, column))] = value;
}

} // namespace vrn::dbbuild::detail
