// The plug-in's one export (declared in model_exports.h). Everything else in the library is
// hidden (see vrn_model.map).
#include <QApplication>
#include <QString>
#include <memory>
#include <string>

#include "model/indicator_window.h"
#include "model/model_exports.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"

namespace {

QString FromGbk(const char* text)
{
    return text ? QString::fromStdString(vrn::platform::GbkToUtf8(text)) : QString();
}

// The call runs in the caller's window thread with the caller's application object; a host
// without one gets an application object for the duration of the call.
std::unique_ptr<QApplication> EnsureApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "vrn_model";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

// extern "C" here as well: a definition without it that differs from the declaration would be
// a new C++ overload, where with it the compiler rejects the difference.
extern "C" const char* show_model(const char* programDir, const char* skinNo, const char* stockCode) noexcept
{
    static const char kEmpty[] = "";
    vrn::platform::Guarded([&] {
        const auto ownApplication = EnsureApplication();
        ShowIndicatorWindow(programDir ? programDir : "", FromGbk(skinNo), FromGbk(stockCode));
    });
    return kEmpty;
}
