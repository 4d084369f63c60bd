// TForm1 and TautoupdateThread: the launcher's splash and its signed update check and download.
#pragma once

#include <QImage>
#include <QThread>
#include <QWidget>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/net/http_client.h"
#include "platform/sys/file_replace.h"
#include "release_version.h"

class QLabel;
class QTimer;

// The program folder is the workbench's `AppPath` (settings/settings), computed the same way.
// The update address: `interface` / `http` of vrn.ini followed by "/download/".
extern std::string UpdateBaseUrl;
// Version of the installed system.
extern std::string CurrentVersion;

// Update protocol. The description "vrn.rar" (stored unchanged as vrn.ini) comes with the
// detached Ed25519 signature "vrn.rar.sig" (the 64 raw signature bytes over the exact bytes of
// vrn.rar), checked against the PEM public key "vrn_update.pub" of the program folder. Section
// `update` lists, next to each `file<i>`, the key `file<i>sha256` with the file's SHA-256 in
// hexadecimal; a file without a matching digest is never installed.
inline constexpr const char* kDescriptionFile = "vrn.rar";
inline constexpr const char* kSignatureSuffix = ".sig";
inline constexpr const char* kUpdateKeyFile = "vrn_update.pub";
inline constexpr const char* kDigestKeySuffix = "sha256";
inline constexpr const char* kWorkbenchFile = "vrn_main";
// The launcher as the user starts it, and a new one as an update delivers it; the workbench
// moves the new one over the installed one when it closes.
inline constexpr const char* kLauncherName = "Vorlen";
inline constexpr const char* kNewLauncherName = "vrn_apprun";
inline constexpr const char* kWorkbenchParameter = "+++";
// The launcher's own version; a release's description carries it as `lastver`.
inline constexpr const char* kCurrentVersion = VRN_RELEASE_VERSION;
inline constexpr const char* kNewVersionText = "发现新版本，是否现在升级？";
inline constexpr const char* kConfirmCaption = "请确认";
// Larger counts are not taken as a list: the check would otherwise run for ever.
inline constexpr int kMaxFileCount = 1000;

// Time limits, so that a stalled or hostile server cannot keep the launcher from starting
// the workbench: a transfer slower than the low speed for its time fails, and the file
// downloads together end by their deadline (files not begun by then are skipped).
// A transfer's own time-out may end it a little before the deadline it was given, so a file
// is begun only while at least kMinFileTimeMs of the deadline are left.
inline constexpr int kMinFileTimeMs = 1000;
struct TransferLimits {
    int connectTimeoutMs = 10000;
    int lowSpeedBytesPerSecond = 1024;
    int lowSpeedSeconds = 30;
    int descriptionTimeoutMs = 30000;
    int filesDeadlineMs = 30 * 60 * 1000;
};

// Size caps of the transfers.
inline constexpr std::size_t kDescriptionMaxBytes = 1 << 20;
inline constexpr std::size_t kSignatureMaxBytes = 4096;
inline constexpr std::size_t kFileMaxBytes = std::size_t{256} << 20;

// True when the folder holds a public key that can verify descriptions. Without one no
// update is made, not even from the description already in the folder.
bool HasUsableUpdateKey(const std::string& folder);

// True when signature is the description's valid signature under the key of the folder.
bool DescriptionIsAuthentic(
    const std::string& content, const std::string& signature, const std::string& folder);

// The `filecount` value as a whole number; 0 when it is none or above kMaxFileCount.
int ParseFileCount(const std::string& text);

// The address of a listed file: updateUrl followed by the name relative to the program
// folder ("/" between folders), each of its segments percent-encoded, so that a blank, "#"
// or "?" in a name is part of the path.
std::string FileAddress(const std::string& updateUrl, const std::string& relativeName);

// How a listed file is installed: the system's own programs (the workbench and the two
// launcher names) and whatever the platform takes for a program (an ELF file, a script, a
// shared library) get execute rights; anything else is data.
vrn::platform::FileKind InstalledFileKind(const std::string& name, std::string_view content);

// Starts the program with the parameter text as its one argument; the result is not looked at.
void RunProgram(QWidget* owner, const std::string& program, const std::string& parameters);

// The one-shot download of the update description. Created without running; the owner
// starts it. Destroying it waits for a running download to end.
class TautoupdateThread : public QThread {
    Q_OBJECT
public:
    TautoupdateThread(std::string baseUrl, std::string folder, const TransferLimits& limits);
    ~TautoupdateThread() override;

    vrn::platform::TIdHTTP IdHTTP1;

protected:
    void run() override { Execute(); }

private:
    void Execute();
    std::string baseUrl_;
    std::string folder_;
};

// Keeps the splash and the wait window painting during the file downloads.
extern vrn::platform::TIdAntiFreeze* AntiFreeze;

// The splash window. Creating it runs FormCreate and shows it.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr, TransferLimits limits = {});
    ~TForm1() override;

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr; // the start timer, 100 ms
    QTimer* Timer_update = nullptr; // the update check, 2000 ms, one shot
    vrn::platform::TIdHTTP IdHTTP2; // the file downloads

    TautoupdateThread* UpdateThread = nullptr;
    std::string MainExePath;

    // Handlers of the two timers (public so that tests can fire them).
    void Timer1Timer();
    void Timer_updateTimer();

    bool UpdateCheckDone() const { return checkDone_; }
    // The end of the description download has reached the splash.
    bool DescriptionDownloadHandled() const { return downloadEnded_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void DescriptionDownloadEnded();
    void MaybeRunUpdateCheck();
    void RunUpdateCheck();
    void DownloadFiles(const std::string& updateUrl, int count);

    TransferLimits limits_;
    bool timerFired_ = false;
    bool downloadEnded_ = false;
    bool checkStarted_ = false;
    bool checkDone_ = false;
    bool closed_ = false;
};

extern TForm1* Form1;

// The splash picture, 500 x 300, drawn without any font but the application's.
QImage SplashPicture();
