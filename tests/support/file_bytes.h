// ReadAll and WriteAll: a file's exact bytes, for tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace vrn::test {

// A file's bytes as they are on disk; empty for a missing file.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes as given, replacing the file.
inline void WriteAll(const std::string& path, const std::string& data)
{
    std::ofstream(path, std::ios::binary) << data;
}

} // namespace vrn::test
