// Rng and ValueRow: the deterministic random numbers and value rows of the data generators.
#pragma once

#include "platform/db/sqlite_database.h"
#include "workbench/statements/statement_tables.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Pieces shared by the demo and the benchmark generators.
namespace vrn::dbbuild::detail {

// SplitMix64: tiny, fast, and the same sequence on every platform and standard library
// (the <random> distributions are not), which the benchmark data relies on.
class Rng {
public:
    explicit Rng(std::uint64_t seed)
        : state_(seed)
    {
    }
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Uniform in [0, n).
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    bool Chance(double p) { return Unit() < p; }

private:
    std::uint64_t state_;
};

inline std::int64_t Yuan(double amount)
{
    return static_cast<std::int64_t>(std::llround(amount));
}

// 0-based index of a value column by name; throws std::logic_error for an unknown name, so
// a misspelt line item in a generator fails loudly instead of writing nothing.
int ColumnIndex(vrn::statements::StatementKind kind, std::string_view name);

// One row of value columns, NULL until set.
class ValueRow {
public:
    explicit ValueRow(vrn::statements::StatementKind kind);
    void Set(std::string_view column, std::int64_t value);
    void Set(std::string_view column, std::optional<std::int64_t> value);
    void SetReal(std::string_view column, double value);
    std::span<const vrn::platform::SqlValue> Values() const { return values_; }

private:
    vrn::statements::StatementKind kind_;
    std::vector<vrn::platform::SqlValue> values_;
};

} // namespace vrn::dbbuild::detail
