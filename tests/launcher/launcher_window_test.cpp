/*
 * Drives the launcher's splash form TForm1 through its update path and checks the outcome: a
 * downloaded description replaces vrn.ini only when the key file in the program folder verifies
 * its signature, and the update timer then compares lastver with the launcher's version, asks
 * through a message box, fetches and checks the listed files, and starts vrn_main with "+++". The
 * Launcher fixture points the executable path into a temporary program folder, records process
 * starts, terminations, exits and message boxes, and serves everything from a local TestHttpServer
 * signed with a test key. Create stops the real timer, so each test fires Timer_updateTimer
 * itself.
 */
#include "launcher/launcher_window.h"
#include "launcher/wait_message.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "platform/net/integrity.h"
#include "platform/sys/process_start.h"
#include "platform/sys/program_folder.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "support/file_bytes.h"
#include "support/full_disk.h"
#include "support/program_folder.h"
#include "support/temp_dir.h"
#include "support/test_http_server.h"
#include "support/test_key.h"
#include "support/text.h"
#include "workbench/settings/settings.h"

using vrn::platform::IDNO;
using vrn::platform::IDYES;
using vrn::platform::ProcessStartRequest;
using vrn::test::FullDisk;
using vrn::test::q;
using vrn::test::ReadAll;
using vrn::test::TestHttpServer;
using vrn::test::WaitUntil;
using vrn::test::WriteAll;
using Response = TestHttpServer::Response;

namespace {

// Each test gets its own program folder, test server, signing key and recorders. The hooks
// installed in SetUp capture this fixture, so TearDown must clear them before the recorders are
// destroyed.
class Launcher : public ::testing::Test {
protected:
    // The program folder gets that name (bytes) when one is given.
    explicit Launcher(const std::string& folderName = {}, bool withDatabase = false)
        : folder(withDatabase, folderName)
    {
    }

    // The hooks are installed before any form exists, so no process is really started and nothing
    // really terminates. The public key is written under kUpdateKeyFile, so anything signed with
    // `key` verifies.
    void SetUp() override
    {
        // Pointing the executable into the folder is what makes AppPath equal folder.Path(), as
        // the first test checks.
        vrn::platform::SetExecutablePathForTesting(folder.File("Vorlen"));
        // Returning true reports a successful start without running anything; each request is kept
        // for ExpectWorkbenchStarted to inspect.
        vrn::platform::SetProcessStartHook([this](const ProcessStartRequest& r) {
            starts.push_back(r);
            return true;
        });
        // Terminations are counted instead of ending the test process.
        vrn::platform::SetTerminateHook([this] { ++terminations; });
        WriteAll(folder.File(kUpdateKeyFile), key.PublicPem());
        // The wait window is a global shown during file downloads; each test gets a fresh one, and
        // TearDown resets the global to null.
        Frm_message = new TFrm_message;
    }

    void TearDown() override
    {
        // form is a QPointer: if the splash has already deleted itself, data() is null and this
        // delete does nothing.
        delete form.data();
        // Runs any deleteLater that is still pending before the wait window and the hooks go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete Frm_message;
        Frm_message = nullptr;
        // Clearing the hooks and the executable path keeps this fixture's captured `this` out of
        // the next test.
        vrn::platform::SetProcessStartHook({});
        vrn::platform::SetTerminateHook({});
        vrn::platform::SetExecutablePathForTesting({});
    }

    // The [interface] section points the launcher's http base at the test server, which makes
    // UpdateBaseUrl server.Url("/download/").
    std::string Interface() const { return "[interface]\r\nhttp=" + server.Url() + "\r\n"; }

    // A local vrn.ini whose update address is the test server.
    void WriteSettings(const std::string& update) { WriteAll(folder.File("vrn.ini"), Interface() + update); }

    // The description with its signature, as the update server publishes them.
    std::string Publish(const std::string& update, bool held = false)
    {
        // The signed text carries the [interface] section too, so a stored description keeps
        // pointing at the test server.
        const std::string text = Interface() + update;
        // With held set, the server keeps the response back until Release; the slow-description
        // test uses this.
        server.Route("/download/vrn.rar", Response{.body = QByteArray::fromStdString(text), .held = held});
        // The signature covers exactly the body that is served, so changing either one breaks
        // verification.
        server.Route("/download/vrn.rar.sig", Response{.body = QByteArray::fromStdString(key.Sign(text))});
        return text;
    }

    // Creates the splash with its timer under the test's control.
    void Create()
    {
        // The fixture's limits are passed in, so a test can shorten the low-speed and deadline
        // bounds before the form is created.
        form = new TForm1(nullptr, limits);
        // Creating the form arms a 2000 ms single-shot update timer. Stopping it here lets the
        // test fire Timer_updateTimer itself at a moment it chooses.
        ASSERT_TRUE(form->Timer_update->isActive());
        EXPECT_EQ(form->Timer_update->interval(), 2000);
        EXPECT_TRUE(form->Timer_update->isSingleShot());
        form->Timer_update->stop();
    }

    void WaitForDescription()
    {
        // Handled covers a failed download as well as a stored one, since the tampered-description
        // cases wait here too.
        ASSERT_TRUE(WaitUntil([&] { return form->DescriptionDownloadHandled(); }));
    }

    // Fires the update timer and waits until the workbench has been started.
    void RunToStart()
    {
        // Calling the slot directly does what the stopped timer would have done. The check must be
        // done once the slot returns; the start comes later and is waited for.
        form->Timer_updateTimer();
        ASSERT_TRUE(form->UpdateCheckDone());
        ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    }

