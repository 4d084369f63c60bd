/*
 * Checks that Utf8ToQString decodes exactly the bytes inside the given string_view: empty, ASCII,
 * CJK and a character outside the BMP, views cut from a longer string, an embedded NUL, and an
 * invalid byte that becomes U+FFFD.
 */
#include "platform/text/qt_text.h"

#include <gtest/gtest.h>
#include <string>

using vrn::platform::Utf8ToQString;

TEST(Utf8ToQString, TakesExactlyTheBytesViewed)
{
    struct Case {
        std::string_view utf8;
        QString text;
    };
    // Each CJK character here is three UTF-8 bytes, so substr(0, 6) holds the first two characters
    // and substr(3, 4) holds the second character plus the digit 1.
    const std::string_view groups = "分组12";
    const Case cases[] = {
        {"", QString()},
        {"abc", QStringLiteral("abc")},
        {"财务报表工作台", QStringLiteral("财务报表工作台")},
        {"𠀀", QString::fromUtf16(u"\U00020000")},
        // A view into a longer text ends where the view ends, not at a terminator.
        {groups.substr(0, 6), QStringLiteral("分组")},
        {groups.substr(3, 4), QStringLiteral("组1")},
        {std::string_view("a\0b", 3), QString::fromUtf16(u"a\0b", 3)},
        {"\xFF"
         "a",
            QString::fromUtf16(u"\uFFFDa")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToQString(c.utf8), c.text) << std::string(c.utf8);
}
