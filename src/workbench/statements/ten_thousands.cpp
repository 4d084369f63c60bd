#include "workbench/statements/ten_thousands.h"

#include <charconv>
#include <cstdint>

#include "platform/text/errors.h"
#include "platform/text/text.h"

namespace vrn::statements {

namespace {

// Below 10^15 the quotient's shortest decimal form is exactly i / 10000, so rounding it at
// two decimals is rounding i at hundreds: integer arithmetic gives the same text as the
// general path, many times faster.
constexpr std::int64_t kExactWhole = 1'000'000'000'000'000;

// Writes the ten-thousands text of a whole number of yuan, |i| < kExactWhole, and returns its
// length; 20 characters are enough.
std::size_t wholeTenThousands(std::int64_t i, char* out)
{
    const bool negative = i < 0;
    const std::int64_t hundredths = ((negative ? -i : i) + 50) / 100;
    char* p = out;
    if (negative && hundredths != 0)
        *p++ = '-';
    p = std::to_chars(p, p + 17, hundredths / 100).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + hundredths % 100 / 10);
    *p++ = static_cast<char>('0' + hundredths % 10);
    return static_cast<std::size_t>(p - out);
}

// A whole number of yuan as integers are stored: a sign and up to 15 digits, nothing else;
// the common case, read without the general number grammar.
std::optional<std::int64_t> plainWhole(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        text.remove_prefix(1);
    if (text.empty() || text.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

} // namespace

std::string TenThousandsText(const vrn::platform::Decimal& value);

std::optional<std::string> TryTenThousandsText(std::string_view text)
{
    const std::string_view trimmed = vrn::platform::TrimView(text);
    if (const std::optional<std::int64_t> whole = plainWhole(trimmed)) {
        char out[24];
        return std::string(out, wholeTenThousands(*whole, out));
    }
    const std::optional<vrn::platform::Decimal> value = vrn::platform::ParseDecimal(trimmed);
    if (!value)
        return std::nullopt;
    return TenThousandsText(*value);
}

std::string TenThousandsText(std::string_view text)
{
    if (std::optional<std::string> converted = TryTenThousandsText(text))
        return std::move(*converted);
    throw vrn::platform::EConvertError(vrn::platform::NotAFloatMessage(text));
}

std::string TenThousandsText(const vrn::platform::Decimal& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        if (*i > -kExactWhole && *i < kExactWhole) {
            char out[24];
            return std::string(out, wholeTenThousands(*i, out));
        }
        return vrn::platform::FormatFixed2(static_cast<double>(*i) / 10000.0);
    }
    return vrn::platform::FormatFixed2(std::get<double>(value) / 10000.0);
}

} // namespace vrn::statements
