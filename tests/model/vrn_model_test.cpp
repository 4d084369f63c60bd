#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/resources.h"
#include "support/library_dialogs.h"
#include "support/program_folder.h"
#include "support/text.h"
#include "support/when_shown.h"

using vrn::statements::StatementKind;
using vrn::test::ProgramFolder;

namespace {

using vrn::test::q;

using ShowModel = const char* (*)(const char*, const char*, const char*);

// The library stays loaded for the rest of the process, as in the workbench.
ShowModel loadShowModel()
{
    static void* handle = dlopen(VRN_MODEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return reinterpret_cast<ShowModel>(dlsym(handle, "show_model"));
}

struct SeenWindow {
    bool seen = false;
    QString title;
    QString label;
    QString memo;
    bool maximized = false;
};

// Waits inside the library's modal loop for its window, notes what it shows and closes it.
void closeWhenShown(SeenWindow& seen)
{
    vrn::test::WhenShown([](QWidget* w) { return w->objectName() == QStringLiteral("frm_model"); },
        [&seen](QWidget* w) {
            seen.seen = true;
            seen.title = w->windowTitle();
            seen.maximized = w->isMaximized();
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("label_title")))
                seen.label = l->text();
            if (auto* m = w->findChild<QPlainTextEdit*>(QStringLiteral("RzMemo1")))
                seen.memo = m->toPlainText();
            w->close();
        });
}

} // namespace

TEST(ModelExportTest, RunsTheWindowModallyAndReturnsAConstantEmptyText)
{
    ProgramFolder folder;
    folder.InsertRow(StatementKind::Income, "000001", "平安银行", "20201231", "年报", "",
        {{"营业收入", 1000.0}, {"营业成本", 600.0}, {"销售费用", 50.0}});
    // The program folder crosses the export as the file system's bytes: one named in GBK (no
    // UTF-8), then one named in UTF-8 (for the second call below).
    std::string programDir;
    std::string utf8ProgramDir;
    for (auto [name, dir] :
        {std::pair{vrn::test::kGbkFolderName, &programDir}, std::pair{"数据", &utf8ProgramDir}}) {
        *dir = folder.Path() + name + "/";
        std::filesystem::create_directory(*dir);
        std::filesystem::copy_file(folder.DatabasePath(), *dir + "vrndb.db3");
    }

    const QStringList resourcesBefore = vrn::platform::ResourceNames();
    ASSERT_FALSE(resourcesBefore.isEmpty());
    const QByteArray skinBefore = vrn::platform::LoadResource(QStringLiteral("BACKBMP1"));

    const ShowModel show_model = loadShowModel();
    ASSERT_NE(show_model, nullptr) << dlerror();

    SeenWindow seen;
    closeWhenShown(seen);
    // A database the window cannot open would show in a box of the library's own.
    auto libraryBoxes = std::make_unique<vrn::test::LibraryDialogs>();
    const char* result = show_model(programDir.c_str(), "2", "000001");
    EXPECT_EQ(libraryBoxes->boxes, std::vector<std::string>{});
    libraryBoxes.reset();
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "");
    EXPECT_TRUE(seen.seen);
    EXPECT_TRUE(seen.maximized);
    EXPECT_EQ(seen.title, q("专项指标分析"));
    EXPECT_EQ(seen.label, q("股票名称：平安银行  指标名称：期间费用率与毛利率比值"));
    EXPECT_TRUE(seen.memo.startsWith(q("期间费用率与毛利率比值，")));

    // The window is gone after the call; a second call works alike and returns the same text.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("frm_model"));
    SeenWindow again;
    closeWhenShown(again);
    const char* second = show_model(utf8ProgramDir.c_str(), "1", "999999");
    EXPECT_EQ(second, result);
    EXPECT_STREQ(result, "");
    EXPECT_TRUE(again.seen);
    EXPECT_EQ(again.label, q("当前股票："));

    // The library registered its own copy of the same pictures: listing and lookup see no
    // duplicate, so nothing became ambiguous for the host.
    EXPECT_EQ(vrn::platform::ResourceNames(), resourcesBefore);
    EXPECT_EQ(vrn::platform::LoadResource(QStringLiteral("BACKBMP1")), skinBefore);
    EXPECT_TRUE(vrn::platform::ResourceExists(QStringLiteral("Close_Normal")));
}

TEST(ModelExportTest, ExportsShowModelOnly)
{
    ASSERT_NE(loadShowModel(), nullptr);
    void* handle = dlopen(VRN_MODEL_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    // Names of the library's own code stay inside it.
    EXPECT_EQ(dlsym(handle, "_ZN10Tfrm_modelC1EP7QWidget"), nullptr);
    EXPECT_EQ(dlsym(handle, "qInitResources_vrn_resources"), nullptr);
    EXPECT_EQ(dlsym(handle, "_Z25qInitResources_vrn_resourcesv"), nullptr);
    dlclose(handle);
}
