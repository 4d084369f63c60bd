// Text helpers: GBK and UTF-8 conversion, trimming, strict decimal parsing and number formatting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vrn::platform {

// GBK is read and written as GB18030, a superset of it, so that no character is lost.
// Invalid input bytes never throw: they become U+FFFD (decoding) or '?' (encoding).
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// Removes blanks and control characters (every byte <= 0x20) at both ends.
std::string_view TrimView(std::string_view s);
std::string Trim(std::string_view s);

// ASCII-only case-insensitive comparison (section and key names, "null").
bool SameTextAscii(std::string_view a, std::string_view b);

// True for the three texts that mean "no value": empty, "-" and "null" in any case.
// The argument is trimmed first.
bool IsEmptyValueText(std::string_view s);

// The strict decimal grammar: optional sign, digits with an optional point (at least one
// digit), optional exponent (e/E, optional sign, digits). Nothing else, no blanks.
using Decimal = std::variant<std::int64_t, double>;
std::optional<Decimal> ParseDecimal(std::string_view s);

// Same grammar, always as a double (an integer too large for 64 bits still parses).
std::optional<double> ParseDouble(std::string_view s);

// The run-time library's StrToFloat: the grammar above, after trimming; failure throws
// EConvertError with "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view s);

// That failure's message for the text s.
std::string NotAFloatMessage(std::string_view s);

// Two decimals, halves away from zero judged on the shortest decimal form of the
// value, no thousands separators, never "-0.00".
std::string FormatFixed2(double value);

// Shortest text that reads back as the same double ("1000.0" stays "1000").
std::string FormatShortest(double value);

} // namespace vrn::platform
