/*
 * Runs the launcher: a frameless splash that fetches the signed update description on a worker
 * thread while a one-shot 2-second timer runs. The thread's finished signal and the timer each set
 * a flag, and MaybeRunUpdateCheck starts the check only once both are set, so vrn.ini is read
 * after the download has replaced it or failed. The check may ask the user, then download the
 * listed files under a shared deadline, installing only those whose SHA-256 matches. The 100 ms
 * timer then starts the workbench and ends the process; closing the splash or the wait window
 * aborts transfers instead.
 */
#include "launcher/launcher_window.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <optional>

#include "launcher/wait_message.h"
#include "platform/ini/ini_file.h"
#include "platform/net/integrity.h"
#include "platform/sys/file_replace.h"
#include "platform/sys/process.h"
#include "platform/sys/process_start.h"
#include "platform/sys/program_folder.h"
#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "workbench/settings/settings.h"

using vrn::platform::Guarded;
using vrn::platform::TIniFile;
using vrn::platform::Utf8ToQString;

// Set by FormCreate before the thread starts; the thread receives its own copy of the address.
std::string UpdateBaseUrl;
std::string CurrentVersion;
TForm1* Form1 = nullptr;
vrn::platform::TIdAntiFreeze* AntiFreeze = nullptr;

namespace {

constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;

// A key file that is no regular file (a FIFO, a device) or is too large is no key.
std::string UpdateKey(const std::string& folder)
{
    // Any failed read becomes an empty string, so callers go on with no key rather than with an
    // error.
    return vrn::platform::ReadRegularFile(folder + kUpdateKeyFile, kMaxKeyFileBytes).value_or(std::string());
}

} // namespace

bool HasUsableUpdateKey(const std::string& folder)
{
    return vrn::platform::IsEd25519PublicKey(UpdateKey(folder));
}

bool DescriptionIsAuthentic(
    const std::string& content, const std::string& signature, const std::string& folder)
{
    // The key is read again on every call, so it reflects the folder at the time of the check.
    return vrn::platform::VerifyEd25519Signature(content, signature, UpdateKey(folder));
}

int ParseFileCount(const std::string& text)
{
    const std::optional<int> value = vrn::platform::TryStrToInt(text);
    // Non-numbers, zero, negatives and counts above kMaxFileCount all become 0: "1001" gives 0 and
    // "12" gives 12.
    return value && *value > 0 && *value <= kMaxFileCount ? *value : 0;
}

vrn::platform::FileKind InstalledFileKind(const std::string& name, std::string_view content)
{
    // Both separators are accepted, so "bin\vrn_main" and "bin/vrn_main" both compare as
    // "vrn_main".
    const std::size_t slash = name.find_last_of("/\\");
    const std::string_view base = std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
    for (const char* program : {kWorkbenchFile, kNewLauncherName, kLauncherName})
        if (base == program)
            return vrn::platform::FileKind::Program;
    return vrn::platform::KindOfFile(name, content);
}

void RunProgram(QWidget*, const std::string& program, const std::string& parameters)
{
    // The shell's "open" with a quoted parameter text hands the program exactly one argument.
    vrn::platform::StartDetachedProcess(program, {parameters});
}

