// WindowManagerRunning: whether a window manager places and sizes the program's windows.
#pragma once

class QPoint;
class QWindow;

namespace vrn::platform {

// True when a window manager runs on the display (one that announces itself as the
// standards ask, as every current one does). It then places, maximises and moves the
// program's windows itself, and a program that did so as well would fight it. False on a
// bare X display and on platforms without one.
bool WindowManagerRunning();

// Hands the move of `window` by the pointer, whose left button is down, to the window manager,
// as though the move had begun where the button went down (`pressGlobal`), so that the point
// grabbed there stays under the pointer however far it has gone since. False when nobody takes
// the move over; the caller then moves the window itself.
bool StartSystemMoveFrom(QWindow* window, const QPoint& pressGlobal);

// Ends a move handed over by StartSystemMoveFrom that the window manager has not taken up
// (the button came up first), putting the window back where the move began.
void CancelSystemMove(QWindow* window);

// Gives `window` (created, not yet shown) no caption text at all. Qt turns an empty title
// into the program's name, which a box meant to have an empty caption must not show.
// Nothing happens where there is no X server.
void ShowEmptyCaption(QWindow* window);

} // namespace vrn::platform
