// Qt text from the UTF-8 literals and strings the tests are written in.
#pragma once

#include <QString>
#include <string_view>

namespace vrn::test {

inline QString q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace vrn::test