QImage SplashPicture()
{
    // Drawn at 500 x 300 while the window is 499 x 295; the label scales it to fit.
    QImage image(500, 300, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0.0, QColor(0x1B, 0x3A, 0x6B));
    sky.setColorAt(1.0, QColor(0x0E, 0x1E, 0x3A));
    p.fillRect(image.rect(), sky);

    // A small bar chart with a trend line: the workbench's subject.
    const int bars[] = {60, 85, 72, 110, 96, 138, 125, 160};
    for (int i = 0; i < 8; ++i) {
        // Bars are 28 px apart and 18 px wide and stand on y = 250; the first spans x 250 to 268.
        const QRect bar(250 + i * 28, 250 - bars[i], 18, bars[i]);
        p.fillRect(bar, QColor(0x4F, 0x9D, 0xE0, 200));
    }
    QPen trend(QColor(0xFF, 0xBA, 0x75), 3);
    p.setPen(trend);
    for (int i = 0; i + 1 < 8; ++i)
        p.drawLine(259 + i * 28, 240 - bars[i], 259 + (i + 1) * 28, 240 - bars[i + 1]);
    p.setPen(QPen(QColor(0xC2, 0xD5, 0xED), 1));
    p.drawLine(240, 251, 480, 251);

    QFont name = QGuiApplication::font();
    name.setPixelSize(52);
    name.setBold(true);
    p.setFont(name);
    p.setPen(Qt::white);
    p.drawText(QRect(30, 60, 220, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vorlen"));
    QFont line = QGuiApplication::font();
    line.setPixelSize(16);
    p.setFont(line);
    p.setPen(QColor(0xC2, 0xD5, 0xED));
    p.drawText(QRect(32, 140, 220, 30), Qt::AlignLeft | Qt::AlignVCenter,
        Utf8ToQString("财务报表工作台 %1").arg(Utf8ToQString(kCurrentVersion)));
    p.end();
    return image;
}

namespace {

void ApplyLimits(vrn::platform::TIdHTTP& http, const TransferLimits& limits)
{
    http.ConnectTimeoutMs = limits.connectTimeoutMs;
    http.LowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
    http.LowSpeedSeconds = limits.lowSpeedSeconds;
}

} // namespace

std::string FileAddress(const std::string& updateUrl, const std::string& relativeName)
{
    std::string address = updateUrl;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = relativeName.find('/', start);
        const std::string segment
            = relativeName.substr(start, slash == std::string::npos ? slash : slash - start);
        // Encoding each segment on its own keeps the slashes as separators: "docs/a b#1.txt"
        // becomes "docs/a%20b%231.txt".
        address += QUrl::toPercentEncoding(QString::fromStdString(segment)).toStdString();
        if (slash == std::string::npos)
            break;
        address += '/';
        start = slash + 1;
    }
    return address;
}

TautoupdateThread::TautoupdateThread(std::string baseUrl, std::string folder, const TransferLimits& limits)
    : baseUrl_(std::move(baseUrl))
    , folder_(std::move(folder))
{
    // Shares the connect and low-speed limits with the file downloads but has its own total
    // time-out.
    ApplyLimits(IdHTTP1, limits);
    IdHTTP1.TotalTimeoutMs = limits.descriptionTimeoutMs;
    // Only the first thread object creates it; later ones reuse the global.
    if (AntiFreeze == nullptr)
        AntiFreeze = new vrn::platform::TIdAntiFreeze; // lives for the run
}

TautoupdateThread::~TautoupdateThread()
{
    // Blocks until run() returns, so the object is never freed while Execute still uses its
    // members.
    wait();
}

void TautoupdateThread::Execute()
{
    // Every failure is absorbed: vrn.ini then keeps what it held.
    try {
        // Each Get has its own size cap: 1 MiB for the description and 4 KiB for the signature.
        IdHTTP1.MaxResponseBytes = kDescriptionMaxBytes;
        const std::string content = IdHTTP1.Get(baseUrl_ + kDescriptionFile);
        IdHTTP1.MaxResponseBytes = kSignatureMaxBytes;
        const std::string signature = IdHTTP1.Get(baseUrl_ + kDescriptionFile + kSignatureSuffix);
        // vrn.ini is replaced only by a description whose signature verifies under the folder's
        // key.
        if (DescriptionIsAuthentic(content, signature, folder_))
            vrn::platform::ReplaceFileContents(
                folder_ + kSettingsFileName, content, vrn::platform::FileKind::Data);
    } catch (...) {
    }
}

TForm1::TForm1(QWidget* parent, TransferLimits limits)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , limits_(limits)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(499, 295);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(SplashPicture()));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });

    Timer_update = new QTimer(this);
    Timer_update->setObjectName(QStringLiteral("Timer_update"));
    Timer_update->setInterval(2000);
    Timer_update->setSingleShot(true);
    connect(Timer_update, &QTimer::timeout, this, [this] { Guarded([this] { Timer_updateTimer(); }); });

    IdHTTP2.ContentType = "text/html";
    ApplyLimits(IdHTTP2, limits_);
    IdHTTP2.MaxResponseBytes = kFileMaxBytes;

    // Centred on the primary screen; with no screen the window stays where Qt places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));

    FormCreate();
    show();
}

