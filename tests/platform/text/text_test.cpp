/*
 * Tests the text helpers: the GB18030 codec in both directions, trimming and name comparison, the
 * decimal grammar behind ParseDecimal, ParseDouble and StrToFloat, StrToInt and TryStrToInt with
 * their exception, positional %n substitution, and the FormatFixed2 and FormatShortest number
 * formatters. Most tests run a table of inputs and expected outputs through a loop and echo the
 * input when a check fails. Utf8Of builds the UTF-8 form of a code point so whole Unicode ranges
 * can be round-tripped through the codec, and kReplacement is the UTF-8 form of U+FFFD, which the
 * decoder emits for bad bytes.
 */
#include "platform/text/errors.h"
#include "platform/text/text.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace vrn::platform;

namespace {

// Picks the length by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, otherwise
// four. For example U+4E00 gives 0xE4 0xB8 0x80. The code point is taken as given, with no check
// for surrogates or values past U+10FFFF.
std::string Utf8Of(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return s;
}

// The three UTF-8 bytes of U+FFFD, the Unicode replacement character.
const std::string kReplacement = "\xEF\xBF\xBD";

} // namespace

// ---- GB18030 codec ----

TEST(GbkCodec, KnownBytes)
{
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const std::vector<Case> cases = {
        {"分组1",
            "\xB7\xD6\xD7\xE9"
            "1"},
        {"全部", "\xC8\xAB\xB2\xBF"},
        {"万元", "\xCD\xF2\xD4\xAA"},
        {"啊", "\xB0\xA1"},
        {"€", "\xA2\xE3"},
        {"𠀀", "\x95\x32\x82\x36"}, // outside GBK: GB18030's four-byte form
        {"a=分组;[x]", "a=\xB7\xD6\xD7\xE9;[x]"},
    };
    // Each pair is checked in both directions, so every text here must round-trip exactly.
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8) << c.utf8;
    }
}

TEST(GbkCodec, EveryTwoByteCodeRoundTrips)
{
    int decoded = 0;
    // GBK lead bytes run from 0x81 to 0xFE and trail bytes from 0x40 to 0xFE, skipping 0x7F. That
    // gives 126 × 190 = 23940 codes, and each one must decode to something other than U+FFFD and
    // encode back to the same two bytes.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            std::string utf8 = GbkToUtf8(gbk);
            ASSERT_NE(utf8, kReplacement) << std::hex << lead << ' ' << trail;
            ASSERT_EQ(Utf8ToGbk(utf8), gbk) << std::hex << lead << ' ' << trail;
            ++decoded;
        }
    }
    EXPECT_EQ(decoded, 126 * 190);
}

TEST(GbkCodec, EveryCjkCharacterRoundTrips)
{
    // The unified ideographs, extension A and a slice of extension B, all in one text.
    std::string all;
    // Covers U+4E00–U+9FFF, U+3400–U+4DBF and U+20000–U+20FFF; the last range can only be written
    // in GB18030's four-byte form.
    for (char32_t cp = 0x4E00; cp <= 0x9FFF; ++cp)
        all += Utf8Of(cp);
    for (char32_t cp = 0x3400; cp <= 0x4DBF; ++cp)
        all += Utf8Of(cp);
    for (char32_t cp = 0x20000; cp <= 0x20FFF; ++cp)
        all += Utf8Of(cp);
    std::string gbk = Utf8ToGbk(all);
    // The encoder's replacement is '?', as InvalidBytesAreReplaced shows, and the input holds no
    // '?', so finding one means a character was lost.
    EXPECT_EQ(gbk.find('?'), std::string::npos);
    EXPECT_EQ(GbkToUtf8(gbk), all);
}

