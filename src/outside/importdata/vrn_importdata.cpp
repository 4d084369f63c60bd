// The import library's exports (declared in import_data_exports.h). Everything else in the
// library is hidden (see vrn_importdata.map).
#include <QApplication>
#include <memory>
#include <string>

#include "outside/importdata/import_data.h"
#include "outside/importdata/import_data_exports.h"
#include "platform/ui/application.h"

namespace {

using vrn::importdata::Portal;
using vrn::statements::StatementKind;

// The call runs in the caller's window thread with the caller's application object; a host
// without one gets an application object for the duration of the call.
std::unique_ptr<QApplication> EnsureApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "vrn_importdata";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

void Import(Portal portal, StatementKind kind, const char* programFolder) noexcept
{
    vrn::platform::Guarded([&] {
        const auto ownApplication = EnsureApplication();
        vrn::importdata::ImportStatementFile(portal, kind, programFolder ? programFolder : "");
    });
}

} // namespace

// extern "C" here as well: a definition without it that differs from the declaration would be
// a new C++ overload, where with it the compiler rejects the difference.
extern "C" void import_balancesheet_163(const char* programFolder) noexcept
{
    Import(Portal::NetEase, StatementKind::BalanceSheet, programFolder);
}

extern "C" void import_income_163(const char* programFolder) noexcept
{
    Import(Portal::NetEase, StatementKind::Income, programFolder);
}

extern "C" void import_cashflow_163(const char* programFolder) noexcept
{
    Import(Portal::NetEase, StatementKind::Cashflow, programFolder);
}

extern "C" void import_balancesheet_sina(const char* programFolder) noexcept
{
    Import(Portal::Sina, StatementKind::BalanceSheet, programFolder);
}

extern "C" void import_income_sina(const char* programFolder) noexcept
{
    Import(Portal::Sina, StatementKind::Income, programFolder);
}

extern "C" void import_cashflow_sina(const char* programFolder) noexcept
{
    Import(Portal::Sina, StatementKind::Cashflow, programFolder);
}

extern "C" void import_how(const char* /*programFolder*/) noexcept
{
    vrn::platform::Guarded([] {
        const auto ownApplication = EnsureApplication();
        vrn::importdata::ShowImportHow();
    });
}
