// ReadAll and WriteAll: a file's exact bytes, for tests.
#pragma once

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace vrn::test {

// A file's bytes as they are on disk; empty for a missing file.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes as given, replacing the file; a file that cannot be written fails the test.
inline void WriteAll(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
    out.close();
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

} // namespace vrn::test
