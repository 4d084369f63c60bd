// PassesOnScreen: a test run again in a process of its own, on a screen of a given size and scale.
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace vrn::test {

// A screen a user may have: its pixels and the scale the desktop draws at.
struct ScreenCase {
    const char* factor; // QT_SCALE_FACTOR
    QSize pixels;
};

// The screens every window must fit, at scales 1, 1.25 and 1.5.
inline const ScreenCase kSmallScreens[] = {
    {"1", {1366, 768}},
    {"1.25", {1366, 768}},
    {"1.5", {1366, 768}},
    {"1", {1024, 768}},
    {"1.25", {1024, 768}},
    {"1.5", {1024, 768}},
};

// Runs the test `name` ("Suite.Test") of this program once more in a child process with
// QT_SCALE_FACTOR `factor`, on a screen of `pixels` (zero: the screen this run has). Under xcb
// the child gets an X server of its own (Xvfb) of that size; offscreen, an offscreen screen of
// it. Its output when it fails.
::testing::AssertionResult PassesOnScreen(const char* name, const char* factor, QSize pixels = {});

// True in a child that PassesOnScreen started: a test that starts such children runs its own
// checks there instead.
bool InScreenRun();

// Waits, with a bound, until the top-level `w` lies inside the available area of its screen,
// as the program has it and, on X, as the server shows it; the failure says where it is.
::testing::AssertionResult EventuallyInsideTheScreen(const QWidget& w);

// `control` shows whole inside its window and the screen's available area, where the mouse
// reaches it.
::testing::AssertionResult InReach(const QWidget& control);

// The test `name` ("Suite.Test") passes in a child on every screen of kSmallScreens.
::testing::AssertionResult PassesOnSmallScreens(const char* name);

} // namespace vrn::test
