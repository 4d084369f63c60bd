// The guide library's one export (declared in guide_exports.h). Everything else in the library
// is hidden (see vrn_guide.map).
#include <QApplication>
#include <memory>

#include "outside/guide/guide.h"
#include "outside/guide/guide_exports.h"

namespace {

// A host without an application object gets one for the duration of the call.
std::unique_ptr<QApplication> EnsureApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "vrn_guide";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

// extern "C" here as well: a definition without it that differs from the declaration would be
// a new C++ overload, where with it the compiler rejects the difference.
extern "C" const char* show_guide(const char* programFolder) noexcept
{
    static const char kEmpty[] = "";
    try {
        const auto ownApplication = EnsureApplication();
        return vrn::guide::ShowGuide(programFolder);
    } catch (...) {
        return kEmpty;
    }
}
