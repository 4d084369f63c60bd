// Text helpers: GBK and UTF-8 conversion, trimming, strict decimal parsing and number formatting.
#pragma once

#include <cstdint>
#include <initializer_list>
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

// The one rule for reading a whole number from a setting, an option or a key, as the run-time
// library's StrToInt reads it:
// - blanks and control characters (every byte <= 0x20) at both ends are ignored;
// - then one optional sign, "+" or "-", directly before the digits;
// - then one or more decimal digits (leading zeros allowed) and nothing else: no blank inside,
//   no hexadecimal, no separators, no decimal point;
// - a value outside the range of int (-2147483648 to 2147483647) is no number: it is never
//   clamped or wrapped.
// Anything else gives nullopt.
std::optional<int> TryStrToInt(std::string_view s);

// The same rule; a text that is no number throws EConvertError with
// "'<text>' is not a valid integer value", the text as given.
int StrToInt(std::string_view s);

// A message with its values put in, so that the message stands whole in one text: "%1" to
// "%9" stand for the first to the ninth value, in any order and as often as needed. A marker
// without a value, and every other "%", stays as written. What a value brings in is not read
// again, so a name holding "%2" shows as it is.
std::string Substitute(std::string_view pattern, std::initializer_list<std::string_view> values);

// Two decimals, halves away from zero judged on the shortest decimal form of the
// value, no thousands separators, never "-0.00".
std::string FormatFixed2(double value);

// Shortest text that reads back as the same double ("1000.0" stays "1000").
std::string FormatShortest(double value);

} // namespace vrn::platform
