// TformObject: the skinned main-window base — caption band, borders, hit zones and caption buttons.
#pragma once

#include "skin/skinned_frame.h"

#include <QPoint>
#include <QRect>
#include <optional>

// The skinned main window: minimise, maximise/restore and close buttons, resize grips and
// rounded corners. Derived windows put their controls into ClientArea(), inset by 10, 50, 10,
// 10. FormCreate (inherited) loads the skin; a derived window calls it first from its own
// creation.
class TformObject : public vrn::skin::TSkinnedFrame {
    Q_OBJECT

public:
    explicit TformObject(QWidget* parent = nullptr);

    using TSkinnedFrame::GetMaxButtonRect;
    using TSkinnedFrame::GetMinButtonRect;

    // Acts on a system command as the window system would: minimise, maximise to the
    // available area of the screen, restore, close.
    void SysCommand(int command) override;

    // Also puts a window that was maximised while hidden onto the work area.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateWindowMask();
    void ApplyMaximizedGeometry();
    void KeepCentred();

    QRect normalGeometry_;
    // Where the window was last centred while hidden.
    std::optional<QPoint> centredAt_;
};
