// The application-wide exception handler with Guarded, standard Chinese texts and termination.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

#include "platform/sys/process.h"

namespace vrn::platform {

// The application object's default exception handler: a message box with the failure's
// text, owned by no window. The action that failed ends; the program goes on.
void HandleException(const std::exception& e);
void HandleUnknownException();

// Title of the default handler's boxes (the application title).
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Loads Qt's Chinese texts (qtbase_zh_CN.qm from Qt's translations folder, or from `folder`
// when given), so that message boxes, file dialogs and the other standard controls of this
// program and of the libraries it loads speak the user's language. Without the file the
// message boxes' buttons still get their Chinese texts. Call once the application object
// exists; false when only that fallback is in place.
bool InstallStandardTexts(const QString& folder = QString());

// Tells the application to end once its message loop runs (the loop may not run yet).
void TerminateApplication();
// Tests see the request instead; an empty hook restores the real one.
void SetTerminateHook(std::function<void()> hook);

// Every event handler runs inside this guard, so that no exception crosses Qt's event
// dispatch. A ProcessExit (a test's replaced exit) just ends the action.
template <class F> void Guarded(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (const ProcessExit&) {
    } catch (const std::exception& e) {
        HandleException(e);
    } catch (...) {
        HandleUnknownException();
    }
}

} // namespace vrn::platform
