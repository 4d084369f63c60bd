// kButtonKeys and PressOnFocus: the keys a focused push button answers, pressed as a user does.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vrn::test {

struct KeyCase {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Each of them presses a focused button.
inline const KeyCase kButtonKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier},
    {"Space", Qt::Key_Space, Qt::NoModifier},
};

// The key goes to the application's focus, as a user's keyboard sends it.
inline void PressOnFocus(const KeyCase& k)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, k.key, k.modifiers);
}

} // namespace vrn::test