TEST(GbkCodec, InvalidBytesAreReplaced)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // The decoder replaces a bad byte with U+FFFD and resumes at the next byte. A lead byte
    // followed by an invalid trail yields one replacement, and the trail is then read on its own,
    // which is why the 0x20 comes out as a space.
    const std::vector<Case> toUtf8 = {
        {"a\xFF"
         "b",
            "a" + kReplacement + "b"},
        {"\x80", kReplacement}, {"x\x81", "x" + kReplacement}, // lead byte cut off at the end
        {"\xB7\xD6\x81\x20z", "分" + kReplacement + " z"}, // lead byte with a bad trail
        {"\xB7\xD6\xFF\xD7\xE9", "分" + kReplacement + "组"}, // decoding resumes after it
    };
    for (const Case& c : toUtf8)
        EXPECT_EQ(GbkToUtf8(c.in), c.out);

    // Invalid UTF-8 is replaced with '?': the overlong pair gives two and the encoded surrogate
    // three, one per byte, while the truncated sequence counts as a single '?'.
    const std::vector<Case> toGbk = {
        {"a\xFF"
         "b",
            "a?b"},
        {"\xE5\x88", "?"}, // truncated sequence
        {"\xC0\xAF", "??"}, // overlong form
        {"\xED\xA0\x80", "???"}, // encoded surrogate
        {"分\x80组", "\xB7\xD6?\xD7\xE9"},
    };
    for (const Case& c : toGbk)
        EXPECT_EQ(Utf8ToGbk(c.in), c.out);
}

TEST(GbkCodec, AsciiPassesUnchanged)
{
    // Control bytes, DEL, an embedded NUL and the empty string must all pass through both
    // directions byte for byte.
    const std::string ascii("key = 1\r\n\t\x01\x7F", 13);
    const std::string withNul("a\0b", 3);
    for (const std::string& s : {ascii, withNul, std::string()}) {
        EXPECT_EQ(GbkToUtf8(s), s);
        EXPECT_EQ(Utf8ToGbk(s), s);
    }
}

// ---- Trimming and names ----

TEST(TextTrim, RemovesBytesUpToBlankAtBothEnds)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Trim and TrimView must agree on every case, including the empty and all-blank texts; inner
    // blanks stay, as "a b" shows.
    const std::vector<Case> cases = {
        {"", ""}, {"   ", ""}, {"  3  ", "3"}, {"\t\r\n12.5\r\n", "12.5"},
        {std::string("\0\x1F x \x01", 6), "x"}, {"a b", "a b"},
        {" 分组1\x7F ", "分组1\x7F"}, // DEL is above the blank and stays
        {"\xA1\xA1x", "\xA1\xA1x"}, // ideographic space in GBK is not trimmed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trim(c.in), c.out);
        EXPECT_EQ(TrimView(c.in), c.out);
    }
}

TEST(TextNames, SameTextAsciiIgnoresOnlyAsciiCase)
{
    EXPECT_TRUE(SameTextAscii("Option_Group", "option_GROUP"));
    EXPECT_TRUE(SameTextAscii("", ""));
    EXPECT_TRUE(SameTextAscii("分组", "分组"));
    EXPECT_FALSE(SameTextAscii("skin", "skin "));
    EXPECT_FALSE(SameTextAscii("a", "b"));
    EXPECT_FALSE(SameTextAscii("[", "{")); // '[' and '{' differ by the case bit but are no letters
    EXPECT_FALSE(SameTextAscii("@", "`"));
    EXPECT_FALSE(SameTextAscii("\xC3\xA9", "\xC3\x89")); // é and É: not ASCII
}

TEST(TextNames, EmptyValueTexts)
{
    // After trimming, an empty text, a single '-' or "null" in any case counts as empty; near
    // misses such as "--" or "nul", and "0", are real values.
    for (const char* s : {"", "  ", "-", " - ", "null", "NULL", "Null", "\tnUlL\r\n"})
        EXPECT_TRUE(IsEmptyValueText(s)) << s;
    for (const char* s : {"0", "--", "nul", "nulls", "- 1", "none"})
        EXPECT_FALSE(IsEmptyValueText(s)) << s;
}

// ---- Decimal grammar ----