    void ExpectWorkbenchStarted()
    {
        // A successful run makes exactly one start: vrn_main from the program folder with the
        // single argument "+++". It also exits with code 0 and terminates once.
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].program, folder.Path() + "vrn_main");
        EXPECT_EQ(starts[0].arguments, std::vector<std::string>{"+++"});
        EXPECT_EQ(exits.codes, std::vector<int>{0});
        EXPECT_EQ(terminations, 1);
        // Once DeferredDelete events are flushed, the splash must be gone, and the QPointer reads
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(form.isNull()) << "the splash outlived the start";
    }

    std::vector<std::string> FileRequests() const
    {
        std::vector<std::string> out;
        // rfind(p, 0) == 0 is a starts-with test; the paths keep the order in which the server
        // received them.
        for (const std::string& p : server.Paths())
            if (p.rfind("/files/", 0) == 0)
                out.push_back(p);
        return out;
    }

    // Publishes an update of the given files (name and body; a null body hangs) that the
    // user accepts.
    void PublishFiles(const std::vector<std::pair<std::string, std::optional<std::string>>>& files)
    {
        // The list uses lastver 2.0 and numbers its entries from 1; filecount is files.size(). For
        // two files this gives file1 and file2.
        std::string list = "[update]\r\nupdateurl=" + server.Url("/files/")
            + "\r\nlastver=2.0\r\nfilecount=" + std::to_string(files.size()) + "\r\n";
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& [name, body] = files[i];
            const std::string key = "file" + std::to_string(i + 1);
            list += key + "=" + name + "\r\n";
            // A hanging file gets no digest line; its body is never delivered in any case.
            if (body)
                list += key + "sha256=" + vrn::platform::Sha256Hex(*body) + "\r\n";
            // Routes are keyed by the encoded address that the launcher requests, for example
            // "/files/a%20b.txt".
            server.Route(FileAddress("/files/", name),
                body ? Response{.body = QByteArray::fromStdString(*body)} : Response{.hang = true});
        }
        Publish(list);
        // Yes is the answer to the question. The local vrn.ini holds only [interface], so any
        // [update] section comes from the signed download.
        boxes.answer = IDYES;
        WriteSettings("");
    }

    // Runs the update check, which downloads in this thread, and gives its seconds.
    double TimedCheck()
    {
        // Only the check is timed, not the description download. Because the file downloads run in
        // this thread, the elapsed time covers all of them.
        Create();
        WaitForDescription();
        QElapsedTimer clock;
        clock.start();
        form->Timer_updateTimer();
        return clock.elapsed() / 1000.0;
    }

    // Defaults, unless a test changes them before Create.
    TransferLimits limits;
    // The constructor's initializer takes the place of this default, so the database flag and the
    // folder name given there are what the folder gets.
    vrn::test::ProgramFolder folder{false};
    TestHttpServer server;
    vrn::test::TestKey key;
    // Every message box is recorded and answered IDNO unless a test sets answer.
    vrn::test::MessageBoxRecorder boxes{IDNO};
    vrn::test::ExitRecorder exits;
    std::vector<ProcessStartRequest> starts;
    int terminations = 0;
    // A QPointer, so the tests can see the splash delete itself after the start.
    QPointer<TForm1> form;
};

TEST_F(Launcher, TheSplashIsABorderlessTopWindow)
{
    WriteSettings("");
    Create();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form->size(), QSize(499, 295));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->Image1->geometry(), form->rect());
    EXPECT_EQ(SplashPicture().size(), QSize(500, 300));
    // Timer1 stays idle until a check has finished; after Timer_updateTimer it is active.
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 100);
    EXPECT_EQ(AppPath, folder.Path());
    EXPECT_EQ(UpdateBaseUrl, server.Url("/download/"));
    // The launcher's version is the project's, so that a release built with its new version
    // and listing that as `lastver` stops asking once its launcher is installed.
    EXPECT_EQ(CurrentVersion, VRN_TEST_PROJECT_VERSION);
    // The wait lets the description download end before the fixture tears the form down.
    WaitForDescription();
}

struct VersionCase {
    const char* name;
    // Substitute puts kCurrentVersion in the place of %1, so "lastver=%1.1" becomes the version
    // with ".1" appended.
    const char* lastverLine; // %1: the launcher's version
    bool asks;
};

// gtest prints a case by its name alone.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class LauncherVersion : public Launcher, public ::testing::WithParamInterface<VersionCase> { };

TEST_P(LauncherVersion, AsksOnlyWhenTheLatestVersionDiffersAndNoAnswerFetchesNothing)
{
    // The description download fails (nothing published), so the local file is used.
    WriteSettings(std::string("[update]\r\nupdateurl=") + server.Url("/files/") + "\r\n"
        + vrn::platform::Substitute(GetParam().lastverLine, {kCurrentVersion})
        + "filecount=1\r\nfile1=a.txt\r\n");
    Create();
    const QWidget* splash = form.data();
    WaitForDescription();
    // The description download alone never asks; the question waits for the update timer.
    ASSERT_TRUE(boxes.boxes.empty()) << "asked before the update timer";
    RunToStart();
    if (GetParam().asks) {
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const auto& box = boxes.boxes[0];
        EXPECT_EQ(box.text, QStringLiteral("发现新版本，是否现在升级？"));
        EXPECT_EQ(box.caption, QStringLiteral("请确认"));
        EXPECT_EQ(box.flags,
            vrn::platform::MB_YESNO | vrn::platform::MB_ICONQUESTION | vrn::platform::MB_DEFBUTTON1);
        // The question is owned by the splash.
        EXPECT_EQ(box.owner, splash);
    } else {
        EXPECT_TRUE(boxes.boxes.empty());
    }
    // The answer stays IDNO, so no file is requested even when the user was asked.
    EXPECT_TRUE(FileRequests().empty());
    ExpectWorkbenchStarted();
}

