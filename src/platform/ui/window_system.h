// WindowManagerRunning: whether a window manager places and sizes the program's windows.
#pragma once

namespace vrn::platform {

// True when a window manager runs on the display (one that announces itself as the
// standards ask, as every current one does). It then places, maximises and moves the
// program's windows itself, and a program that did so as well would fight it. False on a
// bare X display and on platforms without one.
bool WindowManagerRunning();

} // namespace vrn::platform