TEST(DecimalGrammar, AcceptedNumbers)
{
    struct Case {
        const char* text;
        bool isInt;
        std::int64_t i;
        double d;
    };
    // A whole number within int64 reads as int64, while anything with a point or an exponent, or
    // an integer outside int64, reads as double. For example 9223372036854775808 is one past the
    // int64 maximum, so it becomes a double.
    const std::vector<Case> cases = {
        {"12.5", false, 0, 12.5},
        {"-3", true, -3, 0},
        {"1e3", false, 0, 1000.0},
        {"7", true, 7, 0},
        {"+.5", false, 0, 0.5},
        {"5.", false, 0, 5.0},
        {"1E-2", false, 0, 0.01},
        {"-0", true, 0, 0},
        {"+42", true, 42, 0},
        {"007", true, 7, 0},
        {"-.5e+1", false, 0, -5.0},
        {"0.000", false, 0, 0.0},
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max(), 0},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min(), 0},
        {"9223372036854775808", false, 0, 9223372036854775808.0},
        {"-9223372036854775809", false, 0, -9223372036854775809.0},
        {"1e-400", false, 0, 0.0}, // underflow reads as zero
        {"0e999999999999", false, 0, 0.0},
        {"1.7976931348623157e308", false, 0, std::numeric_limits<double>::max()},
    };
    for (const Case& c : cases) {
        std::optional<Decimal> v = ParseDecimal(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        if (c.isInt) {
            ASSERT_TRUE(std::holds_alternative<std::int64_t>(*v)) << c.text;
            EXPECT_EQ(std::get<std::int64_t>(*v), c.i) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<double>(*v)) << c.text;
            EXPECT_EQ(std::get<double>(*v), c.d) << c.text;
        }
        // ParseDouble accepts the same texts and returns the int64 ones as a double.
        std::optional<double> d = ParseDouble(c.text);
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.isInt ? static_cast<double>(c.i) : c.d) << c.text;
    }
}

TEST(DecimalGrammar, RejectedTexts)
{
    // Blanks, separators, hex, inf and nan, suffixes and non-ASCII digits are all refused.
    // Overflow such as 1e400 is refused too, while underflow is accepted as zero.
    for (const char* text : {"", " 1", "1 ", "1,234", "12元", ".", "e3", "1e", "1e+", "--1", "+-1", "0x10",
             "inf", "nan", "-inf", "infinity", "1 2", "1.2.3", "1e2.5", "1e2e3", "+", "-", "+.", ".e1", "1d",
             "1f", "١", "1e400", "-1e400", "1e99999999999999999999", "1.5\n", "１"}) {
        EXPECT_FALSE(ParseDecimal(text).has_value()) << text;
        EXPECT_FALSE(ParseDouble(text).has_value()) << text;
    }
    // A string view that ends before a terminating NUL in the same buffer.
    const char buf[] = "12x";
    // The view "12" parses even though the buffer goes on with 'x'; a NUL inside the view is
    // refused.
    EXPECT_TRUE(ParseDecimal(std::string_view(buf, 2)).has_value());
    EXPECT_FALSE(ParseDecimal(std::string_view("1\0", 2)).has_value());
}

TEST(DecimalGrammar, UnderflowKeepsTheSign)
{
    std::optional<double> d = ParseDouble("-1e-400");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, 0.0);
    // The zero read from "-1e-400" must be a negative zero.
    EXPECT_TRUE(std::signbit(*d));
    // A subnormal value is not an underflow.
    d = ParseDouble("4.9406564584124654e-324");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(*d, std::numeric_limits<double>::denorm_min());
}

TEST(StrToFloat, TrimsThenParses)
{
    // Blanks are trimmed before the same grammar applies, and a text past the int64 range still
    // comes back as a double.
    EXPECT_EQ(StrToFloat(" 12.5 "), 12.5);
    EXPECT_EQ(StrToFloat("\t-3\r\n"), -3.0);
    EXPECT_EQ(StrToFloat("1e3"), 1000.0);
    EXPECT_EQ(StrToFloat("9223372036854775808"), 9223372036854775808.0);
}

