#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <dlfcn.h>
#include <utility>

#include "platform/text/text.h"
#include "support/when_shown.h"

// The built libraries, loaded as the workbench loads them, with their own dialogs answered
// from inside their modal loops.
namespace {

void* Load(const char* path)
{
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    return handle;
}

// Runs `answer` on the first visible top-level widget named `name` once it is shown.
void AnswerWhenShown(const QString& name, std::function<void(QWidget*)> answer)
{
    vrn::test::WhenShown(
        [name](QWidget* w) { return w->objectName() == name || w->inherits(name.toLatin1().constData()); },
        std::move(answer));
}

} // namespace

TEST(OutsideExportsTest, ShowGuideReturnsTheChosenTemplateInGbk)
{
    void* lib = Load(VRN_GUIDE_LIBRARY);
    ASSERT_NE(lib, nullptr);
    using ShowGuide = const char* (*)(const char*);
    const auto showGuide = reinterpret_cast<ShowGuide>(dlsym(lib, "show_guide"));
    ASSERT_NE(showGuide, nullptr);
    AnswerWhenShown(QStringLiteral("frm_guide"), [](QWidget* w) {
        w->findChild<QListWidget*>(QStringLiteral("list_templates"))->setCurrentRow(2);
        w->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok)->click();
    });
    const char* text = showGuide("/tmp/");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(vrn::platform::GbkToUtf8(text),
        "经营活动产生的现金流量净额;投资活动产生的现金流量净额;筹资活动产生的现金流量净额;");

    AnswerWhenShown(QStringLiteral("frm_guide"), [](QWidget* w) { w->close(); });
    EXPECT_STREQ(showGuide("/tmp/"), "");
}

TEST(OutsideExportsTest, ImportHowShowsItsExplanation)
{
    void* lib = Load(VRN_IMPORTDATA_LIBRARY);
    ASSERT_NE(lib, nullptr);
    using Import = void (*)(const char*);
    const auto importHow = reinterpret_cast<Import>(dlsym(lib, "import_how"));
    ASSERT_NE(importHow, nullptr);
    QString seen;
    AnswerWhenShown(QStringLiteral("QMessageBox"), [&seen](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        seen = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    importHow("/tmp/");
    EXPECT_TRUE(seen.contains(QStringLiteral("网易"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("新浪")));
}
