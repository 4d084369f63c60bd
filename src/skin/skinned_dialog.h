// TformObject2: the skinned fixed-size dialog base — caption band, borders and a close button only.
#pragma once

#include "skin/skinned_frame.h"

// The skinned frame of the workbench's fixed-size dialogs: the caption band, borders and
// client background of TformObject, but only a close button, no resize grips, square corners
// and no maximising from the caption. Derived dialogs put their controls into ClientArea().
//
// FormCreate (inherited) loads the skin and the close button's pictures; a dialog whose
// creation has not run by the time it is first shown runs it then.
class TformObject2 : public vrn::skin::TSkinnedFrame {
    Q_OBJECT

public:
    explicit TformObject2(QWidget* parent = nullptr);

    // Sizes the window so that its client area is w x h and centres it on the desktop.
    void SetClientSize(int w, int h);

    // The dialog sends itself only SC_CLOSE, which closes it; other commands are ignored.
    void SysCommand(int command) override;
};