TEST(StrToFloat, FailureNamesTheTextAsGiven)
{
    // The message quotes the text as given, untrimmed, even when it is empty or blank; 1e400 fails
    // because it is out of range.
    for (const std::string text : {" 1,234 ", "", "12元", "abc", "  ", "1e400"}) {
        try {
            StrToFloat(text);
            ADD_FAILURE() << "no exception for '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value");
        }
    }
}

// ---- Whole numbers ----

namespace {

// StrToInt fails naming the text as it was given, untrimmed.
void ExpectNotAnInteger(std::string_view text)
{
    try {
        StrToInt(text);
        ADD_FAILURE() << "no exception for '" << text << "'";
    } catch (const EConvertError& e) {
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        EXPECT_STREQ(e.what(), message.c_str());
    }
}

} // namespace

// Each case is checked on both calls: TryStrToInt gives nullopt exactly where StrToInt throws.
TEST(StrToInt, OneRuleForSignBlanksAndRange)
{
    struct Case {
        std::string_view text;
        std::optional<int> value;
    };
    // Blanks may surround the number but may not sit between the sign and the digits. Leading
    // zeros do not count toward the range, so a zero-padded INT_MAX is accepted while 2147483648
    // is not. 4294967297 is 2^32 + 1 and must not wrap to 1.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+1", 1},
        {"-1", -1},
        {"-0", 0},
        {"007", 7},
        {" 12 ", 12},
        {"\t7\r\n", 7},
        {"  +3", 3},
        {"2147483647", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"+0000000000000000000002147483647", std::numeric_limits<int>::max()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967297", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"-+1", std::nullopt},
        {"--1", std::nullopt},
        {"+ 1", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"1,000", std::nullopt},
        {"12abc", std::nullopt},
        {"１２", std::nullopt}, // full-width digits
        {std::string_view("12\0"
                          "3",
             4),
            std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TryStrToInt(c.text), c.value) << "'" << c.text << "'";
        if (c.value)
            EXPECT_EQ(StrToInt(c.text), *c.value) << "'" << c.text << "'";
        else
            ExpectNotAnInteger(c.text);
    }
}

TEST(StrToInt, ReadsOnlyTheTextViewed)
{
    const std::string_view digits = "1234567";
    // substr(4, 2) is "56"; the 7 after it in the same buffer must not be read.
    EXPECT_EQ(TryStrToInt(digits.substr(0, 3)), 123);
    EXPECT_EQ(TryStrToInt(digits.substr(4, 2)), 56);
}

// ---- Messages ----

