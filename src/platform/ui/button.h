// TButton: a push button that a focused Enter or Return presses, as Space does.
#pragma once

#include <QPushButton>

namespace vrn::platform {

// A push button that answers Enter and Return (also the keypad's) while it has the focus, as
// it answers Space: the windows that hold it have no default button to take Enter. It is
// never a default button itself.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(const QString& text, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace vrn::platform