// A lastver equal to the version after trimming, a missing one and "0.0" ask nothing. The values
// 0.1, a longer version, an empty value and a suffixed version all ask.
INSTANTIATE_TEST_SUITE_P(Cases, LauncherVersion,
    ::testing::Values(VersionCase{"Same", "lastver=%1\r\n", false}, VersionCase{"Missing", "", false},
        VersionCase{"Zero", "lastver=0.0\r\n", false},
        VersionCase{"SameWithBlanks", "lastver=  %1  \r\n", false},
        VersionCase{"Older", "lastver=0.1\r\n", true}, VersionCase{"Newer", "lastver=%1.1\r\n", true},
        VersionCase{"Empty", "lastver=\r\n", true}, VersionCase{"OtherCase", "lastver=%1a\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Launcher, WithoutASettingsFileTheWorkbenchStillStarts)
{
    // Without vrn.ini the base URL falls back to DefaultInterfaceHttp, and since nothing is routed
    // the description download fails.
    form = new TForm1;
    EXPECT_EQ(UpdateBaseUrl, DefaultInterfaceHttp() + "/download/");
    form->Timer_update->stop();
    WaitForDescription();
    RunToStart();
    EXPECT_TRUE(boxes.boxes.empty());
    // A failed download leaves no vrn.ini behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("vrn.ini")));
    ExpectWorkbenchStarted();
}

struct DescriptionCase {
    const char* name;
    bool stored;
    // Runs after Publish and before Create; it can change a route on the server or a file in the
    // folder.
    std::function<void(Launcher&, TestHttpServer&, const std::string&)> tamper;
};

void PrintTo(const DescriptionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Re-exporting folder lets the KeyMissing lambda reach the protected member through a cast.
class LauncherDescription : public Launcher, public ::testing::WithParamInterface<DescriptionCase> {
public:
    using Launcher::folder;
};

TEST_P(LauncherDescription, IsStoredOnlyWhenDownloadedAndSigned)
{
    // On its own this local file would ask nothing, so a question later shows that the signed
    // description was stored.
    WriteSettings(std::string("[update]\r\nlastver=") + kCurrentVersion + "\r\n");
    const std::string before = ReadAll(folder.File("vrn.ini"));
    const std::string text = Publish("[update]\r\nlastver=2.0\r\n");
    GetParam().tamper(*this, server, text);
    Create();
    WaitForDescription();
    EXPECT_EQ(ReadAll(folder.File("vrn.ini")), GetParam().stored ? text : before);
    // There is exactly one request, with no retry, whether or not verification passes.
    EXPECT_EQ(server.Count("/download/vrn.rar"), 1);
    RunToStart();
    EXPECT_EQ(boxes.boxes.size(), GetParam().stored ? 1u : 0u);
    ExpectWorkbenchStarted();
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherDescription,
    ::testing::Values(DescriptionCase{"Signed", true, [](Launcher&, TestHttpServer&, const std::string&) {}},
        DescriptionCase{"BadSignature", false,
            [](Launcher&, TestHttpServer& s, const std::string& text) {
                // The signature comes from a TestKey instance other than the one whose public key
                // is installed.
                std::string sig = vrn::test::TestKey().Sign(text);
                s.Route("/download/vrn.rar.sig", Response{.body = QByteArray::fromStdString(sig)});
            }},
        DescriptionCase{"SignatureMissing", false,
            [](Launcher&, TestHttpServer& s, const std::string&) {
                // Without a signature nothing is stored, even though the description itself
                // arrived.
                s.Route("/download/vrn.rar.sig", Response{.status = 404, .reason = "Not Found"});
            }},
        DescriptionCase{"TruncatedSignature", false,
            [](Launcher&, TestHttpServer& s, const std::string&) {
                s.Route("/download/vrn.rar.sig", Response{.body = "short"});
            }},
        DescriptionCase{"KeyMissing", false,
            [](Launcher& l, TestHttpServer&, const std::string&) {
                // The cast is safe only because this suite's fixture is LauncherDescription.
                std::filesystem::remove(static_cast<LauncherDescription&>(l).folder.File(kUpdateKeyFile));
            }},
        DescriptionCase{"ServerError", false,
            [](Launcher&, TestHttpServer& s, const std::string&) {
                s.Route("/download/vrn.rar", Response{.status = 500, .reason = "Internal Server Error"});
            }},
        DescriptionCase{"Redirected", false,
            [](Launcher&, TestHttpServer& s, const std::string&) {
                // A redirect is not followed, and nothing is stored.
                s.Route("/download/vrn.rar",
                    Response{.status = 302, .reason = "Found", .headers = {{"Location", "/elsewhere"}}});
            }}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    // A null function means the key file is removed and not written again.
    std::function<std::string()> key; // nullptr: no key file
};

void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class LauncherWithoutAUsableKey : public Launcher, public ::testing::WithParamInterface<KeyCase> { };

// The vrn.ini already in the folder is trusted no more than a download: without a key that
// can verify, nothing is asked and nothing is replaced, and the workbench starts.
TEST_P(LauncherWithoutAUsableKey, AsksNothingAndReplacesNothing)
{
    std::filesystem::remove(folder.File(kUpdateKeyFile));
    if (GetParam().key)
        WriteAll(folder.File(kUpdateKeyFile), GetParam().key());
    WriteAll(folder.File("a.txt"), "old");
    server.Route("/files/a.txt", Response{.body = "new"});
    // The local vrn.ini asks for 2.0 and lists a.txt with a matching digest, so the only obstacle
    // to the update is the key.
    WriteSettings("[update]\r\nupdateurl=" + server.Url("/files/") + "\r\nlastver=2.0\r\nfilecount=1\r\n"
        + "file1=a.txt\r\nfile1sha256=" + vrn::platform::Sha256Hex("new") + "\r\n");
    boxes.answer = IDYES;
    Create();
    WaitForDescription();
    RunToStart();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(FileRequests().empty());
    EXPECT_EQ(ReadAll(folder.File("a.txt")), "old");
    ExpectWorkbenchStarted();
}

// The unusable keys are a missing file, an empty file, a PEM block with no key inside, and an
// X25519 key, which is meant for key agreement rather than signatures.
INSTANTIATE_TEST_SUITE_P(Cases, LauncherWithoutAUsableKey,
    ::testing::Values(KeyCase{"Missing", nullptr}, KeyCase{"Empty", [] { return std::string(); }},
        KeyCase{"NoKey",
            [] { return std::string("-----BEGIN PUBLIC KEY-----\nnone\n-----END PUBLIC KEY-----\n"); }},
        KeyCase{"NoSigningKey", [] { return vrn::test::X25519PublicPem(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO in a file's place. A reader that opens it waiting for a writer would wait for ever,
// so after a generous bound a writer comes and goes again and again: such a reader then reads
// the end of the file and the test can end, and it is told that somebody waited.
class FifoWatchdog {
public:
    // thread_ is declared last, so path_, made_ and the synchronisation members already exist when
    // Watch starts.
    explicit FifoWatchdog(std::string path)
        : path_(std::move(path))
        , made_(::mkfifo(path_.c_str(), 0644) == 0)
        , thread_([this] { Watch(); })
    {
    }
    // stop_ is set under the mutex before the notify, so Watch's predicate sees it whether or not
    // it was waiting at that moment.
    ~FifoWatchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    bool Made() const { return made_; }
    bool SomebodyWaited() const { return waited_; }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        // For the first ten seconds the watchdog only waits. A true result means stop_ was set,
        // and the watch ends without ever opening the FIFO.
        if (wake_.wait_for(lock, std::chrono::seconds(10), [this] { return stop_; }))
            return;
        // After that it tries a writer every 10 ms until it is stopped.
        while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
            // Opens only while a reader has the FIFO open, which a waiting reader has.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                waited_ = true;
                ::close(fd);
            }
        }
    }

    std::string path_;
    bool made_;
    // Atomic because the test thread reads it while the watch thread may be setting it.
    std::atomic<bool> waited_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by mutex_, and read only inside the wait predicates.
    bool stop_ = false;
    std::thread thread_;
};

// The watchdog outlives the splash, whose end waits for the description download.
class LauncherWithAFifoKey : public Launcher {
protected:
    void SetUp() override
    {
        Launcher::SetUp();
        // The base SetUp wrote a real key; here a FIFO takes its place. Made() fails the test if
        // mkfifo failed.
        std::filesystem::remove(folder.File(kUpdateKeyFile));
        fifo.emplace(folder.File(kUpdateKeyFile));
        ASSERT_TRUE(fifo->Made());
    }
    void TearDown() override
    {
        // The splash is deleted first, so anything it still does with the key file ends while the
        // watchdog can still release a waiting reader.
        Launcher::TearDown();
        fifo.reset();
    }
    std::optional<FifoWatchdog> fifo;
};

// A key file that is no regular file is no key: neither the description download nor the
// check waits on it, nothing is asked or replaced, and the workbench starts.
TEST_F(LauncherWithAFifoKey, IsNoKeyAndNothingWaitsOnIt)
{
    WriteAll(folder.File("a.txt"), "old");
    server.Route("/files/a.txt", Response{.body = "new"});
    const std::string update = "[update]\r\nupdateurl=" + server.Url("/files/")
        + "\r\nlastver=2.0\r\nfilecount=1\r\nfile1=a.txt\r\nfile1sha256=" + vrn::platform::Sha256Hex("new")
        + "\r\n";
    WriteSettings(update);
    const std::string before = ReadAll(folder.File("vrn.ini"));
    // The published description differs from the local file by an [ad] section, so an unchanged
    // vrn.ini shows that nothing was stored.
    Publish(update + "[ad]\r\ncount=0\r\n");
    boxes.answer = IDYES;
    Create();
    WaitForDescription();
    RunToStart();
    // A reader blocked on the FIFO past the watchdog's bound would have been seen here.
    EXPECT_FALSE(fifo->SomebodyWaited());
    EXPECT_EQ(server.Count("/download/vrn.rar"), 1);
    EXPECT_EQ(ReadAll(folder.File("vrn.ini")), before);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(FileRequests().empty());
    EXPECT_EQ(ReadAll(folder.File("a.txt")), "old");
    // The FIFO is left where it was, not replaced.
    EXPECT_TRUE(std::filesystem::is_fifo(folder.File(kUpdateKeyFile)));
    ExpectWorkbenchStarted();
}

TEST_F(Launcher, ASlowDescriptionDelaysTheCheckWhichThenReadsTheNewDescription)
{
    WriteSettings(
        std::string("[update]\r\nlastver=") + kCurrentVersion + "\r\n"); // the old file would ask nothing
    // Held, so the description stays in flight while the timer fires.
    const std::string text = Publish("[update]\r\nlastver=2.0\r\n", /*held=*/true);
    Create();
    // The request has reached the server but has no answer yet.
    ASSERT_TRUE(WaitUntil([&] { return server.Count("/download/vrn.rar") == 1; }));
    // A timer that fires during the download defers the check: nothing is done or asked, and
    // Timer1 is not started.
    form->Timer_updateTimer();
    EXPECT_FALSE(form->UpdateCheckDone());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(form->Timer1->isActive());

    server.Release("/download/vrn.rar");
    // form is checked first because the splash may delete itself once the workbench has started.
    ASSERT_TRUE(WaitUntil([&] { return form && form->UpdateCheckDone(); }));
    // The deferred check ran after the signed description was stored, and it asked because of
    // lastver 2.0.
    EXPECT_EQ(ReadAll(folder.File("vrn.ini")), text);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    ExpectWorkbenchStarted();
}

TEST_F(Launcher, ADownloadThatEndsFirstWaitsForTheTimer)
{
    WriteSettings("");
    Publish("[update]\r\nlastver=2.0\r\n");
    Create();
    WaitForDescription();
    // A finished download does not start the check on its own.
    EXPECT_FALSE(form->UpdateCheckDone());
    EXPECT_TRUE(boxes.boxes.empty());
    form->Timer_updateTimer();
    EXPECT_TRUE(form->UpdateCheckDone());
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // Once the check is done, Timer1 runs toward the start.
    EXPECT_TRUE(form->Timer1->isActive());
    ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    ExpectWorkbenchStarted();
}

TEST_F(Launcher, YesFetchesAndVerifiesEveryListedFileUnderTheWaitMessage)
{
    std::filesystem::create_directory(folder.File("sub"));
    WriteAll(folder.File("vrn_main"), "old main");
    std::filesystem::permissions(folder.File("vrn_main"), std::filesystem::perms(0755));
    WriteAll(folder.File("bad.txt"), "old bad");
    WriteAll(folder.File("missing.txt"), "old missing");
    WriteAll(folder.File("nodigest.txt"), "old nodigest");
    // A path just outside the program folder; no file may ever appear there.
    const std::string outside = folder.File("../escaped.txt");

    const std::string newMain = "new main";
    const std::string newData = "new data";
    server.Route("/files/vrn_main", Response{.body = QByteArray::fromStdString(newMain)});
    server.Route("/files/sub/data.txt", Response{.body = QByteArray::fromStdString(newData)});
    server.Route("/files/bad.txt", Response{.body = "tampered"});
    server.Route("/files/nodigest.txt", Response{.body = "unverified"});
    server.Route("/files/escaped.txt", Response{.body = "escaped"});
    using vrn::platform::Sha256Hex;
    // The entries cover a program with a digest, a blank name, a backslash path, a digest that
    // does not match, a file the server lacks, three ways out of the folder, a Windows drive path
    // and a file with no digest. Only the first and third are installed.
    const std::string text = Publish("[update]\r\nupdateurl=" + server.Url("/files/")
        + "\r\nlastver=2.0\r\nfilecount=10\r\n"
          "file1=vrn_main\r\nfile1sha256="
        + Sha256Hex(newMain)
        + "\r\n"
          "file2=  \r\n"
          "file3=sub\\data.txt\r\nfile3sha256="
        + Sha256Hex(newData)
        + "\r\n"
          "file4=bad.txt\r\nfile4sha256="
        + Sha256Hex("what was signed")
        + "\r\n"
          "file5=missing.txt\r\nfile5sha256="
        + Sha256Hex("x")
        + "\r\n"
          "file6=../escaped.txt\r\nfile6sha256="
        + Sha256Hex("escaped")
        + "\r\n"
          "file7="
        + outside + "\r\nfile7sha256=" + Sha256Hex("escaped")
        + "\r\n"
          "file8=C:\\escaped.txt\r\n"
          "file9=nodigest.txt\r\n"
          "file10=sub/../../escaped.txt\r\n");

    // What the wait window shows while each file is on its way: the window thread serves
    // this from inside its own download, which only the anti-freeze makes possible.
    std::map<std::string, std::pair<bool, QString>> shown;
    // The handler runs on the server's thread. It reads the wait window through a blocking queued
    // call into the window's thread, which returns only if that thread pumps events during its own
    // download.
    server.OnRequest([&](const TestHttpServer::Request& r) {
        if (!r.path.startsWith("/files/"))
            return;
        std::pair<bool, QString> state;
        QMetaObject::invokeMethod(
            Frm_message,
            [&] {
                state = {Frm_message->isVisible(), Frm_message->Label1->text()};
            },
            Qt::BlockingQueuedConnection);
        shown[r.path.toStdString()] = state;
    });
    boxes.answer = IDYES;
    WriteSettings("");
    Create();
    WaitForDescription();
    ASSERT_EQ(ReadAll(folder.File("vrn.ini")), text);
    RunToStart();
    // The handler captures locals of this test, so it is removed before they go out of scope.
    server.OnRequest({});

    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Entries 2, 6, 7, 8 and 10 are refused before any request is made. The digest mismatch, the
    // missing file and the file with no digest are still fetched, but they are not installed.
    EXPECT_EQ(FileRequests(),
        (std::vector<std::string>{"/files/vrn_main", "/files/sub/data.txt", "/files/bad.txt",
            "/files/missing.txt", "/files/nodigest.txt"}));
    for (const auto& r : server.Requests())
        if (r.path.startsWith("/files/")) {
            // Every file request carries these two headers.
            EXPECT_EQ(r.Header("content-type"), "text/html");
            EXPECT_EQ(r.Header("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
        }
    // The counter is the entry's place among all ten, skipped entries included, so the file listed
    // third shows 3.
    const auto wait = [](int i) -> QString { return q("正在下载第%1个文件，共10个文件。").arg(i); };
    EXPECT_EQ(shown["/files/vrn_main"], std::make_pair(true, wait(1)));
    EXPECT_EQ(shown["/files/sub/data.txt"], std::make_pair(true, wait(3)));
    EXPECT_EQ(shown["/files/missing.txt"], std::make_pair(true, wait(5)));
    EXPECT_EQ(shown["/files/nodigest.txt"], std::make_pair(true, wait(9)));
    // The wait window is hidden again once the downloads end.
    EXPECT_FALSE(Frm_message->isVisible());

    EXPECT_EQ(ReadAll(folder.File("vrn_main")), newMain);
    // The replaced program keeps mode 0755.
    EXPECT_EQ(std::filesystem::status(folder.File("vrn_main")).permissions(), std::filesystem::perms(0755));
    EXPECT_EQ(ReadAll(folder.File("sub/data.txt")), newData);
    EXPECT_EQ(ReadAll(folder.File("bad.txt")), "old bad");
    EXPECT_EQ(ReadAll(folder.File("missing.txt")), "old missing");
    EXPECT_EQ(ReadAll(folder.File("nodigest.txt")), "old nodigest");
    EXPECT_FALSE(std::filesystem::exists(outside));
    // A name with a drive prefix is not created as a file in the folder either.
    EXPECT_FALSE(std::filesystem::exists(folder.File("C:\\escaped.txt")));
    ExpectWorkbenchStarted();
}

// Every program that an update installs can run, whatever mode the file it replaces had; a
// data file keeps its mode.
TEST_F(Launcher, AnInstalledProgramCanRunWhateverModeTheOldFileHad)
{
    const mode_t savedMask = ::umask(022);
    // With umask fixed at 022, the programs (the two launcher names, vrn_main, the shared library,
    // and the new file that opens with the ELF header) become executable: 0644 becomes 0755 and
    // 0600 becomes 0700. Data files keep their old mode, and a new text file gets 0644. The split
    // literal stops \x7f from taking the E as a further hex digit.
    const struct {
        const char* name;
        int oldMode; // -1: no file before
        const char* body;
        int mode;
    } cases[] = {
        {"vrn_apprun", 0644, "new launcher", 0755},
        {"Vorlen", 0600, "launcher", 0700},
        {"vrn_main", 0644, "new workbench", 0755},
        {"libvrn_model.so", 0644, "new library", 0755},
        {"tool", -1,
            "\x7f"
            "ELF new tool",
            0755},
        {"picture.png", 0644, "new picture", 0644},
        {"notes.txt", 0600, "new notes", 0600},
        {"new.txt", -1, "new text", 0644},
    };
    std::vector<std::pair<std::string, std::optional<std::string>>> files;
    for (const auto& c : cases) {
        if (c.oldMode >= 0) {
            WriteAll(folder.File(c.name), "old");
            ASSERT_EQ(::chmod(folder.File(c.name).c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        files.emplace_back(c.name, c.body);
    }
    // All of the files are published with digests and accepted.
    PublishFiles(files);
    // Only the result matters here, not the time.
    TimedCheck();
    ::umask(savedMask);
    for (const auto& c : cases) {
        EXPECT_EQ(ReadAll(folder.File(c.name)), c.body) << c.name;
        struct stat st { };
        ASSERT_EQ(::stat(folder.File(c.name).c_str(), &st), 0) << c.name;
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file type.
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.mode)) << c.name;
    }
    ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    ExpectWorkbenchStarted();
}

// What the launcher replaces on a full disk: the description, or a file of the update.
enum class Replaced { Description, File };

// Names the parameter in gtest output.
void PrintTo(Replaced replaced, std::ostream* os)
{
    *os << (replaced == Replaced::Description ? "Description" : "File");
}

class LauncherOnAFullDisk
    : public Launcher,
      public ::testing::WithParamInterface<std::tuple<FullDisk::Kind, Replaced, std::size_t>> {
protected:
    // The disk is prepared before the base SetUp. A kind that this machine cannot provide skips
    // the test with its reason.
    void SetUp() override
    {
        disk.emplace(std::get<0>(GetParam()), folder.Path());
        if (!disk->Unavailable().empty())
            GTEST_SKIP() << disk->Unavailable();
        Launcher::SetUp();
    }
    void TearDown() override
    {
        Launcher::TearDown();
        disk.reset();
    }

    // Sorted names of the folder's entries; comparing the lists before and after reveals a
    // temporary file that was left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::optional<FullDisk> disk;
};

// A signed description or a verified file that finds no room replaces nothing: the installed
// file keeps every byte, no temporary file stays, and the workbench starts. Only content that
// needs no room (an empty file) is installed.
TEST_P(LauncherOnAFullDisk, ReplacesNoFileWithACutOne)
{
    const auto [kind, replaced, size] = GetParam();
    std::string content(size, '\0');
    // The bytes cycle through 90 printable characters: i = 0 gives ' ', i = 89 gives 'y', and i =
    // 90 starts again at ' '.
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>(' ' + i % 90);
    const std::string oldMain = "the installed workbench";
    std::string name = "vrn.ini";
    if (replaced == Replaced::Description) {
        WriteSettings("[ad]\r\ncount=1\r\n1=\xD0\xC2\r\n");
        // The content itself is the description, signed, so only the lack of room can stop it from
        // being stored.
        server.Route("/download/vrn.rar", Response{.body = QByteArray::fromStdString(content)});
        server.Route("/download/vrn.rar.sig", Response{.body = QByteArray::fromStdString(key.Sign(content))});
    } else {
        name = "vrn_main";
        WriteAll(folder.File(name), oldMain);
        ASSERT_EQ(::chmod(folder.File(name).c_str(), 0755), 0);
        // The digest matches the content, so only the lack of room can stop vrn_main from being
        // installed.
        WriteSettings("[update]\r\nupdateurl=" + server.Url("/files/")
            + "\r\nlastver=2.0\r\nfilecount=1\r\nfile1=vrn_main\r\nfile1sha256="
            + vrn::platform::Sha256Hex(content) + "\r\n");
        server.Route("/files/vrn_main", Response{.body = QByteArray::fromStdString(content)});
        boxes.answer = IDYES;
    }
    const std::string before = ReadAll(folder.File(name));
    const std::vector<std::string> entries = Entries();

    // The update runs while the disk has no room for content of this size.
    ASSERT_TRUE(disk->While(size, [&] {
        Create();
        WaitForDescription();
        RunToStart();
    }));
    // Only empty content is installed; anything else leaves every byte of the old file.
    EXPECT_EQ(ReadAll(folder.File(name)), size == 0 ? content : before);
    EXPECT_EQ(Entries(), entries) << "a temporary file was left";
    if (replaced == Replaced::File) {
        EXPECT_EQ(FileRequests(), std::vector<std::string>{"/files/vrn_main"});
        // The program that was kept keeps its mode.
        EXPECT_EQ(std::filesystem::status(folder.File(name)).permissions(), std::filesystem::perms(0755));
    }
    ExpectWorkbenchStarted();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LauncherOnAFullDisk,
    ::testing::Combine(::testing::Values(FullDisk::Kind::Tmpfs, FullDisk::Kind::SizeLimit),
        ::testing::Values(Replaced::Description, Replaced::File),
        ::testing::ValuesIn(vrn::test::kFullDiskSizes)),
    [](const auto& info) {
        // Each test name joins the kind's name, the replaced part and the size.
        return std::string(FullDisk::Name(std::get<0>(info.param)))
            + (std::get<1>(info.param) == Replaced::Description ? "_Description_" : "_File_")
            + std::to_string(std::get<2>(info.param));
    });

TEST(FileAddress, EncodesEachSegmentOfTheName)
{
    // Each segment is percent-encoded by its UTF-8 bytes, while '/' and the characters -_.~ stay
    // as they are; the three bytes of 数 become %E6%95%B0.
    const struct {
        const char* name;
        const char* address;
    } cases[] = {
        {"vrn_main", "http://h/f/vrn_main"},
        {"a b.txt", "http://h/f/a%20b.txt"},
        {"a#b.txt", "http://h/f/a%23b.txt"},
        {"q?x=1", "http://h/f/q%3Fx%3D1"},
        {"100%.txt", "http://h/f/100%25.txt"},
        {"sub dir/数据.txt", "http://h/f/sub%20dir/%E6%95%B0%E6%8D%AE.txt"},
        {"a-b_c~d.e", "http://h/f/a-b_c~d.e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileAddress("http://h/f/", c.name), c.address) << c.name;
}

TEST_F(Launcher, NamesWithBlanksHashesAndQuestionMarksAreFetchedWhole)
{
    // The last name has '/', so the file goes into sub, which must exist before the check runs.
    PublishFiles({{"a b.txt", "blank"}, {"a#b.txt", "hash"}, {"sub/q?x=1", "query"}});
    std::filesystem::create_directory(folder.File("sub"));
    TimedCheck();
    EXPECT_EQ(FileRequests(),
        (std::vector<std::string>{"/files/a%20b.txt", "/files/a%23b.txt", "/files/sub/q%3Fx%3D1"}));
    EXPECT_EQ(ReadAll(folder.File("a b.txt")), "blank");
    EXPECT_EQ(ReadAll(folder.File("a#b.txt")), "hash");
    EXPECT_EQ(ReadAll(folder.File("sub/q?x=1")), "query");
    ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    ExpectWorkbenchStarted();
}

// A server that stops sending is given up by the low-speed limit, and the next file comes.
TEST_F(Launcher, AStalledFileIsSkippedByTheLowSpeedLimit)
{
    // The deadline is long, so only the low-speed limit can give up on the stalled file.
    limits.lowSpeedSeconds = 1;
    limits.filesDeadlineMs = 20000;
    PublishFiles({{"stalled.txt", std::nullopt}, {"next.txt", "next"}});
    WriteAll(folder.File("stalled.txt"), "old");
    // The stalled download ends well before the deadline.
    EXPECT_LT(TimedCheck(), 10.0);
    EXPECT_EQ(FileRequests(), (std::vector<std::string>{"/files/stalled.txt", "/files/next.txt"}));
    // The old file survives an abandoned download.
    EXPECT_EQ(ReadAll(folder.File("stalled.txt")), "old");
    EXPECT_EQ(ReadAll(folder.File("next.txt")), "next");
    ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    ExpectWorkbenchStarted();
}

// The deadline bounds all file downloads together: what is not begun by then is skipped,
// and so is what would have less than a second of it left.
TEST_F(Launcher, TheFilesDeadlineEndsTheDownloadsAndTheWorkbenchStarts)
{
    // The low-speed limit is off, so only the 3000 ms deadline can end the stalled download.
    limits.lowSpeedSeconds = 0;
    limits.filesDeadlineMs = 3000;
    PublishFiles({{"first.txt", "first"}, {"stalled.txt", std::nullopt}, {"late.txt", "late"}});
    EXPECT_LT(TimedCheck(), 10.0);
    // late.txt is never requested, since no time is left when its turn comes.
    EXPECT_EQ(FileRequests(), (std::vector<std::string>{"/files/first.txt", "/files/stalled.txt"}));
    EXPECT_EQ(ReadAll(folder.File("first.txt")), "first");
    EXPECT_FALSE(std::filesystem::exists(folder.File("late.txt")));
    ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    ExpectWorkbenchStarted();
}

// A file would have less than a second of a shorter deadline: none is begun.
TEST_F(Launcher, NoFileIsBegunWithLessThanASecondOfTheDeadlineLeft)
{
    // The deadline is shorter than the minimum time a file needs, so the first file is never
    // begun.
    limits.filesDeadlineMs = kMinFileTimeMs - 100;
    PublishFiles({{"first.txt", "first"}});
    EXPECT_LT(TimedCheck(), 10.0);
    EXPECT_TRUE(FileRequests().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("first.txt")));
    ASSERT_TRUE(WaitUntil([&] { return !starts.empty(); }));
    ExpectWorkbenchStarted();
}

// The parameter is true when the wait window is closed, and false when the splash is.
class LauncherClosedDuringADownload : public Launcher, public ::testing::WithParamInterface<bool> { };

// Closing the splash, or the wait window, while a file hangs ends the launcher at once:
// the download is cut short, nothing more is fetched and the workbench is not started.
TEST_P(LauncherClosedDuringADownload, EndsAtOnce)
{
    const bool waitWindow = GetParam();
    PublishFiles({{"stalled.txt", std::nullopt}, {"next.txt", "next"}});
    // When the stalled file is requested, a close is queued to the window's thread; the download
    // in that thread has to notice the close.
    server.OnRequest([&](const TestHttpServer::Request& r) {
        if (r.path != "/files/stalled.txt")
            return;
        QWidget* window = waitWindow ? static_cast<QWidget*>(Frm_message) : form.data();
        QMetaObject::invokeMethod(
            window, [window] { window->close(); }, Qt::QueuedConnection);
    });
    // Ending in under five seconds shows that the hanging download was cut short rather than left
    // to run out a limit.
    EXPECT_LT(TimedCheck(), 5.0);
    server.OnRequest({});
    EXPECT_EQ(FileRequests(), std::vector<std::string>{"/files/stalled.txt"});
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Frm_message->isVisible());
    // One termination, and no Timer1, so no start is scheduled.
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(form->Timer1->isActive());
    // Any queued start would run here; none may come.
    QCoreApplication::processEvents();
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("next.txt")));
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherClosedDuringADownload, ::testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "WaitWindow" : "Splash"); });

TEST_F(Launcher, AReleaseSignedWithTheSigningScriptIsInstalledExceptAFileChangedAfterwards)
{
    // The maintainer's side: the new files and the description, signed by tools/sign_update.
    QTemporaryDir release;
    ASSERT_TRUE(release.isValid());
    const std::string releaseFolder = release.path().toStdString() + "/";
    std::filesystem::create_directory(releaseFolder + "sub");
    WriteAll(releaseFolder + "vrn_main", "new main");
    WriteAll(releaseFolder + "sub/data.txt", "new data");
    WriteAll(releaseFolder + "extra.txt", "as signed");
    WriteAll(releaseFolder + kUpdateKeyFile, key.PublicPem());
    // The description is written in GBK, as the signing script expects to read it.
    WriteAll(releaseFolder + "vrn.rar",
        vrn::platform::Utf8ToGbk(Interface() + "[ad]\r\n1=新版本已发布\r\n[update]\r\nupdateurl="
            + server.Url("/files/") + "\r\nlastver=2.0\r\nfilecount=3\r\nfile1=vrn_main\r\n"
            + "file2=sub\\data.txt\r\nfile3=extra.txt\r\n"));
    std::string errors;
    // The script's error output is shown if it fails.
    ASSERT_EQ(vrn::test::RunSignUpdate(key, releaseFolder + "vrn.rar", releaseFolder, &errors), 0) << errors;

    // The server's side; one file differs from what was signed.
    const std::string description = ReadAll(releaseFolder + "vrn.rar");
    server.Route("/download/vrn.rar", Response{.body = QByteArray::fromStdString(description)});
    server.Route("/download/vrn.rar.sig",
        Response{.body = QByteArray::fromStdString(ReadAll(releaseFolder + "vrn.rar.sig"))});
    server.Route("/files/vrn_main", Response{.body = "new main"});
    server.Route("/files/sub/data.txt", Response{.body = "new data"});
    // This body differs from the file that was signed.
    server.Route("/files/extra.txt", Response{.body = "changed after signing"});

    std::filesystem::create_directory(folder.File("sub"));
    WriteAll(folder.File("vrn_main"), "old main");
    WriteAll(folder.File("extra.txt"), "old extra");
    boxes.answer = IDYES;
    WriteSettings("");
    Create();
    WaitForDescription();
    // The stored vrn.ini is byte for byte what the script produced.
    EXPECT_EQ(ReadAll(folder.File("vrn.ini")), description);
    RunToStart();
    EXPECT_EQ(FileRequests(),
        (std::vector<std::string>{"/files/vrn_main", "/files/sub/data.txt", "/files/extra.txt"}));
    EXPECT_EQ(ReadAll(folder.File("vrn_main")), "new main");
    EXPECT_EQ(ReadAll(folder.File("sub/data.txt")), "new data");
    // The file changed after signing is fetched but not installed.
    EXPECT_EQ(ReadAll(folder.File("extra.txt")), "old extra");
    ExpectWorkbenchStarted();
}

TEST_F(Launcher, AFileCountThatIsNoWholeNumberStillStartsTheWorkbench)
{
    // Text, fractions, negative numbers and overflowing numbers all give 0; surrounding blanks are
    // trimmed.
    for (const char* count : {"abc", "1.5", "-2", "99999999999999999999"})
        EXPECT_EQ(ParseFileCount(count), 0) << count;
    EXPECT_EQ(ParseFileCount(" 12 "), 12);
    WriteSettings(
        "[update]\r\nupdateurl=" + server.Url("/files/") + "\r\nlastver=2.0\r\nfilecount=abc\r\nfile1=a\r\n");
    boxes.answer = IDYES;
    Create();
    WaitForDescription();
    RunToStart();
    // lastver differs, so the user is still asked, but a count of 0 fetches nothing.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(FileRequests().empty());
    ExpectWorkbenchStarted();
}

TEST_F(Launcher, ClosingTheSplashBeforeTheStartEndsWithoutTheWorkbench)
{
    WriteSettings("");
    Publish("[update]\r\nlastver=2.0\r\n");
    Create();
    WaitForDescription();
    // Closing ends the update thread and terminates at once.
    form->close();
    EXPECT_EQ(form->UpdateThread, nullptr);
    EXPECT_EQ(terminations, 1);
    form->Timer_updateTimer(); // a late timer does nothing any more
    EXPECT_FALSE(form->UpdateCheckDone());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(starts.empty());
    // No exit code is recorded, unlike a normal start, which exits with 0.
    EXPECT_TRUE(exits.codes.empty());
}

// The launcher and the real workbench in a program folder whose name is GBK bytes.
class LauncherInAGbkFolder : public Launcher {
protected:
    // The folder gets the GBK name and a database.
    LauncherInAGbkFolder()
        : Launcher(vrn::test::kGbkFolderName, true)
    {
    }

    void TearDown() override
    {
        // A workbench that was found is killed and reaped so that it does not outlive the test.
        if (workbench > 0) {
            ::kill(workbench, SIGKILL);
            ::waitpid(workbench, nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
        // The runtime folder of the test process is restored, or removed again if it was not set.
        if (savedRuntime)
            qputenv("XDG_RUNTIME_DIR", *savedRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        Launcher::TearDown();
    }

    // The child of this process that runs `program`, or 0.
    static pid_t ChildRunning(const std::string& program)
    {
        // Only numeric entries in /proc are processes.
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            char exe[PATH_MAX];
            // readlink does not end the text with a null character, so only n bytes are used.
            const ssize_t n = ::readlink((entry.path() / "exe").c_str(), exe, sizeof exe);
            const std::string stat = ReadAll((entry.path() / "stat").string());
            // The command name may hold parentheses, so the last ')' marks its end.
            const std::size_t end = stat.rfind(')');
            if (n <= 0 || std::string(exe, static_cast<std::size_t>(n)) != program
                || end == std::string::npos)
                continue;
            // After the name: the state, then the parent's id.
            if (std::stoi(stat.substr(end + 4)) == ::getpid())
                return static_cast<pid_t>(std::stoi(name));
        }
        return 0;
    }

    // True while another process holds the workbench's single-instance lock in `folder`.
    static bool LockHeld(const std::string& folder)
    {
        // The lock file name joins "Vorlen-", the user id and ".lock".
        const int fd = ::open(
            (folder + "/Vorlen-" + std::to_string(::getuid()) + ".lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        // A non-blocking lock fails with EWOULDBLOCK only while another process holds it; if this
        // process got the lock instead, close releases it.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        return held;
    }

    pid_t workbench = 0;
    // Saved when the fixture is built, before the test changes the variable.
    std::optional<QByteArray> savedRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")
        ? std::optional(qgetenv("XDG_RUNTIME_DIR"))
        : std::nullopt;
};

TEST_F(LauncherInAGbkFolder, StoresTheUpdateThereAndStartsTheWorkbenchFromThere)
{
    namespace fs = std::filesystem;
    // The built workbench and its libraries are copied into the GBK folder.
    for (const char* file : {VRN_MAIN_FILE, VRN_MODEL_FILE, VRN_GUIDE_FILE, VRN_IMPORTDATA_FILE})
        fs::copy_file(file, folder.File(fs::path(file).filename().string()));
    PublishFiles({{"notes.txt", std::string("release notes")}});
    // Without the hook, the launcher really starts vrn_main.
    vrn::platform::SetProcessStartHook({}); // the real start
    // The workbench takes its lock in a folder of this test, and, once its start has left it
    // without a parent, becomes a child of this process.
    vrn::test::TempDir runtime;
    // The runtime folder must be open to its owner only.
    fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
    // As a subreaper, this process adopts the workbench once the start leaves it without a parent,
    // and ChildRunning can then find it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    Create();
    form->Timer_updateTimer();
    // The real start records nothing in starts, so the test waits for the exit code instead.
    ASSERT_TRUE(WaitUntil([&] { return !exits.codes.empty(); })) << "the launcher did not end";
    EXPECT_EQ(exits.codes, std::vector<int>{0});
    // The signed description was stored, so the check saw the new version and fetched the file.
    EXPECT_NE(ReadAll(folder.File("vrn.ini")).find("lastver=2.0"), std::string::npos);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(ReadAll(folder.File("notes.txt")), "release notes");

    const std::string program = folder.File("vrn_main");
    ASSERT_TRUE(WaitUntil([&] {
        // The first process found is kept, and the wait goes on until it holds the lock.
        workbench = workbench ? workbench : ChildRunning(program);
        return workbench && LockHeld(runtime.Path().string());
    })) << "no workbench runs from the folder";
    // The fields of cmdline are separated by null characters: the program, then "+++".
    EXPECT_EQ(ReadAll("/proc/" + std::to_string(workbench) + "/cmdline"), program + '\0' + "+++" + '\0');
    // Its libraries came from the folder too.
    EXPECT_NE(ReadAll("/proc/" + std::to_string(workbench) + "/maps").find(folder.File("libvrn_model.so")),
        std::string::npos);
}

TEST(RunProgram, HandsTheProgramItsParameterAsOneArgument)
{
    std::vector<ProcessStartRequest> starts;
    vrn::platform::SetProcessStartHook([&](const ProcessStartRequest& r) {
        starts.push_back(r);
        // The result of the start is ignored, so false changes nothing here.
        return false; // a failed start is not looked at
    });
    RunProgram(nullptr, "/prog/vrn_main", "+++");
    vrn::platform::SetProcessStartHook({});
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, "/prog/vrn_main");
    EXPECT_EQ(starts[0].arguments, std::vector<std::string>{"+++"});
}

} // namespace
