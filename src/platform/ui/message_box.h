// MessageBox with its MB_ flags and ID results: modal message boxes that tests can answer.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vrn::platform {

// The Windows message-box flags and results that the programs use.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;

inline constexpr unsigned MB_TYPEMASK = 0xF;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFMASK = 0xF00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    unsigned flags = MB_OK;
};

// Shows a modal box and returns the button pressed (IDOK, IDYES, ...). Closing the box
// without a button gives IDCANCEL where there is one, else IDOK, as Windows does.
int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// Tests see and answer every box; an empty hook restores the fallback below.
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Answers every box while no hook is set; empty (the default) shows the real boxes. A test
// program sets one so that a box no test expected fails instead of waiting for a click.
void SetFallbackMessageBoxHook(MessageBoxHook hook);

} // namespace vrn::platform
