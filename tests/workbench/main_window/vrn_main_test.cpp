/*
 * Starts the real workbench from a scratch program folder and checks whether it gets past binding
 * its three libraries. StartWorkbench copies the program and its libraries into the folder,
 * optionally swapping one library for a stub. It then runs the program with no arguments and
 * collects whether it finished, its exit code and its standard error. One test expects a clean
 * start to exit 0. The other swaps in each stub in turn and expects a non-zero exit that names the
 * missing symbol.
 */
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "support/program_folder.h"

namespace {

// A program folder with the real workbench and its three libraries next to it, as installed.
// Started without an argument the workbench ends at once, so a start that gets that far
// exits 0.
struct StartResult {
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

// Every file keeps its own file name in the folder. When replacedLibrary is empty no name matches
// it, so all four real files are copied. A failed copy is reported, but the start still goes
// ahead.
StartResult StartWorkbench(
    const vrn::test::ProgramFolder& folder, const QString& replacedLibrary, const QString& stub)
{
    const QString dir = QString::fromStdString(folder.Path());
    const QString files[] = {QStringLiteral(VRN_MAIN_FILE), QStringLiteral(VRN_MODEL_FILE),
        QStringLiteral(VRN_GUIDE_FILE), QStringLiteral(VRN_IMPORTDATA_FILE)};
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        const QString source = name == replacedLibrary ? stub : file;
        EXPECT_TRUE(QFile::copy(source, dir + name)) << source.toStdString();
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    // Removed so that an inherited library search path cannot bring in copies of the libraries
    // other than those in the folder.
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    process.setProcessEnvironment(env);
    process.start(dir + QStringLiteral("vrn_main"), {});
    StartResult r;
    // Waits at most 30 seconds and kills a workbench that is still running, so finished false
    // means it never reached its end. A crash or a kill reports -1 instead of an exit code.
    r.finished = process.waitForFinished(30000);
    if (!r.finished)
        process.kill();
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

TEST(LibraryBindingTest, TheWorkbenchStartsWithItsLibraries)
{
    vrn::test::ProgramFolder folder;
    const StartResult r = StartWorkbench(folder, QString(), QString());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
}

TEST(LibraryBindingTest, ALibraryWithoutOneOfItsExportsStopsTheStart)
{
    const struct {
        const char* library;
        const char* stub;
        const char* missing;
    } cases[] = {
        {"libvrn_model.so", VRN_STUB_MODEL_FILE, "show_model"},
        {"libvrn_guide.so", VRN_STUB_GUIDE_FILE, "show_guide"},
        {"libvrn_importdata.so", VRN_STUB_IMPORTDATA_FILE, "import_how"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        vrn::test::ProgramFolder folder;
        const StartResult r
            = StartWorkbench(folder, QString::fromLatin1(c.library), QString::fromLatin1(c.stub));
        ASSERT_TRUE(r.finished) << "the workbench kept running";
        EXPECT_NE(r.exitCode, 0);
        // The dynamic loader's message naming the missing symbol is expected on standard error.
        EXPECT_TRUE(r.errors.contains(QStringLiteral("undefined symbol: ") + QLatin1String(c.missing)))
            << r.errors.toStdString();
    }
}

} // namespace
