/*
 * Builds the companies-by-dates table of one line item. Each stored value is first put in the form
 * a grid cell would show it. It is then turned into its ten-thousands text if asked, parsed for
 * the chart, and placed in the column of its date. A date not seen before opens a new column,
 * placed by the store's order. AddCompany must come before AddValue, since every value goes to the
 * company added last.
 */
#include "workbench/compare/compare_pivot.h"

#include <QString>
#include <QUtf8StringView>
#include <stdexcept>

#include "platform/text/errors.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "workbench/statements/ten_thousands.h"

namespace vrn::compare {

namespace {

// A text as a grid cell holds it: broken UTF-8 reads as U+FFFD there, so dates that differ
// only in broken bytes are one date.
std::string asShown(std::string_view text)
{
    // Valid UTF-8 is returned byte for byte; only broken text takes the QString round trip, where
    // each bad sequence becomes U+FFFD.
    if (QUtf8StringView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8())
        return std::string(text);
    return vrn::platform::Utf8ToQString(text).toStdString();
}

CompareValue valueOf(std::string text, bool tenThousands)
{
    // Empty-value texts keep their own text, chart as 0 and never reach the ten-thousands
    // conversion.
    if (vrn::platform::IsEmptyValueText(text))
        return {std::move(text), 0.0};
    // Runs before any member of the pivot changes, so a conversion that throws leaves the table as
    // it was.
    if (tenThousands)
        text = vrn::statements::TenThousandsText(text);
    // A text that doesn't parse keeps an empty number; the error only surfaces when Charted is
    // asked for it.
    const std::optional<double> number = vrn::platform::ParseDouble(text);
    return {std::move(text), number};
}

} // namespace

double CompareValue::Charted() const
{
    if (!number)
        throw vrn::platform::EConvertError(vrn::platform::NotAFloatMessage(text));
    return *number;
}

void ComparePivot::AddCompany(std::string name)
{
    // The new row gets one default value per existing column, so every company's values stay as
    // long as dates_.
    companies_.push_back({std::move(name), std::vector<CompareValue>(dates_.size())});
}

void ComparePivot::AddValue(const vrn::statements::DatedValue& stored)
{
    if (companies_.empty())
        throw std::logic_error("A value needs a company to belong to");
    CompareValue value = valueOf(asShown(vrn::platform::TrimView(stored.value)), tenThousands_);
    std::string date = asShown(stored.date);
    size_t col = 0;
    // Looks for an existing column whose key equals this date's text; col ends at keys_.size()
    // when none does.
    while (col < keys_.size() && keys_[col] != date)
        ++col;
    if (col == keys_.size()) {
        col = 0;
        // Skips every column whose order is at least this row's, so the new column goes after all
        // equal or higher orders; e.g. orders {5, 3} and a new order 3 give col 2.
        while (col < orders_.size() && orders_[col] >= stored.order)
            ++col;
        keys_.insert(keys_.begin() + static_cast<std::ptrdiff_t>(col), vrn::platform::Trim(date));
        orders_.insert(orders_.begin() + static_cast<std::ptrdiff_t>(col), stored.order);
        dates_.insert(dates_.begin() + static_cast<std::ptrdiff_t>(col), std::move(date));
        // Every company, earlier ones too, gets an empty value in the new column, keeping all
        // value rows aligned with dates_.
        for (CompareRow& company : companies_)
            company.values.insert(company.values.begin() + static_cast<std::ptrdiff_t>(col), CompareValue{});
    }
    // A later value of the same date overwrites the earlier one.
    companies_.back().values[col] = std::move(value);
}

void ComparePivot::AddValues(std::span<const vrn::statements::DatedValue> stored)
{
    // Nothing catches here, so a throwing value stops the loop with the values before it kept.
    for (const vrn::statements::DatedValue& value : stored)
        AddValue(value);
}

} // namespace vrn::compare