TEST(Substitute, PutsEachValueWhereItsMarkerStands)
{
    struct Case {
        std::string_view pattern;
        std::initializer_list<std::string_view> values;
        std::string_view text;
    };
    // Markers %1 to %9 pick values by position, and the pattern is replaced in one pass, so text
    // brought in by a value is never scanned again. In "%%1" the first '%' is not followed by a
    // digit and stays, and the following %1 is replaced.
    const Case cases[] = {
        {"%1保存成功！", {"利润表"}, "利润表保存成功！"},
        {"文件“%1”看来是%2，不是%3。", {"a.csv", "利润表", "资产负债表"},
            "文件“a.csv”看来是利润表，不是资产负债表。"},
        {"%2在%1之后", {"一", "二"}, "二在一之后"},
        {"%1与%1", {"甲"}, "甲与甲"},
        {"没有标记", {"x"}, "没有标记"},
        {"", {"x"}, ""},
        {"%1", {""}, ""},
        // What a value brings in is not read for markers again.
        {"“%1”与%2", {"%2", "乙"}, "“%2”与乙"},
        {"%1%2", {"%", "1"}, "%1"},
        // A marker without a value and every other "%" stay as written.
        {"%1和%2", {"甲"}, "甲和%2"},
        {"%1", {}, "%1"},
        {"100%", {"x"}, "100%"},
        {"%0 %a %%1 %", {"x"}, "%0 %a %x %"},
        {"%9", {"1", "2", "3", "4", "5", "6", "7", "8", "九"}, "九"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Substitute(c.pattern, c.values), c.text) << c.pattern;
}

// ---- Formatting ----

TEST(FormatFixed2, RoundsTheShortestDecimalHalfAwayFromZero)
{
    struct Case {
        double value;
        const char* text;
    };
    // The value is first turned into its shortest decimal form and then rounded half away from
    // zero at the second place. 2.675 is stored slightly below 2.675, but its shortest text is
    // "2.675", so it rounds to 2.68. A result that rounds to zero is printed without a sign, so
    // -0.004 gives 0.00 while -0.005 gives -0.01.
    const std::vector<Case> cases = {
        {2.675, "2.68"}, // binary value is below 2.675, its shortest form is not
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {123.4567, "123.46"},
        {-0.00004, "0.00"},
        {-0.004, "0.00"},
        {-0.005, "-0.01"},
        {0.005, "0.01"},
        {0.0049999, "0.00"},
        {0.0, "0.00"},
        {-0.0, "0.00"},
        {1e20, "100000000000000000000.00"},
        {9.995, "10.00"},
        {-9.995, "-10.00"},
        {999.999, "1000.00"},
        {0.994, "0.99"},
        {1.0, "1.00"},
        {-3.0, "-3.00"},
        {12.5, "12.50"},
        {1234567.0 / 10000, "123.46"},
        {-1250.0 / 10000, "-0.13"},
        {-0.4 / 10000, "0.00"},
        {1.005, "1.01"},
        {1e-300, "0.00"},
        {5e-324, "0.00"},
        {123456789012.345, "123456789012.35"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFixed2(c.value), c.text) << c.value;
    // The largest double: all 309 integer digits, nothing lost to an exponent form.
    std::string max = FormatFixed2(std::numeric_limits<double>::max());
    // DBL_MAX is about 1.8e308, which has 309 digits before the point; the 3 adds ".00".
    EXPECT_EQ(max.size(), 309u + 3u);
    EXPECT_EQ(max.substr(0, 17), "17976931348623157");
    EXPECT_EQ(max.substr(max.size() - 3), ".00");
}

TEST(FormatFixed2, NonFiniteValues)
{
    // Non-finite values are printed as upper-case NAN and INF, with a sign only for negative
    // infinity.
    EXPECT_EQ(FormatFixed2(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFixed2(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFixed2(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatShortest, Texts)
{
    struct Case {
        double value;
        const char* text;
    };
    // Fixed notation is used from 1e-7 up to 1e20; outside that range the text switches to
    // exponent form with at least two exponent digits, as 1e-08 and 1e+21 show.
    const std::vector<Case> cases = {
        {1000.0, "1000"},
        {0.0, "0"},
        {12.5, "12.5"},
        {-3.0, "-3"},
        {0.1, "0.1"},
        {1234567.0, "1234567"},
        {123.4567, "123.4567"},
        {0.001, "0.001"},
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1e-7, "0.0000001"},
        {1e-8, "1e-08"},
        {-2.5e-10, "-2.5e-10"},
        {123456789012345680.0, "123456789012345680"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatShortest(c.value), c.text) << c.value;
}

TEST(FormatShortest, ReadsBackAsTheSameDouble)
{
    // These values need all 17 significant digits, sit at the ends of the range, or are negative
    // zero; each must read back equal, sign included.
    const std::vector<double> values = {0.1 + 0.2, 1.0 / 3, -2.0 / 3, 2.675, 1e15 + 0.3, 123456.789e-3,
        5e-324, std::numeric_limits<double>::max(), -1e-7, 9007199254740993.0, -0.0};
    for (double v : values) {
        std::string text = FormatShortest(v);
        std::optional<double> back = ParseDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, v) << text;
        EXPECT_EQ(std::signbit(*back), std::signbit(v)) << text;
    }
}
