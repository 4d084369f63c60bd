#include "platform/ini/ini_file.h"

#include "platform/sys/file_replace.h"
#include "platform/text/text.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vrn::platform {

namespace {

// One physical line: its bytes without the line ending, and the ending itself ("\r\n",
// "\n", a lone "\r", or "" for a last line without one). Untouched lines are written back
// from these.
struct Line {
    std::string raw;
    std::string ending;
};

enum class Kind { Other, Section, Key };

// The meaning of a line. Parsing happens on the UTF-8 form: in GBK a trail byte can look
// like '[' , ']' or an ASCII letter, in UTF-8 these bytes are always what they seem.
struct Parsed {
    Kind kind = Kind::Other;
    std::string name;
    std::string value;
};

Parsed ParseLine(const std::string& raw)
{
    Parsed p;
    std::string text = GbkToUtf8(raw);
    std::string_view t = TrimView(text);
    if (t.empty() || t.front() == ';')
        return p;
    if (t.front() == '[') {
        size_t close = t.rfind(']');
        if (close != std::string_view::npos) {
            p.kind = Kind::Section;
            p.name = Trim(t.substr(1, close - 1));
        }
        return p;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return p;
    p.kind = Kind::Key;
    p.name = Trim(t.substr(0, eq));
    p.value = Trim(t.substr(eq + 1));
    return p;
}

std::vector<Line> SplitLines(const std::string& data)
{
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        // A lone CR ends a line too, as in files from old Mac editors.
        const size_t end = data.find_first_of("\r\n", pos);
        Line line;
        if (end == std::string::npos) {
            line.raw = data.substr(pos);
            pos = data.size();
        } else {
            line.raw = data.substr(pos, end - pos);
            const bool crlf = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n';
            line.ending = crlf ? "\r\n" : std::string(1, data[end]);
            pos = end + line.ending.size();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

enum class LoadResult { Ok, Missing, Failed };

LoadResult LoadFile(const std::string& path, std::string& data)
{
    data.clear();
    if (path.empty())
        return LoadResult::Missing;
    // O_NONBLOCK so that a FIFO in place of the file cannot hang the caller.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? LoadResult::Missing : LoadResult::Failed;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LoadResult::Failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ::close(fd);
            data.clear();
            return LoadResult::Failed;
        }
    }
    ::close(fd);
    return LoadResult::Ok;
}

// Replaces the file whole through a temporary file, so that a reader (or a crash, or a full
// disk) sees either the old file or the new one, never half of one. A link stays a link to
// the new file; the file keeps its permissions and, where this process may give it, owner.
bool ReplaceFile(const std::string& path, const std::string& data)
{
    // The replacement needs only the folder's permission; a file that this process may not
    // write is refused as the profile API refuses it, and stays as it is.
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    return ReplaceFileContents(path, data, FileKind::Data, {.keptModeBits = 07777, .keepOwner = true});
}

bool HasLineBreakOrNul(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Where a section lies: the header line and one past its last line.
struct SectionRange {
    size_t header;
    size_t end;
};

std::optional<SectionRange> FindSection(const std::vector<Parsed>& parsed, std::string_view section)
{
    for (size_t i = 0; i < parsed.size(); ++i) {
        if (parsed[i].kind == Kind::Section && SameTextAscii(parsed[i].name, section)) {
            size_t end = i + 1;
            while (end < parsed.size() && parsed[end].kind != Kind::Section)
                ++end;
            return SectionRange{i, end};
        }
    }
    return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<Parsed>& parsed, SectionRange range, std::string_view key)
{
    if (key.empty())
        return std::nullopt;
    for (size_t i = range.header + 1; i < range.end; ++i) {
        if (parsed[i].kind == Kind::Key && SameTextAscii(parsed[i].name, key))
            return i;
    }
    return std::nullopt;
}

// Names match without regard to ASCII case, as SameTextAscii compares them.
std::string AsciiLower(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::vector<Parsed> ParseAll(const std::vector<Line>& lines)
{
    std::vector<Parsed> parsed;
    parsed.reserve(lines.size());
    for (const Line& line : lines)
        parsed.push_back(ParseLine(line.raw));
    return parsed;
}

} // namespace

TIniFile::TIniFile(std::string path)
    : path_(std::move(path))
{
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    std::string data;
    if (LoadFile(path_, data) != LoadResult::Ok)
        return std::string(def);
    std::vector<Parsed> parsed = ParseAll(SplitLines(data));
    std::optional<SectionRange> range = FindSection(parsed, section);
    if (!range)
        return std::string(def);
    std::optional<size_t> at = FindKey(parsed, *range, key);
    if (!at)
        return std::string(def);
    return parsed[*at].value;
}

TIniSection TIniFile::ReadSection(std::string_view section) const
{
    TIniSection result;
    std::string data;
    if (LoadFile(path_, data) != LoadResult::Ok)
        return result;
    std::vector<Parsed> parsed = ParseAll(SplitLines(data));
    std::optional<SectionRange> range = FindSection(parsed, section);
    if (!range)
        return result;
    for (size_t i = range->header + 1; i < range->end; ++i) {
        if (parsed[i].kind == Kind::Key && !parsed[i].name.empty())
            result.values_.emplace(AsciiLower(parsed[i].name), std::move(parsed[i].value));
    }
    return result;
}

std::string TIniSection::ReadString(std::string_view key, std::string_view def) const
{
    const auto it = values_.find(AsciiLower(key));
    return it == values_.end() ? std::string(def) : it->second;
}

bool TIniFile::SectionExists(std::string_view section) const
{
    std::string data;
    if (LoadFile(path_, data) != LoadResult::Ok)
        return false;
    return FindSection(ParseAll(SplitLines(data)), section).has_value();
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Names that could not be read back as written are refused rather than stored.
    if (key.empty() || TrimView(key) != key || key.find('=') != std::string_view::npos || key.front() == ';'
        || key.front() == '[' || HasLineBreakOrNul(key))
        return false;
    if (TrimView(section) != section || HasLineBreakOrNul(section) || HasLineBreakOrNul(value))
        return false;
    if (path_.empty())
        return false;

    std::string data;
    LoadResult loaded = LoadFile(path_, data);
    if (loaded == LoadResult::Failed)
        return false;
    std::vector<Line> lines = SplitLines(data);
    std::vector<Parsed> parsed = ParseAll(lines);

    // New lines follow the file's own convention; a new file gets the Windows one.
    std::string newline = "\r\n";
    for (const Line& line : lines) {
        if (!line.ending.empty()) {
            newline = line.ending;
            break;
        }
    }
    const std::string gbkValue = Utf8ToGbk(value);

    auto insertAt = [&](size_t pos, std::string raw) {
        if (pos > 0 && lines[pos - 1].ending.empty())
            lines[pos - 1].ending = newline;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{std::move(raw), newline});
    };

    std::optional<SectionRange> range = FindSection(parsed, section);
    if (!range) {
        insertAt(lines.size(), "[" + Utf8ToGbk(section) + "]");
        insertAt(lines.size(), Utf8ToGbk(key) + "=" + gbkValue);
    } else if (std::optional<size_t> at = FindKey(parsed, *range, key)) {
        // The key keeps the spelling it has in the file; only the value changes.
        Line& line = lines[*at];
        size_t eq = line.raw.find('=');
        line.raw = std::string(TrimView(std::string_view(line.raw).substr(0, eq))) + "=" + gbkValue;
    } else {
        size_t pos = range->header + 1;
        for (size_t i = range->header + 1; i < range->end; ++i) {
            if (parsed[i].kind == Kind::Key)
                pos = i + 1;
        }
        insertAt(pos, Utf8ToGbk(key) + "=" + gbkValue);
    }

    std::string out;
    out.reserve(data.size() + key.size() + value.size() + section.size() + 8);
    for (const Line& line : lines) {
        out += line.raw;
        out += line.ending;
    }
    return ReplaceFile(path_, out);
}

} // namespace vrn::platform
