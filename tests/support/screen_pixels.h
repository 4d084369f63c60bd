// OnScreen: what the display shows of a widget, read back from its window.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace vrn::test {

// The pixels the window system holds for the widget's area of its window (on xcb the X
// server's, offscreen the backing store's): what the user sees, not a fresh rendering as
// QWidget::grab makes it, so parts of old frames that were never repainted show here.
inline QImage OnScreen(const QWidget& w)
{
    const QWidget* top = w.window();
    const QPoint at = w.mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), w.width(), w.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace vrn::test
