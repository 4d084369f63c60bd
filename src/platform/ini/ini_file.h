// TIniFile and TIniSection: GBK INI files with Windows profile semantics, read afresh on every call.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace vrn::platform {

// The keys of one section, read in one pass over the file: for a section with many keys,
// looking each up here costs nothing like reading the whole file again per key.
class TIniSection {
public:
    // As TIniFile::ReadString for this section: the first line of a key wins.
    std::string ReadString(std::string_view key, std::string_view def) const;
    // How many distinct keys the section holds.
    size_t KeyCount() const { return values_.size(); }
    // Calls f(name, value) for each key, names in lower case, in no particular order.
    template <class F> void ForEachKey(F&& f) const
    {
        for (const auto& [name, value] : values_)
            f(name, value);
    }

private:
    friend class TIniFile;
    std::unordered_map<std::string, std::string> values_; // by name in ASCII lower case
};

// An INI file with Windows profile semantics. Names and values are UTF-8 in the program
// and GBK on disk. Every call reads (and a write rewrites) the file, as the profile API does.
class TIniFile {
public:
    explicit TIniFile(std::string path);

    const std::string& FileName() const { return path_; }

    // Section and key are matched without regard to ASCII case. The value is trimmed.
    // A missing key (or an unreadable file) gives def; a present empty key gives "".
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;

    // Replaces the key's line, or adds the key (and the section, and the file). Every other
    // line stays byte for byte. Returns false when the file cannot be written, also when the
    // file itself may not be written although its folder may.
    // A replaced line keeps the key's spelling from the file and its line ending; a new key
    // goes after the last key of its section, a new section at the end; new lines take the
    // file's first line ending, CRLF in a new file. The file is replaced through a temporary
    // file in the same folder. Names and values that would not read back as given (an empty
    // key, '=' in a key, line breaks, blanks around a name) are refused with false.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

    bool SectionExists(std::string_view section) const;

    // Every key of the section (none for a missing section or an unreadable file).
    TIniSection ReadSection(std::string_view section) const;

private:
    std::string path_;
};

} // namespace vrn::platform
