// Qt text from the UTF-8 literals and strings the tests are written in.
#pragma once

#include <QString>
#include <string_view>

#include "platform/text/qt_text.h"

namespace vrn::test {

inline QString q(std::string_view utf8)
{
    return vrn::platform::Utf8ToQString(utf8);
}

} // namespace vrn::test
