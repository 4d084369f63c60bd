// Utf8ToQString: Qt text from the UTF-8 texts the program works in.
#pragma once

#include <QString>
#include <string_view>

namespace vrn::platform {

// Exactly the bytes viewed: no terminator is needed and an embedded NUL is kept. Bytes that
// are not UTF-8 become U+FFFD.
inline QString Utf8ToQString(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace vrn::platform
