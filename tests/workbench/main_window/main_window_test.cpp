/*
 * Tests for the main workbench window, run as GoogleTest cases on a fixture that gives each test a
 * program folder with a statement database, the command-line argument, and fields that record
 * terminations and sleeps. Each case fills the folder through addCompany or InsertRow and may add
 * option, ad or launcher files. It then builds a Tfrm_main and checks its grids, chart, option
 * boxes, message boxes, exit codes and the files left behind. Cases that build several windows
 * call freshLock before each one, while the second-instance case leaves it out on purpose. Layout,
 * colour and mouse cases first wait for the shown window to settle, and the two scale cases run
 * named cases again at a device pixel ratio of 1.5.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/program_folder.h"
#include "platform/sys/system.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/grid_cell.h"
#include "support/caption_clicks.h"
#include "support/charted_grids.h"
#include "support/eventually.h"
#include "support/figure_gap.h"
#include "support/file_bytes.h"
#include "support/full_disk.h"
#include "support/main_window_fixture.h"
#include "support/program_folder.h"
#include "support/raised_text.h"
#include "support/sample_import.h"
#include "support/samples.h"
#include "support/screen_run.h"
#include "workbench/main_window/main_window.h"
#include "workbench/settings/settings.h"
#include "workbench/statements/statement_grid.h"
#include "workbench/statements/statement_loader.h"
#include "workbench/statements/statement_tables.h"

using vrn::statements::StatementKind;
using vrn::test::ExitRecorder;
using vrn::test::MessageBoxRecorder;
using vrn::test::ReadAll;
using vrn::test::WriteAll;

namespace {

// Note the argument order, column before row, as TStringGrid::Cells takes it. The result is UTF-8,
// so EXPECT_EQ can compare it with the Chinese literals and print readable failures.
std::string cell(const vrn::platform::TStringGrid& g, int col, int row)
{
    return g.Cells(col, row).toStdString();
}

// A program folder the main window starts from, with the command line and the end of the
// application seen by the test.
class MainWindowTest : public vrn::test::MainWindowFixture {
protected:
    // Stores one statement of the given kind, the 20231231 年报, in the given group. Of its figures
    // only the second value column is set, to 1 yuan, which is enough for the company to show in
    // the list.
    void addCompany(const std::string& code, const std::string& name, const std::string& group,
        StatementKind kind = StatementKind::Income)
    {
        std::map<std::string, vrn::platform::SqlValue> values;
        // Index 1 picks the second value column of the kind.
        // StartsWithSavedFiltersAndTheFirstCompany relies on this 1 yuan to check how
        // ten-thousands are printed.
        values[std::string(vrn::statements::ValueColumns(kind)[1])] = std::int64_t{1};
        folder_.InsertRow(kind, code, name, "20231231", "年报", group, values);
    }
    // Each listed row becomes "code/name", taken from columns 1 and 0. The rows are sorted so that
    // the checks do not depend on the order in which the window lists companies.
    std::vector<std::string> listed(const Tfrm_main& w)
    {
        std::vector<std::string> out;
        for (int r = 0; r < w.sg_stock->RowCount(); ++r)
            out.push_back(cell(*w.sg_stock, 1, r) + "/" + cell(*w.sg_stock, 0, r));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The window reads the saved options while it is built, before show, so the filters, the list and
// the first company's grids can be checked on an unshown window.
TEST_F(MainWindowTest, StartsWithSavedFiltersAndTheFirstCompany)
{
    // 600002 has no group, so the saved group filter below must leave it out of the list.
    addCompany("600001", "甲", "分组7");
    addCompany("600002", "乙", "");
    // CRLF lines under [option]. The values are item indexes into the option boxes: group 7, data
    // type 4 and unit 1, which the checks below expect to show as 分组7, 年报 and 万元.
    WriteAll(folder_.File("vrn_custom.ini"),
        "[option]\r\noption_group=7\r\noption_data_type=4\r\noption_data_dw=1\r\nskin=2\r\n");
    Tfrm_main w;
    EXPECT_EQ(w.vrn_stockgroup->Text(), QStringLiteral("分组7"));
    EXPECT_EQ(w.vrn_data_type->Text(), QStringLiteral("年报"));
    EXPECT_EQ(w.vrn_data_dw->Text(), QStringLiteral("万元"));
    EXPECT_EQ(listed(w), std::vector<std::string>{"600001/甲"});
    // Column 2 holds the single statement: its date in the header row and, two rows down, the
    // stored 1 yuan in ten-thousands, 1 / 10000 = 0.0001, printed with two decimals as 0.00.
    EXPECT_EQ(cell(*w.sg_income, 2, 0), "20231231");
    EXPECT_EQ(cell(*w.sg_income, 2, 2), "0.00");
    // Maximising happens at construction, before any show. Other cases use the missing maximised
    // state as a sign that construction stopped early.
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    w.show();
    EXPECT_EQ(terminated_, 0);
    // The panel colour of skin 2, written in the options above.
    EXPECT_EQ(w.Panel_bottom->palette().color(QPalette::Window), QColor(0x89, 0xCA, 0xF4));
}

// Started maximised and restored by its button, the window lies inside the screen with its
// exit button in reach, on small and scaled screens, with and without a window manager.
TEST_F(MainWindowTest, RestoredItLiesInsideTheScreen)
{
    // Outside a screen run the case only hands itself by name to PassesOnSmallScreens and takes
    // that result, so the geometry checks run only inside such a run.
    if (!vrn::test::InScreenRun()) {
        EXPECT_TRUE(vrn::test::PassesOnSmallScreens("MainWindowTest.RestoredItLiesInsideTheScreen"));
        return;
    }
    addCompany("600001", "甲", "");
    // Each run begins with freshLock, like every case that builds several windows, so the window
    // of the second run is not met by the lock of the first.
    vrn::test::WithAndWithoutWindowManager([&] {
        freshLock();
        Tfrm_main w;
        ASSERT_TRUE(vrn::test::ShowSettled(w));
        // The exit button must be in reach both while maximised and after the restore button, on
        // every screen the run uses.
        EXPECT_TRUE(vrn::test::InReach(*w.tb_exit));
        ASSERT_TRUE(vrn::test::RestoreByItsButton(w));
        EXPECT_TRUE(vrn::test::EventuallyInsideTheScreen(w));
        EXPECT_TRUE(vrn::test::InReach(*w.tb_exit));
    });
}

TEST_F(MainWindowTest, ABlankArgumentEndsSilentlyWithoutWritingAnything)
{
    // An empty argument and one of only blanks and a tab must both count as blank.
    for (const char* arg : {"", " \t "}) {
        argument_ = arg;
        // A new launcher waits in the folder, so that the check below shows that the blank start
        // moved nothing.
        WriteAll(folder_.File("vrn_apprun"), "new");
        // The box recorder outlives the window's block, so it also sees any box raised while the
        // window is destroyed.
        MessageBoxRecorder boxes;
        {
            freshLock();
            Tfrm_main w;
            ExitRecorder exits;
            // The exit is expected to be recorded inside show itself, with code 0, and to count as
            // one termination.
            w.show();
            EXPECT_EQ(exits.codes, std::vector<int>{0}); // at once, not through the message loop
            EXPECT_EQ(terminated_, 1);
            // Reset so that the next argument starts with a count of zero again.
            terminated_ = 0;
        }
        EXPECT_TRUE(boxes.boxes.empty());
        // Neither an options file nor a swapped launcher may appear, even after the window has
        // been destroyed at the end of the block.
        EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_custom.ini")));
        EXPECT_TRUE(vrn::platform::FileExists(folder_.File("vrn_apprun")));
    }
}

TEST_F(MainWindowTest, MissingDatabaseAtStartEndsBeforeTheWindowShows)
{
    // The database is removed before construction, so the constructor itself must raise the box
    // and exit.
    std::remove(folder_.DatabasePath().c_str());
    ExitRecorder exits;
    MessageBoxRecorder boxes;
    // The recorders are made before the window, because everything checked here happens inside its
    // constructor.
    Tfrm_main w;
    EXPECT_EQ(exits.codes, std::vector<int>{0});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("数据库文件丢失，无法允许软件！"));
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized); // creation stopped there
}

// The first window holds the instance. No freshLock comes between the two windows, so the second
// meets that hold.
TEST_F(MainWindowTest, ASecondInstanceTellsTheUserAndEnds)
{
    addCompany("1", "A", "");
    Tfrm_main first;
    // The recorders are created only after the first window, so they see nothing but what the
    // second one does.
    ExitRecorder exits;
    MessageBoxRecorder boxes;
    Tfrm_main second;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("“Vorlen”已运行！"));
    EXPECT_EQ(boxes.boxes[0].caption, QString());
    EXPECT_EQ(boxes.boxes[0].flags, vrn::platform::MB_ICONINFORMATION);
    // The box is expected to be owned by the second window, with an empty caption and the
    // information icon.
    EXPECT_EQ(boxes.boxes[0].owner, &second);
    EXPECT_EQ(exits.codes, std::vector<int>{0});
    EXPECT_EQ(second.sg_stock->Cells(1, 0), QString()); // the list was never loaded
}

// What the process writes to stderr while it lives.
class StderrRecorder {
public:
    // Flushes stdio first, so that nothing buffered before the recorder lands in the file. It
    // keeps a duplicate of descriptor 2 and points 2 at the truncated file. The file descriptor is
    // then closed, because descriptor 2 alone keeps the file open.
    explicit StderrRecorder(std::string path)
        : path_(std::move(path))
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    // Undoes the redirection when Text was never called; after Text it does nothing.
    ~StderrRecorder() { restore(); }
    // Restores stderr before reading, so that all output is flushed into the file and later output
    // goes to the real stderr again.
    std::string Text()
    {
        restore();
        return ReadAll(path_);
    }

private:
    // Flushes again, so that output still buffered reaches the file, and only then puts the saved
    // descriptor back on 2. Setting saved_ to -1 makes a second call do nothing.
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string path_;
    // -1 means stderr is not redirected, either not yet or no longer.
    int saved_ = -1;
};

// Only another instance keeps the user out: without a lock the workbench starts, and says so
// in one line on stderr.
TEST_F(MainWindowTest, ALockThatCannotBeMadeLetsTheWorkbenchStart)
{
    addCompany("1", "A", "");
    // The folder has a plain file named vorlen-<uid>, where the lock would need a folder.
    // XDG_RUNTIME_DIR names a folder that does not exist. The test expects neither place to hold a
    // lock.
    const std::string tmp = folder_.Path() + "tmp";
    std::filesystem::create_directory(tmp);
    WriteAll(tmp + "/vorlen-" + std::to_string(::getuid()), "not a folder");
    // TMPDIR is saved along with whether it was set at all, so that afterwards it can be restored
    // or removed exactly.
    const QByteArray savedTmp = qgetenv("TMPDIR");
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(tmp));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder_.Path() + "no-such-folder"));
    ExitRecorder exits;
    MessageBoxRecorder boxes;
    std::string errors;
    {
        StderrRecorder recorder(folder_.File("stderr.txt"));
        // Both windows are built inside the recorder's lifetime, so the stderr lines of both
        // starts are caught.
        Tfrm_main first;
        Tfrm_main second; // nothing tells it that the first one runs
        // Text restores stderr here, while both windows still exist, so the later checks print to
        // the real stderr.
        errors = recorder.Text();
        EXPECT_EQ(first.sg_stock->Cells(1, 0), QStringLiteral("1"));
        EXPECT_EQ(second.sg_stock->Cells(1, 0), QStringLiteral("1"));
        EXPECT_TRUE(second.windowState() & Qt::WindowMaximized);
    }
    hadTmp ? qputenv("TMPDIR", savedTmp) : qunsetenv("TMPDIR");
    // GoogleTest builds the streamed message only when the check fails, so boxes[0] is read only
    // when a box exists.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(exits.codes.empty());
    // One line for each start, naming what was in the way.
    std::vector<std::string> lines;
    // Walks whole lines only: text after the last newline is ignored. 9 is the length of
    // "vrn_main:", so a line counts only when it begins with that prefix.
    for (std::size_t from = 0, nl; (nl = errors.find('\n', from)) != std::string::npos; from = nl + 1)
        if (errors.compare(from, 9, "vrn_main:") == 0)
            lines.push_back(errors.substr(from, nl - from));
    ASSERT_EQ(lines.size(), 2u) << errors;
    EXPECT_NE(lines[0].find("single-instance lock"), std::string::npos) << lines[0];
    // Only the first line is checked for detail: it must name both places it tried, the missing
    // folder and the vorlen- file.
    EXPECT_NE(lines[0].find("no-such-folder"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("vorlen-"), std::string::npos) << lines[0];
}

TEST_F(MainWindowTest, BadOptionsEndCreationOrLeaveABoxEmpty)
{
    addCompany("1", "A", "");
    addCompany("2", "B", "分组1");
    {
        // 12 is a number with no item in the group box, so the box keeps no selection, index -1.
        WriteAll(folder_.File("vrn_custom.ini"), "[option]\r\noption_group=12\r\n");
        freshLock();
        Tfrm_main w;
        EXPECT_EQ(w.vrn_stockgroup->ItemIndex(), -1);
        // With no item selected the group text is empty, so only companies without a group are
        // listed.
        EXPECT_EQ(listed(w), std::vector<std::string>{"1/A"}); // the empty group text
    }
    {
        // A value that is not a number makes construction stop after one box: the list stays
        // unloaded and the window unmaximised.
        WriteAll(folder_.File("vrn_custom.ini"), "[option]\r\noption_group=x\r\n");
        MessageBoxRecorder boxes;
        freshLock();
        Tfrm_main w;
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(w.sg_stock->Cells(1, 0), QString());
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    }
}

TEST_F(MainWindowTest, CompanyListByGroup)
{
    // Company 1 appears in two tables under one name and must be listed once. Company 2 has a
    // different name in each table, so it is listed twice.
    addCompany("1", "A", "", StatementKind::Income);
    addCompany("1", "A", "", StatementKind::BalanceSheet);
    addCompany("2", "B旧", "分组2", StatementKind::Income);
    addCompany("2", "B新", "分组2", StatementKind::Cashflow);
    // A company with an empty name still lists, as "3/".
    addCompany("3", "", "分组3", StatementKind::Cashflow);
    Tfrm_main w;
    EXPECT_EQ(listed(w), (std::vector<std::string>{"1/A", "2/B新", "2/B旧", "3/"}));
    // Item 2 of the group box stands for 分组2, and choosing it stores "2" in OptionGroup.
    w.vrn_stockgroup->SetItemIndex(2);
    w.vrn_stockgroupChange();
    EXPECT_EQ(OptionGroup, "2");
    EXPECT_EQ(listed(w), (std::vector<std::string>{"2/B新", "2/B旧"}));
    // Item 5 is a group with no companies: the list is left with a single empty row, and the
    // income grid with two columns.
    w.vrn_stockgroup->SetItemIndex(5);
    w.vrn_stockgroupChange();
    EXPECT_EQ(listed(w), std::vector<std::string>{"/"});
    EXPECT_EQ(w.sg_income->ColCount(), 2);
}

TEST_F(MainWindowTest, ClosingSwapsInANewLauncher)
{
    addCompany("1", "A", "");
    // fresh means a new launcher, vrn_apprun, is waiting; installed means an installed launcher
    // exists. nullptr stands for no installed launcher, which the check expects ReadAll to give as
    // an empty string. Only a waiting launcher makes the close sleep, 500 each time, and take the
    // installed one's place.
    const struct {
        bool fresh;
        bool installed;
        const char* expectInstalled;
        bool expectFresh;
        int sleep;
    } cases[] = {
        {false, false, nullptr, false, 0},
        {false, true, "old", false, 0},
        {true, false, "new", false, 500},
        {true, true, "new", false, 500},
    };
    for (const auto& c : cases) {
        // Both launcher files are removed first, so each case starts only from the files its own
        // row writes.
        std::remove(folder_.File("vrn_apprun").c_str());
        std::remove(folder_.File("Vorlen").c_str());
        if (c.fresh)
            WriteAll(folder_.File("vrn_apprun"), "new");
        if (c.installed)
            WriteAll(folder_.File("Vorlen"), "old");
        // Reset so that each case sees only the sleep of its own close.
        slept_ = 0;
        {
            freshLock();
            Tfrm_main w;
            w.show();
            w.close();
        }
        // The installed file must hold the new content exactly when a new launcher was waiting,
        // and otherwise stay as it was.
        EXPECT_EQ(ReadAll(folder_.File("Vorlen")), c.expectInstalled ? c.expectInstalled : "");
        EXPECT_EQ(vrn::platform::FileExists(folder_.File("vrn_apprun")), c.expectFresh);
        EXPECT_EQ(slept_, c.sleep);
    }
}

TEST_F(MainWindowTest, TheInstalledLauncherStaysUntilTheNewOneIsRenamedOverIt)
{
    addCompany("1", "A", "");
    WriteAll(folder_.File("vrn_apprun"), "new");
    WriteAll(folder_.File("Vorlen"), "old");
    // The inode of the new launcher is taken before the close, so the end can tell a rename from a
    // copy.
    struct stat fresh { };
    ASSERT_EQ(::stat(folder_.File("vrn_apprun").c_str(), &fresh), 0);
    std::vector<std::string> duringTheWait;
    // The sleep hook reads both files during the wait of the close. The old launcher must still be
    // installed and the new one still waiting, so the swap may only come after the wait.
    vrn::platform::SetSleepHook([&](int) {
        duringTheWait = {ReadAll(folder_.File("Vorlen")), ReadAll(folder_.File("vrn_apprun"))};
    });
    {
        Tfrm_main w;
        w.show();
        w.close();
    }
    EXPECT_EQ(duringTheWait, (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(ReadAll(folder_.File("Vorlen")), "new");
    EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_apprun")));
    struct stat installed { };
    ASSERT_EQ(::stat(folder_.File("Vorlen").c_str(), &installed), 0);
    EXPECT_EQ(installed.st_ino, fresh.st_ino); // renamed, not copied
}

// A new launcher that arrived without its execute rights still leaves a launcher that starts.
TEST_F(MainWindowTest, TheNewLauncherIsInstalledExecutableWhateverItsMode)
{
    addCompany("1", "A", "");
    const struct {
        // Each row gives the mode the new launcher arrives with and the mode it must end with.
        // Execute rights are added wherever read rights exist: 0640 reads for owner and group, so
        // it ends as 0750, while 0755 stays as it is.
        mode_t fresh;
        mode_t installed;
    } cases[] = {{0644, 0755}, {0600, 0700}, {0640, 0750}, {0755, 0755}};
    for (const auto& c : cases) {
        // After the previous case renamed it away, the new launcher is created again, and chmod
        // then sets its mode outright whatever the umask.
        WriteAll(folder_.File("vrn_apprun"), "new");
        ASSERT_EQ(::chmod(folder_.File("vrn_apprun").c_str(), c.fresh), 0);
        WriteAll(folder_.File("Vorlen"), "old");
        {
            freshLock();
            Tfrm_main w;
            w.show();
            w.close();
        }
        EXPECT_EQ(ReadAll(folder_.File("Vorlen")), "new");
        EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_apprun")));
        struct stat installed { };
        ASSERT_EQ(::stat(folder_.File("Vorlen").c_str(), &installed), 0);
        // The mask keeps the permission bits, including setuid, setgid and sticky, and drops the
        // file-type bits. The mode it started from is printed in octal on failure.
        EXPECT_EQ(installed.st_mode & 07777, c.installed) << std::oct << c.fresh;
    }
}

TEST_F(MainWindowTest, ARefusedRenameLeavesBothLaunchers)
{
    addCompany("1", "A", "");
    WriteAll(folder_.File("vrn_apprun"), "new");
    WriteAll(folder_.File("Vorlen"), "old");
    // A file that may not be changed cannot be renamed either, while the old one could still
    // be deleted.
    if (!vrn::test::MakeFileReadOnly(folder_.File("vrn_apprun")))
        GTEST_SKIP() << "no file can be made read-only for this process here";
    {
        Tfrm_main w;
        w.show();
        w.close();
    }
    // The file is made writable again before the contents are read.
    vrn::test::MakeFileWritable(folder_.File("vrn_apprun"));
    EXPECT_EQ(ReadAll(folder_.File("Vorlen")), "old");
    EXPECT_EQ(ReadAll(folder_.File("vrn_apprun")), "new");
}

// The company list's database vanishes while the window runs its message loop: the program
// ends with the message, before any window closes, so no launcher file moves and the close's
// wait never comes.
TEST_F(MainWindowTest, AVanishedDatabaseEndsAtOnceWithoutClosingTheWindow)
{
    // Two companies are needed, so that a click on the list has something to reload.
    addCompany("1", "A", "");
    addCompany("2", "B", "");
    WriteAll(folder_.File("vrn_apprun"), "new");
    WriteAll(folder_.File("Vorlen"), "old");
    Tfrm_main w;
    w.show();
    MessageBoxRecorder boxes;
    // The hook records the exit code, both launcher files and the sleep count at the very moment
    // of the exit.
    std::vector<std::string> atExit;
    // Starts true, so that a run in which the exit hook is never called fails this check too.
    bool closedBeforeExit = true;
    vrn::platform::SetExitHook([&](int code) {
        atExit = {std::to_string(code), ReadAll(folder_.File("Vorlen")), ReadAll(folder_.File("vrn_apprun")),
            std::to_string(slept_)};
        closedBeforeExit = !w.isVisible();
    });
    // The timer runs inside the message loop: it removes the database, then clicks the company
    // list. QCoreApplication::exit only ends the loop if nothing before it ended the program.
    QTimer::singleShot(0, &w, [&] {
        std::remove(folder_.DatabasePath().c_str());
        vrn::platform::Guarded([&] { w.sg_stockClick(); });
        QCoreApplication::exit(0);
    });
    QApplication::exec();
    vrn::test::InstallUnexpectedExitHook();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("数据库文件丢失，无法允许软件！"));
    // Code 0, both launcher files unmoved and no sleep, all at the moment of the exit.
    EXPECT_EQ(atExit, (std::vector<std::string>{"0", "old", "new", "0"}));
    // The window must still be visible when the exit comes, meaning no close ran first.
    EXPECT_FALSE(closedBeforeExit);
}

// The real program, started in a program folder of its own: a blank first argument ends it
// while its window first shows, with the launcher files and the options as they were.
TEST_F(MainWindowTest, TheProgramStartedWithABlankArgumentMovesNothing)
{
    addCompany("1", "A", "");
    namespace fs = std::filesystem;
    // The executable and its three libraries are copied next to the database, so the program runs
    // from this folder and finds its files there.
    for (const char* file : {VRN_MAIN_EXE, VRN_MODEL_LIBRARY, VRN_GUIDE_LIBRARY, VRN_IMPORTDATA_LIBRARY})
        fs::copy_file(
            file, folder_.File(fs::path(file).filename().string()), fs::copy_options::overwrite_existing);
    for (const char* arg : {"", "  "}) {
        WriteAll(folder_.File("vrn_apprun"), "new");
        WriteAll(folder_.File("Vorlen"), "old");
        freshLock();
        QProcess program;
        program.setProgram(QString::fromStdString(folder_.File("vrn_main")));
        // Both arguments are ASCII, so reading them as Latin-1 is exact.
        program.setArguments({QString::fromLatin1(arg)});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Offscreen is used only when the environment chooses no platform, so the program can
        // start without a display.
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start();
        // Waits at most 60000 ms. Failing that, the process error is printed.
        ASSERT_TRUE(program.waitForFinished(60000)) << program.errorString().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // On a non-zero exit the program's stderr is printed.
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(ReadAll(folder_.File("Vorlen")), "old") << "argument '" << arg << "'";
        EXPECT_EQ(ReadAll(folder_.File("vrn_apprun")), "new") << "argument '" << arg << "'";
        EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_custom.ini")));
    }
}

TEST_F(MainWindowTest, ExitButtonWritesOptionsCloseButtonDoesNot)
{
    addCompany("1", "A", "");
    {
        freshLock();
        Tfrm_main w;
        // Item 1 of the unit box, as chosen by the user, so that the saved options would differ
        // from the defaults.
        w.vrn_data_dw->SetItemIndex(1);
        w.vrn_data_dwChange();
        // A plain close, on a window that was never shown, must not write the options file.
        w.close();
    }
    EXPECT_FALSE(vrn::platform::FileExists(folder_.File("vrn_custom.ini")));
    {
        freshLock();
        Tfrm_main w;
        w.vrn_data_dw->SetItemIndex(1);
        w.vrn_data_dwChange();
        // The exit button hides the window and writes the options, which ReadOptions then loads
        // back into OptionDataDw.
        w.tb_exit->click();
        EXPECT_FALSE(w.isVisible());
    }
    ReadOptions();
    EXPECT_EQ(OptionDataDw, "1");
}

// The case runs once for each way of filling the disk listed in the instantiation below.
class MainWindowOnAFullDisk : public MainWindowTest,
                              public ::testing::WithParamInterface<vrn::test::FullDisk::Kind> { };

// 关闭退出 on a full disk: the options file that finds no room stays byte for byte with no
// temporary file beside it, and the new launcher, already whole, still takes the old one's place.
TEST_P(MainWindowOnAFullDisk, ExitKeepsTheOptionsFileWholeAndSwapsTheLauncher)
{
    addCompany("1", "A", "");
    const std::string full = folder_.File("full");
    std::filesystem::create_directory(full);
    // A folder with 1 << 20 = 1048576 bytes of room. Where no such disk can be made here,
    // Unavailable gives the reason, and the case is skipped with it.
    vrn::test::FullDisk disk(GetParam(), full, 1 << 20);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const std::string in = full + "/";
    // The database is copied in and the executable path pointed at the full folder, so the window
    // works entirely there.
    std::filesystem::copy_file(folder_.DatabasePath(), in + vrn::statements::kDatabaseFileName);
    vrn::platform::SetExecutablePathForTesting(in + "vrn_main");
    const std::string options = "[option]\r\noption_data_dw=0\r\nskin=1\r\n";
    WriteAll(in + "vrn_custom.ini", options);
    // The new launcher arrives with mode 0644 and must be installed as 0755.
    WriteAll(in + "vrn_apprun", "new launcher");
    ASSERT_EQ(::chmod((in + "vrn_apprun").c_str(), 0644), 0);
    WriteAll(in + "Vorlen", "old launcher");
    // The folder listing leaves out vrn_apprun, because after the swap it must be gone. The
    // listing after the exit must then have exactly these names: no temporary file, and the
    // launcher under its installed name.
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(full))
        if (e.path().filename() != "vrn_apprun")
            entries.push_back(e.path().filename().string());
    std::sort(entries.begin(), entries.end());

    // Every options file that 关闭退出 writes is at least as long as the old one.
    ASSERT_TRUE(disk.While(options.size(), [&] {
        Tfrm_main w;
        w.vrn_data_dw->SetItemIndex(1);
        w.vrn_data_dwChange();
        w.tb_exit->click();
        EXPECT_FALSE(w.isVisible());
    }));
    // The options file must still be byte for byte the old one, with data_dw=0, not the 1 chosen
    // in the window.
    EXPECT_EQ(ReadAll(in + "vrn_custom.ini"), options);
    EXPECT_EQ(ReadAll(in + "Vorlen"), "new launcher");
    struct stat installed { };
    ASSERT_EQ(::stat((in + "Vorlen").c_str(), &installed), 0);
    EXPECT_EQ(installed.st_mode & 07777, 0755u);
    std::vector<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(full))
        after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, entries) << "a temporary file was left, or the new launcher stayed";
}

// Each instance is named by FullDisk::Name, so a failure shows which way of filling the disk it
// came from.
INSTANTIATE_TEST_SUITE_P(Ways, MainWindowOnAFullDisk,
    ::testing::Values(vrn::test::FullDisk::Kind::Tmpfs, vrn::test::FullDisk::Kind::SizeLimit),
    [](const auto& info) { return std::string(vrn::test::FullDisk::Name(info.param)); });

TEST_F(MainWindowTest, ClickingACompanyReloadsAndRebuildsTheChart)
{
    addCompany("1", "A", "");
    // Company 2 has one income statement, dated 20221231, with 9 yuan of 营业收入.
    folder_.InsertRow(
        StatementKind::Income, "2", "B", "20221231", "年报", "", {{"营业收入", std::int64_t{9}}});
    Tfrm_main w;
    // A "+" in column 1 marks row 2 for the chart. The mark must survive the reload, because the
    // chart is rebuilt from it after the click.
    w.sg_income->SetCells(1, 2, QStringLiteral("+"));
    // The list order is not fixed, so the row whose code is not "1" is looked up.
    const int other = cell(*w.sg_stock, 1, 0) == "1" ? 1 : 0;
    // Moving the row is expected to update SelRowStock, which the click then uses to pick the
    // company to load.
    ASSERT_TRUE(w.sg_stock->SetRow(other));
    EXPECT_EQ(w.SelRowStock, other);
    w.sg_stockClick();
    EXPECT_EQ(cell(*w.sg_income, 2, 0), "20221231");
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    // The one marked row gives one line, whose first point is company 2's 9 yuan.
    EXPECT_EQ(w.Chart1->Series(0)->YValue(0), 9.0);
}

TEST_F(MainWindowTest, ClickingTheCurrentCompanyWithTheMouseReloadsIt)
{
    folder_.InsertRow(
        StatementKind::Income, "1", "A", "20221231", "年报", "", {{"营业收入", std::int64_t{5}}});
    Tfrm_main w;
    w.resize(1000, 700);
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    // The income row is marked only after the window has settled, and then a newer statement is
    // written straight into the database.
    w.sg_income->SetCells(1, 2, QStringLiteral("+"));
    // A statement stored from outside shows once the same company is clicked again.
    folder_.InsertRow(
        StatementKind::Income, "1", "A", "20231231", "年报", "", {{"营业收入", std::int64_t{8}}});
    // The grid still has the columns it loaded, 3. After the click on the same company it must
    // have 4.
    ASSERT_EQ(w.sg_income->ColCount(), 3);
    // The list's cells have no rectangle until the shown window is laid out, so the click waits
    // for that.
    vrn::test::Eventually([&] { return !w.sg_stock->CellRect(0, 0).isEmpty(); });
    const QRect row0 = w.sg_stock->CellRect(0, 0);
    ASSERT_FALSE(row0.isEmpty());
    // A real mouse click on row 0, the company already shown, which must reload it all the same.
    QTest::mouseClick(w.sg_stock->viewport(), Qt::LeftButton, {}, row0.center());
    EXPECT_EQ(w.sg_stock->Row(), 0);
    ASSERT_EQ(w.sg_income->ColCount(), 4);
    EXPECT_EQ(cell(*w.sg_income, 2, 0), "20231231");
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    // The chart has two points, 5 and then 8: the grid lists the newest date first, but the chart
    // runs oldest first.
    EXPECT_EQ(w.Chart1->Series(0)->Count(), 2);
    EXPECT_EQ(w.Chart1->Series(0)->YValue(1), 8.0); // oldest first
}

} // namespace

namespace {

TEST_F(MainWindowTest, AdvertisementEntriesAndTheDesignedLabels)
{
    addCompany("1", "A", "");
    // ini is the content of vrn.ini, or nullptr for no file. entries is the expected size of
    // AdList and timer whether Timer_ad runs. Only an [ad] section with a count above 0 gives
    // entries: count=2 gives two, even with only one entry written, and the second stays an empty
    // string.
    const struct {
        const char* ini;
        int entries;
        bool timer;
    } cases[] = {
        {nullptr, 0, false},
        {"[interface]\r\nhttp=http://x\r\n", 0, false},
        {"[ad]\r\ntime=3000\r\ncount=2\r\n1=甲|http://a\r\n", 2, true},
        {"[ad]\r\ncount=0\r\n", 0, false},
    };
    for (const auto& c : cases) {
        std::remove(folder_.File("vrn.ini").c_str());
        if (c.ini)
            WriteAll(folder_.File("vrn.ini"), vrn::platform::Utf8ToGbk(c.ini));
        freshLock();
        Tfrm_main w;
        EXPECT_EQ(w.AdList.size(), c.entries);
        EXPECT_EQ(w.Timer_ad->isActive(), c.timer);
        if (c.timer) {
            EXPECT_EQ(w.Timer_ad->interval(), 3000);
            EXPECT_EQ(w.AdList[0], QStringLiteral("甲|http://a"));
            EXPECT_EQ(w.AdList[1], QString());
        }
        EXPECT_TRUE(w.L_ad1->text().startsWith(QStringLiteral("“Vorlen”软件网站：")));
        // The two ad labels keep their positions, 6 and 31, whatever the ad file holds.
        EXPECT_EQ(w.L_ad1->y(), 6);
        EXPECT_EQ(w.L_ad2->y(), 31);
    }
}

// The charted line's points, oldest first.
std::vector<double> chartedPoints(const Tfrm_main& w)
{
    std::vector<double> out;
    // Anything but exactly one line is reported as a non-fatal failure. The empty result then
    // fails the caller's comparison as well.
    if (w.Chart1->SeriesCount() != 1) {
        ADD_FAILURE() << w.Chart1->SeriesCount() << " lines charted instead of one";
        return out;
    }
    for (int i = 0; i < w.Chart1->Series(0)->Count(); ++i)
        out.push_back(w.Chart1->Series(0)->YValue(i));
    return out;
}

// Two companies whose 营业收入 differs at every date: "1" in no group, with an annual and a
// half-year statement; "2" in 分组1, annual only.
void addTwoDifferentCompanies(vrn::test::ProgramFolder& folder)
{
    // For company 1 the half-year statement is older than the annual one, so its line runs 30000,
    // then 80000.
    folder.InsertRow(
        StatementKind::Income, "1", "A", "20231231", "年报", "", {{"营业收入", std::int64_t{80000}}});
    folder.InsertRow(
        StatementKind::Income, "1", "A", "20230630", "半年报", "", {{"营业收入", std::int64_t{30000}}});
    folder.InsertRow(
        StatementKind::Income, "2", "B", "20231231", "年报", "分组1", {{"营业收入", std::int64_t{900000}}});
}

// A change of group reloads the list, and the grids show its first company: the chart draws
// that company's marked rows, not the line of the company charted before.
TEST_F(MainWindowTest, AGroupChangeChartsTheCompanyNowShown)
{
    addTwoDifferentCompanies(folder_);
    Tfrm_main w;
    ASSERT_EQ(cell(*w.sg_stock, 1, 0), "1");
    // Row 2 of the income grid is marked, and the chart draws company 1's 30000 and 80000.
    vrn::test::MarkRow(*w.sg_income, 2);
    EXPECT_EQ(chartedPoints(w), (std::vector<double>{30000, 80000}));
    // Item 1 is 分组1, the group that holds only company 2.
    w.vrn_stockgroup->SetItemIndex(1);
    w.vrn_stockgroupChange();
    EXPECT_EQ(cell(*w.sg_stock, 1, 0), "2");
    EXPECT_EQ(cell(*w.sg_income, 2, 2), "900000");
    EXPECT_EQ(chartedPoints(w), (std::vector<double>{900000}));
    // The chart must match what the grids and marks show now, not keep any of company 1's points.
    vrn::test::ExpectChartFollowsGrids(w);

    // A group without companies empties the grids, and with them the chart.
    w.vrn_stockgroup->SetItemIndex(5);
    w.vrn_stockgroupChange();
    // The empty group leaves the income grid with only two columns, and the chart with one line of
    // no points.
    EXPECT_EQ(w.sg_income->ColCount(), 2);
    ASSERT_EQ(w.Chart1->SeriesCount(), 1);
    EXPECT_EQ(w.Chart1->Series(0)->Count(), 0);
    vrn::test::ExpectChartFollowsGrids(w);
}

// A reload that fails part-way leaves the chart with what was loaded, never a line of the
// company shown before: the grids before the failing one hold the new company, the failing
// one holds what it read up to the failure, the ones after it nothing.
TEST_F(MainWindowTest, AFailedReloadChartsOnlyWhatItLoaded)
{
    // Each statement kind with the one column it is checked by. Company 1 has 40000 there; company
    // 2 has 70000 for 2023 and 50000 for 2022.
    const std::pair<StatementKind, const char*> rows[] = {
        {StatementKind::BalanceSheet, "货币资金"},
        {StatementKind::Income, "营业收入"},
        {StatementKind::Cashflow, "销售商品、提供劳务收到的现金"},
    };
    for (const auto& [kind, column] : rows) {
        folder_.InsertRow(kind, "1", "A", "20231231", "年报", "", {{column, std::int64_t{40000}}});
        folder_.InsertRow(kind, "2", "B", "20231231", "年报", "", {{column, std::int64_t{70000}}});
        folder_.InsertRow(kind, "2", "B", "20221231", "年报", "", {{column, std::int64_t{50000}}});
    }
    for (const auto& [failing, column] : rows) {
        SCOPED_TRACE(vrn::statements::StatementTitle(failing));
        const std::string table = vrn::platform::QuoteIdent(vrn::statements::TableName(failing));
        const std::string value = vrn::platform::QuoteIdent(column);
        // In each round one kind's 2022 figure of company 2 becomes the text 'abc', which fails
        // when the reload reads it.
        folder_.Exec("UPDATE " + table + " SET " + value
            + " = 'abc' WHERE \"股票代码\" = '2' AND \"日期\" = '20221231'");
        freshLock();
        Tfrm_main w;
        // Ten-thousands, so that company 1's 40000 yuan is charted as 40000 / 10000 = 4.0.
        w.vrn_data_dw->SetItemIndex(1);
        w.vrn_data_dwChange();
        ASSERT_EQ(cell(*w.sg_stock, 1, 0), "1");
        for (const auto& [kind, label] : rows) {
            const auto columns = vrn::statements::ValueColumns(kind);
            const auto at = std::find(columns.begin(), columns.end(), std::string_view(label));
            ASSERT_NE(at, columns.end()) << label;
            // One row is marked in each grid, so the chart starts with three lines, all of company
            // 1.
            vrn::test::MarkRow(vrn::test::Grid(w, kind),
                vrn::statements::RowOfValueColumn(kind, static_cast<int>(at - columns.begin())));
        }
        ASSERT_EQ(w.Chart1->SeriesCount(), 3);

        MessageBoxRecorder boxes;
        // Company 1 is in row 0, checked above, so row 1 is company 2, whose reload fails.
        ASSERT_TRUE(w.sg_stock->SetRow(1));
        vrn::platform::Guarded([&] { w.sg_stockClick(); });
        ASSERT_EQ(boxes.boxes.size(), 1u);
        // Exactly one box, with the text of the conversion error.
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("'abc' is not a valid floating point value"));
        vrn::test::ExpectChartFollowsGrids(w);
        for (const vrn::test::ChartedLine& line : vrn::test::ChartLines(*w.Chart1))
            for (double v : line.values)
                EXPECT_NE(v, 4.0) << line; // company 1's, in ten-thousands
        // The bad figure is put back as 50000 before the next round; every row of company 2 in
        // that table gets 50000, including the 2023 one.
        folder_.Exec("UPDATE " + table + " SET " + value + " = 50000 WHERE \"股票代码\" = '2'");
    }
}

TEST_F(MainWindowTest, AReportTypeOrUnitChangeRebuildsTheChart)
{
    addTwoDifferentCompanies(folder_);
    Tfrm_main w;
    w.sg_income->SetCells(1, 2, QStringLiteral("+"));
    // The click builds the chart from the marked row: 30000 for the half year and 80000 for the
    // year, oldest first.
    w.sg_stockClick();
    EXPECT_EQ(chartedPoints(w), (std::vector<double>{30000, 80000}));
    // type is the item index of the report-type box and unit that of the unit box. points are the
    // expected values. 年报 leaves only 80000, and 半年报 only 30000. In 万元 the values become 30000 /
    // 10000 = 3 and 80000 / 10000 = 8.
    const struct {
        int type;
        int unit;
        std::vector<double> points;
    } steps[] = {
        {4, 0, {80000}}, // 年报
        {2, 0, {30000}}, // 半年报
        {0, 1, {3, 8}}, // 全部 in 万元, as the grid shows it
        {0, 0, {30000, 80000}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "type " << step.type << ", unit " << step.unit);
        // Each box is changed and its handler called only when its index differs, so one step does
        // not run a handler that changes nothing.
        if (w.vrn_data_type->ItemIndex() != step.type) {
            w.vrn_data_type->SetItemIndex(step.type);
            w.vrn_data_typeChange();
        }
        if (w.vrn_data_dw->ItemIndex() != step.unit) {
            w.vrn_data_dw->SetItemIndex(step.unit);
            w.vrn_data_dwChange();
        }
        const std::vector<double> points = chartedPoints(w);
        ASSERT_EQ(points.size(), step.points.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i], step.points[i], 0.01) << i;
    }
}

} // namespace

namespace {

// A pixel of a widget as the window shows it, whatever lies beneath.
QColor pixel(QWidget* widget, QPoint at)
{
    // Grabs the top-level window at the widget's point, so the pixel is whatever the window paints
    // there, including children or panels laid over the widget.
    QWidget* top = widget->window();
    return top->grab(QRect(widget->mapTo(top, at), QSize(1, 1))).toImage().pixelColor(0, 0);
}

TEST_F(MainWindowTest, SkinColoursReachThePanelsThePagesAndTheCompanyList)
{
    addTwoDifferentCompanies(folder_);
    // Skin 3, whose panel colour must reach every area checked below.
    WriteAll(folder_.File("vrn_custom.ini"), "[option]\r\nskin=3\r\n");
    Tfrm_main w;
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    const QColor panel(0xF0, 0xF4, 0xE0);
    // Panel1 is sampled 2 px from its left edge, and Panel_bottom 2 px from its top.
    EXPECT_EQ(pixel(w.Panel1, {2, w.Panel1->height() / 2}).name(), panel.name());
    EXPECT_EQ(pixel(w.Panel_bottom, {w.Panel_bottom->width() / 2, 2}).name(), panel.name());

    // Every tab and the page under the grid, in the strip beside the hint.
    QTabBar* tabs = w.RzPageControl1->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(i);
        const QRect tab = tabs->tabRect(i);
        // Each tab is sampled 3 px inside its left edge, at its vertical middle.
        EXPECT_EQ(pixel(tabs, {tab.left() + 3, tab.center().y()}).name(), panel.name());
    }
    const QLabel* hint = w.findChild<QLabel*>(QStringLiteral("Label5"));
    ASSERT_NE(hint, nullptr);
    // The strip is the parent of Label5, the hint, sampled 3 px from its right edge, beside the
    // hint.
    QWidget* strip = hint->parentWidget();
    EXPECT_EQ(pixel(strip, {strip->width() - 3, strip->height() / 2}).name(), panel.name());

    // The current company in the skin's selection colour, the other one white.
    ASSERT_EQ(w.sg_stock->RowCount(), 2);
    // The list's viewport is grabbed once. Each row's background is read 1 px inside the top-left
    // corner of its first cell, away from the text.
    const QImage list = w.sg_stock->viewport()->grab().toImage();
    const auto background = [&](int row) {
        const QRect r = w.sg_stock->CellRect(0, row);
        return list.pixelColor(r.left() + 1, r.top() + 1).name();
    };
    // Row 0, the current company, in the skin's selection colour, and row 1 in white.
    EXPECT_EQ(background(0), QColor(0xC0, 0xDC, 0xC0).name());
    EXPECT_EQ(background(1), QColor(0xFF, 0xFF, 0xFF).name());
}

TEST_F(MainWindowTest, StatementGridsGiveTheirLabelsRoom)
{
    addTwoDifferentCompanies(folder_);
    Tfrm_main w;
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    const struct {
        vrn::platform::TStringGrid* grid;
        int labelWidth;
        const char* hintName;
    } grids[]
        = {{w.sg_balancesheet, 150, "Label5"}, {w.sg_income, 220, "Label2"}, {w.sg_cashflow, 320, "Label3"}};
    const QFontMetrics cellFont(vrn::platform::GridCellFont());
    for (int page = 0; page < 3; ++page) {
        const auto& g = grids[page];
        SCOPED_TRACE(g.grid->objectName().toStdString());
        w.RzPageControl1->setCurrentIndex(page);
        // Waits until the page has been laid out and its label column has its width.
        vrn::test::Eventually([&] { return g.grid->CellRect(0, 1).width() == g.labelWidth; });
        EXPECT_EQ(g.grid->CellRect(0, 1).width(), g.labelWidth);
        for (int row : {0, 1, 2})
            EXPECT_EQ(g.grid->CellRect(0, row).height(), 20) << row;
        // The widest label of the income and cash-flow statements fits its column.
        if (g.labelWidth > 150) {
            int widest = 0;
            for (int row = 1; row < g.grid->RowCount(); ++row)
                widest = std::max(widest, cellFont.horizontalAdvance(g.grid->Cells(0, row)));
            EXPECT_LE(widest, g.labelWidth);
        }
        // The hint under the grid, as the window shows it.
        const QLabel* hint = w.findChild<QLabel*>(QString::fromLatin1(g.hintName));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(),
            QStringLiteral("双击表格中数据行，可以将该行数据放入图形中分析，再次双击则从图形中去除。"));
        EXPECT_TRUE(hint->isVisible());
        // The hint's position within its parent is fixed at (116, 12).
        EXPECT_EQ(hint->pos(), QPoint(116, 12));
        // The hint's top in window coordinates must be at least the grid's bottom edge, so the
        // grid never covers it.
        EXPECT_GT(hint->mapTo(&w, QPoint()).y(), g.grid->mapTo(&w, QPoint(0, g.grid->height())).y() - 1);
    }
}

TEST_F(MainWindowTest, TheProductLabelHasRaisedText)
{
    addTwoDifferentCompanies(folder_);
    Tfrm_main w;
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    // The product label's position inside the bottom panel.
    EXPECT_EQ(w.RzLabel1->pos(), QPoint(3, 4));
    EXPECT_EQ(w.RzLabel1->text(), QStringLiteral("Vorlen"));
    // The raised text is looked for within the label's rectangle on a grab of the bottom panel,
    // drawn in the given colour.
    EXPECT_TRUE(vrn::test::ShowsRaisedText(
        w.Panel_bottom->grab().toImage(), w.RzLabel1->geometry(), QColor(0xFF, 0x00, 0x00)));
}

} // namespace

namespace {

// Dragging the splitter under the chart moves a line; the chart takes its new height only
// when the button is let go.
TEST_F(MainWindowTest, TheChartSplitterDrawsALineWhileDraggingAndResizesOnRelease)
{
    addCompany("1", "A", "");
    Tfrm_main w;
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    // Handle 1 is the one between the first and second widgets of the splitter.
    QSplitterHandle* handle = w.Splitter1->handle(1);
    const int before = w.P_client_client_top->height();
    const QPoint start = handle->rect().center();
    // QTest::mouseMove carries no held buttons, so the move is sent as a QMouseEvent with the left
    // button held.
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 40)),
        handle->mapToGlobal(QPointF(start + QPoint(0, 40))), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    // While the button is held only a line moves, so the top area keeps its height.
    EXPECT_EQ(w.P_client_client_top->height(), before);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, 40));
    // After the release the height grows by the 40 px dragged, within 2 px.
    EXPECT_NEAR(w.P_client_client_top->height(), before + 40, 2);
}

// A press on a border in the header row of a statement grid, a drag and the release size
// the column left of the border by as much as the mouse moved, wider or narrower.
TEST_F(MainWindowTest, DraggingAColumnBorderOfAStatementGridSizesTheColumn)
{
    addTwoDifferentCompanies(folder_);
    Tfrm_main w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.RzPageControl1->setCurrentIndex(1);
    vrn::platform::TStringGrid* grid = w.sg_income;
    QWidget* viewport = grid->viewport();
    // Waits up to 5000 ms for the income page's viewport to show and be wider than 400 px.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewport->isVisible() && viewport->width() > 400; }, 5000));
    const auto moveTo = [viewport](const QPoint& at) {
        // A move reports NoButton as its own button and the held left button in buttons, as a drag
        // does.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
    };
    // The label column, then the first date column shown (the loader hides some).
    int dateCol = 1;
    // Hidden columns have an empty rectangle, so the first date column that shows is searched for.
    while (dateCol < grid->ColCount() && grid->CellRect(dateCol, 0).isEmpty())
        ++dateCol;
    ASSERT_LT(dateCol, grid->ColCount());
    const struct {
        int col;
        int by;
    } drags[] = {{0, 40}, {dateCol, -30}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.col);
        const int before = grid->ColWidths(d.col);
        const QRect header = grid->CellRect(d.col, 0);
        ASSERT_FALSE(header.isEmpty());
        // The border lies at the column's left edge plus its width, in the header row.
        const QPoint border(header.left() + before, header.center().y());
        QTest::mousePress(viewport, Qt::LeftButton, {}, border);
        // The move goes in two steps, halfway and then all the way, before the release at the
        // final point.
        moveTo(border + QPoint(d.by / 2, 0));
        moveTo(border + QPoint(d.by, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, border + QPoint(d.by, 0));
        EXPECT_EQ(grid->ColWidths(d.col), before + d.by);
        // The new width must hold both in ColWidths and in the cell rectangles of the rows below
        // the header.
        EXPECT_EQ(grid->CellRect(d.col, 1).width(), before + d.by);
    }
}

} // namespace

namespace {

// Figures that only just fill a date column, and figures that only just do not, stand apart
// from each other and from the labels: in yuan, in ten-thousands, in edit mode, and in edit
// mode with the columns dragged as narrow as ten-thousands show them.
TEST_F(MainWindowTest, StatementFiguresStandApart)
{
    using namespace vrn::statements;
    const QFontMetricsF metrics(vrn::platform::GridCellFont());
    // Figures around a width of 2 px less than each unit's column width. The last argument selects
    // figures meant for ten-thousands.
    const std::vector<QString> yuan = vrn::test::FiguresAround(metrics, kYuanColumnWidth - 2, 5, false);
    const std::vector<QString> tenThousands
        = vrn::test::FiguresAround(metrics, kTenThousandColumnWidth - 2, 5, true);
    std::map<std::string, vrn::platform::SqlValue> values;
    std::vector<int> rows{0};
    const auto columns = ValueColumns(StatementKind::BalanceSheet);
    // Each figure goes into its own balance-sheet value column; the ten-thousand ones are stored
    // as the yuan that show them. rows collects the grid row of each figure, after the header row
    // 0.
    for (size_t i = 0; i < yuan.size() + tenThousands.size(); ++i) {
        values[std::string(columns[i])] = i < yuan.size()
            ? std::stoll(yuan[i].toStdString())
            : vrn::test::YuanOfTenThousands(tenThousands[i - yuan.size()]);
        rows.push_back(RowOfValueColumn(StatementKind::BalanceSheet, static_cast<int>(i)));
    }
    const char* const dates[][2]
        = {{"20231231", "年报"}, {"20230930", "三季报"}, {"20230630", "半年报"}, {"20230331", "一季报"}};
    // Four report dates, so every figure row has four columns of figures.
    for (const auto& [date, period] : dates)
        folder_.InsertRow(StatementKind::BalanceSheet, "600001", "甲公司", date, period, "", values);
    Tfrm_main w;
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    vrn::platform::TStringGrid& grid = *w.sg_balancesheet;
    // The first yuan figure must show unchanged in the first date column.
    ASSERT_EQ(grid.Cells(kFirstDateColumn, rows[1]), yuan.front());
    const auto check = [&](const char* when) {
        SCOPED_TRACE(testing::Message() << when << ", scale " << grid.devicePixelRatio());
        const std::vector<vrn::test::SeenGap> gaps = vrn::test::NeighbourGaps(grid, rows);
        // The label and four figures on every row, and the header's dates where they show.
        EXPECT_GE(gaps.size(), (rows.size() - 1) * 4);
        for (const auto& g : gaps)
            EXPECT_GE(g.gap, 4) << "row " << g.row << ": '" << grid.Cells(g.left, g.row).toStdString()
                                << "' and '" << grid.Cells(g.right, g.row).toStdString() << "'";
    };
    check("yuan");
    w.vrn_data_dw->SetItemIndex(1);
    w.vrn_data_dwChange();
    ASSERT_EQ(grid.Cells(kFirstDateColumn, rows.back()), tenThousands.back());
    check("ten-thousands");

    w.btn_edit_balancesheet->click();
    // In edit mode the grid draws with its own default drawing.
    ASSERT_TRUE(grid.DefaultDrawing());
    // The current cell, drawn highlighted, away from the rows measured.
    ASSERT_TRUE(grid.SetCurrentCell(kFirstDateColumn, rows.back() + 1));
    check("edit mode");
    // Every date column is narrowed to the ten-thousand width.
    for (int col = kFirstDateColumn; col < grid.ColCount(); ++col)
        grid.SetColWidths(col, kTenThousandColumnWidth);
    check("edit mode, narrowed");
}

TEST(MainWindowScaleTest, StatementFiguresStandApartAtScaleOneAndAHalf)
{
    // Runs the named case again at a scale of 1.5 and takes its result.
    EXPECT_TRUE(vrn::test::PassesAtScale("MainWindowTest.StatementFiguresStandApart", "1.5"));
}

} // namespace

namespace {

// The rows of a grid whose figures are the widest, `count` of them, and row 1.
std::vector<int> widestRows(const vrn::platform::TStringGrid& grid, size_t count)
{
    // Width here means the number of characters of a cell, not pixels.
    std::vector<std::pair<qsizetype, int>> widths;
    for (int row = 1; row < grid.RowCount(); ++row) {
        qsizetype widest = 0;
        for (int col = vrn::statements::kFirstDateColumn; col < grid.ColCount(); ++col)
            widest = std::max(widest, grid.Cells(col, row).size());
        // Negated, so that the ascending sort puts the widest rows first, and among equal widths
        // the lower row first.
        widths.emplace_back(-widest, row);
    }
    std::sort(widths.begin(), widths.end());
    std::vector<int> rows{1};
    // The loop stops once rows holds count + 1 entries, and skips row 1, which is already in. With
    // count 3 the result is {1, a, b, c}.
    for (size_t i = 0; i < widths.size() && rows.size() <= count; ++i)
        if (widths[i].second != 1)
            rows.push_back(widths[i].second);
    return rows;
}

// A large company's statements, imported from its real file, and a balance sheet as large as
// the largest banks' show every digit of every figure, in both units, in browse and in edit
// mode, and a longer value typed in; dragged narrower, a column shows "#" again. Neighbours
// stay apart throughout.
TEST_F(MainWindowTest, TheLargestCompaniesFiguresReadWhole)
{
    using namespace vrn::statements;
    const std::filesystem::path samples(VRN_STATEMENT_SAMPLES);
    // Without the sample files the case is skipped.
    VRN_SKIP_WITHOUT_SAMPLES(std::filesystem::exists(samples / "000002_lrb.csv"), samples.string());
    // The income statement is imported from the sample file through the data import, under the
    // company name given.
    ASSERT_TRUE(vrn::test::ImportSampleFile(vrn::importdata::Portal::NetEase, StatementKind::Income,
        folder_.Path(), (samples / "000002_lrb.csv").string(), {QStringLiteral("万科A")}));
    folder_.InsertRow(StatementKind::BalanceSheet, "000002", "万科A", "20201231", "年报", "",
        {{"资产合计", 44697079123456.78}, {"负债合计", -4469707912345.67}, {"货币资金", 1.0}});
    Tfrm_main w;
    ASSERT_TRUE(vrn::test::ShowSettled(w));
    // The imported company must be the one shown, since the grids are checked on it.
    ASSERT_EQ(w.sg_stock->Cells(1, w.sg_stock->Row()), QStringLiteral("000002"));
    const auto check = [&](vrn::platform::TStringGrid& grid, const std::vector<int>& rows, const char* when) {
        SCOPED_TRACE(testing::Message()
            << grid.objectName().toStdString() << ", " << when << ", scale " << grid.devicePixelRatio());
        // No figure on the measured rows may be drawn other than whole.
        EXPECT_EQ(vrn::test::FiguresNotDrawnWhole(grid, rows), std::vector<std::string>{});
        const std::vector<vrn::test::SeenGap> gaps = vrn::test::NeighbourGaps(grid, rows);
        // At least as many gaps as there are date columns.
        EXPECT_GE(gaps.size(), static_cast<size_t>(grid.ColCount() - kFirstDateColumn));
        for (const auto& g : gaps)
            EXPECT_GE(g.gap, 4) << "row " << g.row << ": '" << grid.Cells(g.left, g.row).toStdString()
                                << "' and '" << grid.Cells(g.right, g.row).toStdString() << "'";
    };
    // Switches the page and waits until that grid's viewport shows and is wider than 200 px.
    const auto show = [&](int page, vrn::platform::TStringGrid& grid) {
        w.RzPageControl1->setCurrentIndex(page);
        return QTest::qWaitFor([&] { return grid.viewport()->isVisible() && grid.viewport()->width() > 200; },
            vrn::test::kWindowSystemTimeoutMs);
    };
    vrn::platform::TStringGrid& income = *w.sg_income;
    vrn::platform::TStringGrid& balance = *w.sg_balancesheet;
    // The import gives the income grid more than 50 date columns.
    ASSERT_GT(income.ColCount(), kFirstDateColumn + 50);
    // Finds the grid row of a balance-sheet value column by its name.
    const auto rowOf = [](std::string_view label) {
        const auto columns = ValueColumns(StatementKind::BalanceSheet);
        return RowOfValueColumn(StatementKind::BalanceSheet,
            static_cast<int>(std::find(columns.begin(), columns.end(), label) - columns.begin()));
    };
    const int totalAssets = rowOf("资产合计");
    ASSERT_EQ(balance.Cells(kFirstDateColumn, totalAssets), QStringLiteral("44697079123456.78"));
    const std::vector<int> balanceRows{1, totalAssets, rowOf("负债合计")};
    // Unit 0 is yuan and unit 1 ten-thousands; each grid is checked in both.
    for (const int unit : {0, 1}) {
        const char* name = unit == 0 ? "yuan" : "ten-thousands";
        w.vrn_data_dw->SetItemIndex(unit);
        w.vrn_data_dwChange();
        ASSERT_TRUE(show(1, income));
        check(income, widestRows(income, 3), name);
        ASSERT_TRUE(show(0, balance));
        check(balance, balanceRows, name);
    }
    EXPECT_EQ(income.Cells(kFirstDateColumn, 1).right(3), QStringLiteral(".00"));
    // The loop ends on ten-thousands, so the assets show as 44697079123456.78 / 10000 =
    // 4469707912.3456, rounded to 4469707912.35.
    EXPECT_EQ(balance.Cells(kFirstDateColumn, totalAssets), QStringLiteral("4469707912.35"));

    // Edit mode shows the stored yuan in the grid's own drawing, and a longer value typed in.
    ASSERT_TRUE(show(1, income));
    w.btn_edit_income->click();
    ASSERT_TRUE(income.DefaultDrawing());
    const std::vector<int> rows = widestRows(income, 3);
    // The second date column of row 1 is edited, because the first is where the measurements
    // start.
    ASSERT_TRUE(income.SetCurrentCell(kFirstDateColumn + 1, 1));
    income.ShowEditor();
    ASSERT_TRUE(income.EditorMode());
    income.InplaceEditor()->selectAll();
    // The whole text is selected and replaced with a value longer than any figure the grid held.
    // Return commits it and closes the editor.
    QTest::keyClicks(income.InplaceEditor(), QStringLiteral("-999999999999999.99"));
    QTest::keyClick(income.InplaceEditor(), Qt::Key_Return);
    ASSERT_FALSE(income.EditorMode());
    ASSERT_EQ(income.Cells(kFirstDateColumn + 1, 1), QStringLiteral("-999999999999999.99"));
    // The current cell, framed, away from the rows measured.
    ASSERT_TRUE(income.SetCurrentCell(kFirstDateColumn, income.RowCount() - 1));
    check(income, rows, "edit mode");

    // Dragged narrower, a figure that no longer fits shows as "#" again, apart from the next.
    for (int col = kFirstDateColumn; col < income.ColCount(); ++col)
        income.SetColWidths(col, kTenThousandColumnWidth);
    // The ten-thousand width is too narrow for some figures, which must no longer be drawn whole,
    // while their neighbours still stay apart.
    EXPECT_NE(vrn::test::FiguresNotDrawnWhole(income, rows), std::vector<std::string>{});
    for (const auto& g : vrn::test::NeighbourGaps(income, rows))
        EXPECT_GE(g.gap, 4) << "narrowed, row " << g.row << ", columns " << g.left << " and " << g.right;
}

TEST(MainWindowScaleTest, TheLargestCompaniesFiguresReadWholeAtScaleOneAndAHalf)
{
    // Runs the named case again at a scale of 1.5 and takes its result.
    EXPECT_TRUE(vrn::test::PassesAtScale("MainWindowTest.TheLargestCompaniesFiguresReadWhole", "1.5"));
}

} // namespace
