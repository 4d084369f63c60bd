/*
 * Converts between GB18030 and UTF-8 through per-thread iconv descriptors, trims and compares
 * ASCII text, and parses and formats numbers. Parsing has two stages: ScanDecimal checks the
 * strict grammar and records sign, kind and magnitude, and from_chars then converts, with the
 * magnitude telling overflow from underflow. Formatting starts from ShortestDigits, the shortest
 * round-trip digits and their exponent. FormatFixed2 rounds those decimal digits to two places,
 * and FormatShortest lays them out in fixed or scientific form. Integer reading is separate, and
 * Substitute builds every error text.
 */
#include "platform/text/text.h"

#include "platform/text/errors.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <iconv.h>
#include <limits>
#include <system_error>

namespace vrn::platform {

namespace {

// True for an empty view too; ASCII bytes read the same in both encodings, so callers return such
// text unconverted.
bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One conversion descriptor per thread and direction: iconv_t keeps shift state and must
// not be shared between threads, and opening one per call is needlessly slow.
class Converter {
public:
    // iconv_open gives (iconv_t)-1 when the C library has no such conversion; the object is still
    // kept and Run then falls back to keeping ASCII.
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts the whole input; every byte that cannot be converted becomes `replacement`.
    std::string Run(std::string_view in, std::string_view replacement)
    {
        std::string out;
        if (!valid()) {
            // No codec in the C library: keep ASCII, replace the rest, still never throw.
            for (char c : in) {
                if (static_cast<unsigned char>(c) < 0x80)
                    out.push_back(c);
                else
                    out.append(replacement);
            }
            return out;
        }
        // Resets any shift state left by an earlier call on this thread's descriptor.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A first guess at the output size; E2BIG below doubles it as often as needed.
        out.resize(in.size() * 2 + 16);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            size_t dstLeft = out.size() - used;
            // iconv advances src and dst past what it converted even when it stops on an error, so
            // used is recomputed right after.
            size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            // Only a call that consumed all of the input returns something other than -1.
            if (rc != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ: skip the offending byte and resynchronise on the next one.
            // EINVAL: an incomplete sequence at the end; it is replaced once.
            bool incomplete = errno == EINVAL;
            // Drops the unwritten tail so the replacement lands right after the converted text,
            // then makes room again for the rest of the input.
            out.resize(used);
            out.append(replacement);
            used = out.size();
            out.resize(used + srcLeft * 2 + 16);
            // The failed sequence may have left shift state behind; conversion starts clean at the
            // next byte.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            if (incomplete)
                break;
            // One byte is skipped per error, so an invalid sequence is resumed one byte later
            // rather than after its whole length.
            ++src;
            --srcLeft;
        }
        // Cuts off the spare room still left in the buffer.
        out.resize(used);
        return out;
    }

private:
    iconv_t cd_;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// What the grammar scan found out about a number text.
struct Scan {
    bool negative = false;
    bool integral = true; // neither point nor exponent
    std::string_view number; // the text without a leading '+' (from_chars refuses it)
    long long magnitude = 0; // decimal exponent of the leading non-zero digit, plus one
    bool zeroMantissa = true;
};

// Checks the whole text against the grammar and fills a Scan; nullopt for any stray character, no
// digit in the mantissa, or an exponent without digits. Example: "0.0123e2" gives intDigits 1,
// leadingZeros 2 and exponent 2, so magnitude 1 - 2 + 2 = 1, matching 1.23.
std::optional<Scan> ScanDecimal(std::string_view s)
{
    Scan scan;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        scan.negative = s[i] == '-';
        ++i;
    }
    // Only '+' is dropped, because from_chars accepts a leading '-' but not '+'.
    scan.number = s.substr(!s.empty() && s[0] == '+' ? 1 : 0);

