// WindowManagerRunning: whether a window manager places and sizes the program's windows.
#pragma once

class QWindow;

namespace vrn::platform {

// True when a window manager runs on the display (one that announces itself as the
// standards ask, as every current one does). It then places, maximises and moves the
// program's windows itself, and a program that did so as well would fight it. False on a
// bare X display and on platforms without one.
bool WindowManagerRunning();

// Gives `window` (created, not yet shown) no caption text at all. Qt turns an empty title
// into the program's name, which a box meant to have an empty caption must not show.
// Nothing happens where there is no X server.
void ShowEmptyCaption(QWindow* window);

} // namespace vrn::platform