TForm1::~TForm1()
{
    delete UpdateThread;
    // Clears the global only when it still points here, so another splash stored in Form1 is not
    // lost.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate()
{
    AppPath = GetAppPath();
    CurrentVersion = kCurrentVersion;
    {
        const TIniFile ini(AppPath + kSettingsFileName);
        UpdateBaseUrl = ini.ReadString("interface", "http", DefaultInterfaceHttp());
    }
    UpdateBaseUrl += "/download/";

    // Its finished signal, not the timer, marks the end of the description download.
    UpdateThread = new TautoupdateThread(UpdateBaseUrl, AppPath, limits_);
    connect(
        UpdateThread, &QThread::finished, this, [this] { Guarded([this] { DescriptionDownloadEnded(); }); });
    UpdateThread->start();

    Timer_update->start();
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    MainExePath = AppPath + kWorkbenchFile;
    // Started only after the update check; the workbench receives "+++" as its one argument before
    // this launcher exits.
    RunProgram(nullptr, MainExePath, kWorkbenchParameter);
    hide();
    if (Form1 == this)
        Form1 = nullptr;
    deleteLater();
    vrn::platform::TerminateApplication();
    vrn::platform::ExitProcess(0);
}

void TForm1::Timer_updateTimer()
{
    Timer_update->stop();
    // Either this or DescriptionDownloadEnded may come first; each only sets its flag and tries
    // the check.
    timerFired_ = true;
    MaybeRunUpdateCheck();
}

void TForm1::DescriptionDownloadEnded()
{
    downloadEnded_ = true;
    MaybeRunUpdateCheck();
}

void TForm1::MaybeRunUpdateCheck()
{
    // Whichever comes later of the timer and the end of the download runs the check, so it
    // always reads vrn.ini after the download has stored (or not stored) it.
    if (!timerFired_ || !downloadEnded_ || checkStarted_ || closed_)
        return;
    // Set before the check runs, so a second arrival during the modal message box cannot start it
    // again.
    checkStarted_ = true;
    RunUpdateCheck();
}

void TForm1::RunUpdateCheck()
{
    try {
        std::string updateUrl;
        std::string lastVer;
        int count = 0;
        {
            const TIniFile ini(AppPath + kSettingsFileName);
            updateUrl = ini.ReadString("update", "updateurl", "");
            // A missing lastver reads as "0.0", which the condition below treats as no update
            // offer.
            lastVer = vrn::platform::Trim(ini.ReadString("update", "lastver", "0.0"));
            count = ParseFileCount(ini.ReadString("update", "filecount", "0"));
        }
        const std::string current = vrn::platform::Trim(CurrentVersion);
        // Without the key nothing that vrn.ini lists can be trusted, whoever wrote it.
        if (HasUsableUpdateKey(AppPath) && current != "0.0" && lastVer != "0.0" && current != lastVer) {
            const int answer = vrn::platform::MessageBox(this, Utf8ToQString(kNewVersionText),
                Utf8ToQString(kConfirmCaption),
                vrn::platform::MB_YESNO | vrn::platform::MB_ICONQUESTION | vrn::platform::MB_DEFBUTTON1);
            // The user may close the splash while the box is open; closed_ then prevents any
            // download.
            if (answer == vrn::platform::IDYES && count > 0 && !closed_)
                DownloadFiles(updateUrl, count);
        }
    } catch (...) {
        // Whatever failed, the workbench is still started.
    }
    // Set even when the check failed, so the workbench still starts unless the splash was closed.
    checkDone_ = true;
    if (!closed_)
        Timer1->start();
}

void TForm1::DownloadFiles(const std::string& updateUrl, int count)
{
    // Closing the wait window is closing the launcher, as closing the splash is.
    QPointer<TFrm_message> waitWindow = Frm_message;
    // The wait window may not exist, and QPointer drops to null if it is destroyed during the
    // downloads.
    if (waitWindow)
        waitWindow->installEventFilter(this);
    // Removes the filter on every way out of this method, exceptions included.
    const auto filterEnd = qScopeGuard([&] {
        if (waitWindow)
            waitWindow->removeEventFilter(this);
    });
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 1; i <= count && !closed_; ++i) {
        const std::string key = "file" + std::to_string(i);
        std::string name;
        std::string digest;
        {
            const TIniFile ini(AppPath + kSettingsFileName);
            name = vrn::platform::Trim(ini.ReadString("update", key, ""));
            digest = ini.ReadString("update", key + kDigestKeySuffix, "");
        }
        if (name.empty())
            continue;
        // Names for which no path inside AppPath is returned are skipped; the part after AppPath
        // builds the address.
        const std::optional<std::string> target = vrn::platform::PathInsideFolder(AppPath, name);
        if (!target)
            continue;
        const std::string address = FileAddress(updateUrl, target->substr(AppPath.size()));
        // Time left of the shared deadline: 1 800 000 ms minus 1 799 500 elapsed leaves 500, below
        // 1000, so the loop stops.
        const qint64 left = limits_.filesDeadlineMs - elapsed.elapsed();
        if (left < kMinFileTimeMs)
            break; // at the deadline: the workbench starts with what has arrived

        ShowWaitMessage({}, 1);
        ShowWaitMessage(vrn::platform::Substitute(
                            "正在下载第%1个文件，共%2个文件。", {std::to_string(i), std::to_string(count)}),
            2);
        try {
            // The download's own time-out is the rest of the deadline, so the last file cannot run
            // past it.
            IdHTTP2.TotalTimeoutMs = static_cast<int>(left);
            const std::string content = IdHTTP2.Get(address);
            // Content is installed only when it matches the listed SHA-256; otherwise the
            // installed file stays as it was.
            if (vrn::platform::MatchesSha256(content, digest))
                vrn::platform::ReplaceFileContents(*target, content, InstalledFileKind(*target, content));
        } catch (const std::exception&) {
            // Skipped silently; the installed file stays as it was.
        }
        ShowWaitMessage({}, 0);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frm_message && event->type() == QEvent::Close && !closed_) {
        event->ignore(); // it is hidden when its download ends, or with the launcher
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    Guarded([this] { FormClose(); });
    event->accept();
}

void TForm1::FormClose()
{
    // Set first, so the check, the download loop and the event filter all see the close at once.
    closed_ = true;
    Timer_update->stop();
    Timer1->stop();
    // The launcher ends at once: a running file download (this thread is inside it when the
    // close came during one) and the description download are both cut short.
    IdHTTP2.Abort();
    if (UpdateThread != nullptr)
        UpdateThread->IdHTTP1.Abort();
    // The destructor waits, and returns soon because IdHTTP1 was just aborted.
    delete UpdateThread; // waits for the description download, which ends now
    UpdateThread = nullptr;
    vrn::platform::TerminateApplication();
}
