/*
 * Keeps the application title and a test hook for termination in function-local statics, and
 * installs Qt's Chinese standard texts or a small fallback translator for the message box buttons.
 * It also shows any exception in an error box under that title. Guarded, in the header, routes
 * caught exceptions to the two handlers here.
 */
#include "platform/ui/application.h"

#include "platform/text/qt_text.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMetaObject>
#include <QTranslator>

namespace vrn::platform {

namespace {
// Function-local statics are built on first use, so they exist whenever a handler runs, however
// early.
QString& title()
{
    static QString t;
    return t;
}
std::function<void()>& terminateHook()
{
    static std::function<void()> h;
    return h;
}

// The buttons of the message boxes when Qt's own Chinese texts are not installed.
class StandardButtonTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A translator with nothing loaded counts as empty, while this one holds its texts without any
    // file.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
        int n = -1) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // An empty result means no translation, so other contexts, and sources not in the table,
        // keep Qt's own text.
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return {};
        static const struct {
            const char* source;
            const char* text;
        } texts[] = {{"OK", "确定"}, {"Cancel", "取消"}, {"&Yes", "是(&Y)"}, {"&No", "否(&N)"}};
        for (const auto& t : texts)
            if (qstrcmp(sourceText, t.source) == 0)
                return Utf8ToQString(t.text);
        return {};
    }
};
} // namespace

bool InstallStandardTexts(const QString& folder)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Parented to the application, which owns it once installed. On failure it is deleted here and
    // the fallback goes in instead, which the false result reports.
    auto* qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_zh_CN"), dir) && QCoreApplication::installTranslator(qt))
        return true;
    delete qt;
    QCoreApplication::installTranslator(new StandardButtonTexts(app));
    return false;
}

void TerminateApplication()
{
    if (const auto& h = terminateHook()) {
        h();
        return;
    }
    // Queued, so the quit is delivered by the message loop once it runs rather than at this call.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void SetTerminateHook(std::function<void()> hook)
{
    terminateHook() = std::move(hook);
}

void SetApplicationTitle(const QString& t)
{
    title() = t;
}

QString ApplicationTitle()
{
    return title();
}

void HandleException(const std::exception& e)
{
    try {
        // The exception's text is read as UTF-8.
        MessageBox(nullptr, Utf8ToQString(e.what()), title(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // A failing box must not take the program down with it.
    }
}

void HandleUnknownException()
{
    try {
        MessageBox(nullptr, QStringLiteral("Unknown exception"), title(), MB_OK | MB_ICONERROR);
    } catch (...) {
    }
}

} // namespace vrn::platform