    size_t digits = 0;
    long long intDigits = 0;
    long long leadingZeros = 0; // zeros before the first non-zero digit, point ignored
    bool seenPoint = false;
    // A second point ends the loop and is then refused by the end check; "." alone has no digit
    // and fails.
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (IsDigit(c)) {
            ++digits;
            if (!seenPoint)
                ++intDigits;
            if (scan.zeroMantissa) {
                if (c == '0')
                    ++leadingZeros;
                else
                    scan.zeroMantissa = false;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            scan.integral = false;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;

    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        scan.integral = false;
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        size_t expDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits) {
            // Saturate: anything this large is out of range either way.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (s[i] - '0');
        }
        if (expDigits == 0)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    // Anything left over fails the grammar, trailing blanks included.
    if (i != s.size())
        return std::nullopt;

    scan.magnitude = intDigits - leadingZeros + exponent;
    return scan;
}

std::optional<double> ToDouble(const Scan& scan)
{
    double value = 0;
    const char* first = scan.number.data();
    const char* last = first + scan.number.size();
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // Example: "1e400" has magnitude 401 and gives nullopt, while "-1e-400" has magnitude -399 and
    // gives -0.0.
    if (ec == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is not a value we can hold.
        if (scan.magnitude > 0)
            return std::nullopt;
        return scan.negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Shortest round-trip digits of a finite value: digits without point or sign, and the
// decimal exponent of the first digit (value = 0.d1d2... * 10^(exponent + 1)).
struct Shortest {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// Without a precision, to_chars in scientific form gives the shortest text that reads back as the
// same double. For example, -125.0 becomes "-1.25e+02", which gives negative, digits "125" and
// exponent 2. The value must be finite, and every caller checks this first.
Shortest ShortestDigits(double value)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    Shortest out;
    if (!text.empty() && text[0] == '-') {
        out.negative = true;
        text.remove_prefix(1);
    }
    size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.')
            out.digits.push_back(c);
    }
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp[0] == '+')
        exp.remove_prefix(1);
    // from_chars for int accepts the '-' of a negative exponent but not a '+', hence the strip
    // above.
    std::from_chars(exp.data(), exp.data() + exp.size(), out.exponent);
    return out;
}

// Reached only for NaN or an infinity, after the callers' isfinite checks.
std::string NonFinite(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

} // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    // When no byte needs converting the converter is skipped and never built.
    if (IsAscii(gbk))
        return std::string(gbk);
    // Built on this thread's first non-ASCII call and closed when the thread ends.
    thread_local Converter conv("UTF-8", "GB18030");
    return conv.Run(gbk, "\xEF\xBF\xBD");
}

std::string Utf8ToGbk(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    thread_local Converter conv("GB18030", "UTF-8");
    return conv.Run(utf8, "?");
}

std::string_view TrimView(std::string_view s)
{
    // Works byte by byte, so UTF-8 bytes from 0x80 up are never trimmed; NUL counts as blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string Trim(std::string_view s)
{
    return std::string(TrimView(s));
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Only A to Z are folded; every other byte, non-ASCII included, must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool IsEmptyValueText(std::string_view s)
{
    std::string_view t = TrimView(s);
    return t.empty() || t == "-" || SameTextAscii(t, "null");
}

// An integral text is tried as int64 first; one that overflows it, such as "9223372036854775808",
// falls through to a double instead of failing.
std::optional<Decimal> ParseDecimal(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    std::optional<Scan> scan = ScanDecimal(s);
    if (!scan)
        return std::nullopt;
    if (scan->integral) {
        std::int64_t n = 0;
        const char* first = scan->number.data();
        const char* last = first + scan->number.size();
        auto [ptr, ec] = std::from_chars(first, last, n);
        if (ec == std::errc() && ptr == last)
            return Decimal(n);
    }
    std::optional<double> d = ToDouble(*scan);
    if (!d)
        return std::nullopt;
    return Decimal(*d);
}

std::optional<double> ParseDouble(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    std::optional<Scan> scan = ScanDecimal(s);
    if (!scan)
        return std::nullopt;
    return ToDouble(*scan);
}

double StrToFloat(std::string_view s)
{
    std::optional<double> d = ParseDouble(TrimView(s));
    if (!d)
        throw EConvertError(NotAFloatMessage(s));
    return *d;
}

std::string NotAFloatMessage(std::string_view s)
{
    return Substitute("'%1' is not a valid floating point value", {s});
}

std::optional<int> TryStrToInt(std::string_view s)
{
    std::string_view t = TrimView(s);
    // The sign is read before it is stripped, so a lone '-' or '+' leaves t empty and fails below.
    const bool negative = !t.empty() && t.front() == '-';
    if (!t.empty() && (t.front() == '+' || t.front() == '-'))
        t.remove_prefix(1);
    // Unsigned, so that a second sign is refused like any other character.
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    // One more is allowed on the negative side: "-2147483648" has magnitude 2147483648, equal to
    // the limit, and passes, while "2147483648" fails.
    const std::uint64_t limit
        = static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    // Negated in 64 bits, where 2147483648 still fits, before narrowing to int.
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<int>(negative ? -value : value);
}

int StrToInt(std::string_view s)
{
    if (const std::optional<int> value = TryStrToInt(s))
        return *value;
    throw EConvertError(Substitute("'%1' is not a valid integer value", {s}));
}

std::string Substitute(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only one digit follows the marker, so "%10" is the first value followed by '0'.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < values.size()) {
                // i moves over the pattern only, so inserted text is never scanned for markers.
                // Example: "%1%%2" with a and b gives "a%b".
                text.append(values.begin()[n]);
                ++i;
                continue;
            }
        }
        text.push_back(pattern[i]);
    }
    return text;
}

std::string FormatFixed2(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    Shortest sh = ShortestDigits(value);

    // Lay the digits out as an integer part and (at least three) fraction digits.
    long long point = static_cast<long long>(sh.exponent) + 1; // digits before the point
    std::string intPart;
    std::string frac;
    long long n = static_cast<long long>(sh.digits.size());
    // Example 0.125: digits "125", exponent -1 and point 0 give intPart "0" and frac "125". With
    // point -3 or less, every digit lies past the third decimal and frac stays "000".
    if (point <= 0) {
        intPart = "0";
        frac.assign(static_cast<size_t>(std::min<long long>(-point, 3)), '0');
        if (-point < 3)
            frac += sh.digits;
    } else if (point >= n) {
        intPart = sh.digits + std::string(static_cast<size_t>(point - n), '0');
    } else {
        intPart = sh.digits.substr(0, static_cast<size_t>(point));
        frac = sh.digits.substr(static_cast<size_t>(point));
    }
    if (frac.size() < 3)
        frac.append(3 - frac.size(), '0');

    // The third fraction digit alone decides. For 0.125, kept is "012", and since frac[2] is '5'
    // it becomes "013".
    std::string kept = intPart + frac.substr(0, 2);
    if (frac[2] >= '5') {
        // Halves away from zero: work on the magnitude, the sign is added afterwards.
        size_t i = kept.size();
        while (i > 0) {
            --i;
            // A 9 turns to 0 and the carry moves left. A carry out of the first digit adds a '1',
            // so 9.995 goes from "999" to "1000", read as 10.00.
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            if (i == 0)
                kept.insert(kept.begin(), '1');
        }
    }
    std::string whole = kept.substr(0, kept.size() - 2);
    size_t nz = whole.find_first_not_of('0');
    // Drops leading zeros left by a "0" integer part but keeps one: "013" gives whole "0".
    whole = nz == std::string::npos ? "0" : whole.substr(nz);

    // A value that rounds to zero, such as -0.004 (kept "000"), prints as "0.00" without a sign.
    bool zero = kept.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (sh.negative && !zero)
        out.push_back('-');
    out += whole;
    out.push_back('.');
    out += kept.substr(kept.size() - 2);
    return out;
}

std::string FormatShortest(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    Shortest sh = ShortestDigits(value);
    // Fixed notation where it stays readable (statement values are up to ~1e15);
    // beyond that the exponent form is both shorter and clearer.
    if (sh.exponent < -7 || sh.exponent >= 21) {
        char buf[64];
        // Outside that band the value is written in to_chars' shortest scientific form, e.g.
        // "1e+21".
        auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        return std::string(buf, res.ptr);
    }
    std::string out;
    if (sh.negative)
        out.push_back('-');
    // Example: 0.05 has digits "5" and point -1, giving "0.", one zero, then "5". 1000 has digits
    // "1" and point 4, giving "1" and three zeros.
    long long point = static_cast<long long>(sh.exponent) + 1;
    long long n = static_cast<long long>(sh.digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += sh.digits;
    } else if (point >= n) {
        out += sh.digits;
        out.append(static_cast<size_t>(point - n), '0');
    } else {
        out += sh.digits.substr(0, static_cast<size_t>(point));
        out.push_back('.');
        out += sh.digits.substr(static_cast<size_t>(point));
    }
    return out;
}

} // namespace vrn::platform
