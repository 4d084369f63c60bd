// Labels, picture buttons, fonts and input-error boxes shared by the small skinned dialogs.
#pragma once

#include <QString>

class QFont;
class QLabel;
class QPushButton;
class QRect;
class QWidget;

// Controls the small skinned dialogs share (the skin chooser and the workbench dialogs).
namespace vrn::dialogs {

// 微软雅黑 (substituted on this desktop) at the given pixel height.
QFont YaHei(int pixelSize);

// A transparent label at (x, y), sized to its text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
// A transparent label with a fixed geometry.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry);

// The dialogs' 78 x 28 picture buttons: caption over the face, no focus rectangle, the
// button-face background; never a default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x, int y);

// The message boxes of the input checks: caption "请注意", error icon, no owner window.
void InputError(const char* text);

} // namespace vrn::dialogs
