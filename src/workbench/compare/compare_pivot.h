// ComparePivot: one line item of several companies as companies × report dates, without widgets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/statements/statement_store.h"

namespace vrn::compare {

// One company's value at one report date.
struct CompareValue {
    // As the value grid shows it: the stored text trimmed, or its ten-thousands form; empty
    // where the company has no row of the date.
    std::string text;
    // As the chart draws it: 0 for the texts of no value (empty, "-", "null"); none for a text
    // that is no number.
    std::optional<double> number = 0.0;

    // The number; a text that is no number throws EConvertError
    // ("'<text>' is not a valid floating point value").
    double Charted() const;
};

// One company's row: its name as listed and one value per date of the pivot.
struct CompareRow {
    std::string name;
    std::vector<CompareValue> values;
};

// The report dates of every company added, newest first, and each company's value at each.
// Companies are added one after another, each followed by its stored rows as the store reads
// them. A date joins the column whose date, trimmed, it equals; any other opens a new column
// after every column whose order (DatedValue::order, the store's own) is as high or higher,
// so that the chart's time axis runs in order and among dates of one order the first met
// stays first.
class ComparePivot {
public:
    explicit ComparePivot(bool tenThousands = false)
        : tenThousands_(tenThousands)
    {
    }

    // A company with no value at any date so far; the values added next are its.
    void AddCompany(std::string name);

    // The last company's stored value at a report date, a later value of a date in place of
    // an earlier one. In ten-thousands a text that is no number throws EConvertError before
    // anything changes. Needs a company.
    void AddValue(const vrn::statements::DatedValue& stored);
    // Each in turn; a failure keeps the values added before it.
    void AddValues(std::span<const vrn::statements::DatedValue> stored);

    bool TenThousands() const { return tenThousands_; }
    // As stored (broken UTF-8 as a grid shows it), newest first.
    const std::vector<std::string>& Dates() const { return dates_; }
    // In the order added.
    const std::vector<CompareRow>& Companies() const { return companies_; }

private:
    bool tenThousands_;
    std::vector<std::string> dates_;
    std::vector<std::string> keys_; // each date trimmed: what a later date must equal to join it
    std::vector<std::int64_t> orders_; // each column's order, from the row that opened it
    std::vector<CompareRow> companies_;
};

} // namespace vrn::compare
