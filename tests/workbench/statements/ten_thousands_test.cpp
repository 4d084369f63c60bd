/*
 * Checks that TenThousandsText turns an integer's text into the same two-decimal text that
 * FormatFixed2 gives for the value divided by 10000. The inputs are a list of edge values, 20000
 * pseudo-random integers, and other spellings of whole numbers, some of which must throw
 * EConvertError.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/text/errors.h"
#include "platform/text/text.h"
#include "workbench/statements/ten_thousands.h"

using namespace vrn::statements;

namespace {

// The integer shortcut must give exactly the text of the general rounding path.
TEST(TenThousandsText, IntegerShortcutAgreesWithTheGeneralPath)
{
    // Values at the rounding boundary of the second decimal: 49, 50 and 51 are 0.0049, 0.005 and
    // 0.0051 in ten thousands, and 99999950 is where 9999.995 carries to 10000.00.
    std::vector<std::int64_t> values = {0, 1, -1, 49, 50, -50, 51, 149, 150, -150, 26750, -1250, 1234567,
        99999949, 99999950, -99999950, 999'999'999'999'999, -999'999'999'999'999};
    // A fixed start for the xorshift steps below, so every run tests the same 20000 values.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // digits runs from 1 to 15, so the values cover every length up to the shortcut's limit;
        // bit 0 picks the sign and the magnitude uses the bits above 8.
        const int digits = 1 + static_cast<int>(x % 15);
        std::int64_t limit = 1;
        for (int d = 0; d < digits; ++d)
            limit *= 10;
        const auto v = static_cast<std::int64_t>((x >> 8) % static_cast<std::uint64_t>(limit));
        values.push_back((x & 1) ? -v : v);
    }
    for (std::int64_t v : values)
        ASSERT_EQ(TenThousandsText(std::to_string(v)),
            vrn::platform::FormatFixed2(static_cast<double>(v) / 10000.0))
            << v;
    // Other spellings of whole numbers, and one past the shortcut's 15 digits.
    const struct {
        const char* text;
        const char* wan;
    } spellings[] = {{" 7 ", "0.00"}, {"+12345", "1.23"}, {"-0", "0.00"}, {"0001234567", "123.46"},
        {"-999999999999999", "-100000000000.00"}, {"1234567890123456", "123456789012.35"}, {"12345.", "1.23"},
        {"-", ""}};
    for (const auto& c : spellings) {
        // An empty expected text marks a spelling that must throw.
        if (*c.wan)
            EXPECT_EQ(TenThousandsText(c.text), c.wan) << c.text;
        else
            EXPECT_THROW(TenThousandsText(c.text), vrn::platform::EConvertError) << c.text;
    }
    // Nineteen digits is past the shortcut, so this must still match the general path's double
    // division.
    EXPECT_EQ(TenThousandsText("9223372036854775807"),
        vrn::platform::FormatFixed2(9223372036854775807.0 / 10000.0));
    EXPECT_THROW(TenThousandsText("1,5"), vrn::platform::EConvertError);
}

} // namespace
