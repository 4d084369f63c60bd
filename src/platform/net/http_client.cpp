/*
 * Performs blocking HTTP and HTTPS GET requests through libcurl's multi interface, so that a wait
 * can be woken early and, on the Qt application thread, can hand time to the event loop. The
 * process-wide curl state is set up once, and each TIdHTTP owns one easy handle and one multi
 * handle for its whole life. Get sets the options anew on every call, runs the transfer until it
 * ends or is aborted, and then turns an abort, an oversized body, a curl error or a non-2xx status
 * into an exception. The most recently constructed TIdAntiFreeze is shared by all clients, and
 * decides whether waiting pumps events and how long each wait lasts.
 */
#include "platform/net/http_client.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <curl/curl.h>
#include <mutex>

#include "platform/text/text.h"

namespace vrn::platform {

namespace {

// Holds the newest TIdAntiFreeze. Its destructor clears this only while it still points to that
// object, so destroying an older one leaves a newer registration in place.
std::atomic<TIdAntiFreeze*> g_antiFreeze{nullptr};

void GlobalInit()
{
    static std::once_flag once;
    // call_once keeps the global init to a single run even when clients are first made on several
    // threads at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasHttpScheme(const std::string& url)
{
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size())
            return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

struct Transfer {
    std::string body;
    std::string statusLine;
    // A cap of 0 means no limit.
    std::size_t cap = 0;
    bool overCap = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // With a cap of 100, a body of 90 bytes and a 20-byte chunk, 110 > 100 marks overCap and
    // nothing of the chunk is kept.
    if (t->cap != 0 && t->body.size() + n > t->cap) {
        t->overCap = true;
        return 0; // makes curl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    // Every answer (also an interim one) starts with its status line; the last one counts.
    if (line.substr(0, 5) == "HTTP/") {
        // "HTTP/1.1 404 Not Found\r\n" is kept as "HTTP/1.1 404 Not Found", and a later final
        // status line replaces an interim "100 Continue".
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        t->statusLine = std::string(line);
    }
    return n;
}

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without a QCoreApplication there is no event loop to pump, so this is false.
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

TIdAntiFreeze::TIdAntiFreeze()
{
    g_antiFreeze.store(this);
}

TIdAntiFreeze::~TIdAntiFreeze()
{
    TIdAntiFreeze* self = this;
    g_antiFreeze.compare_exchange_strong(self, nullptr);
}

struct TIdHTTP::Impl {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    bool busy = false;
    // Atomic so that Abort can set it while Get is waiting in curl_multi_poll.
    std::atomic<bool> aborted{false};
};

TIdHTTP::TIdHTTP()
    : impl_(std::make_unique<Impl>())
{
    GlobalInit();
    impl_->easy = curl_easy_init();
    impl_->multi = curl_multi_init();
    if (impl_->easy == nullptr || impl_->multi == nullptr) {
        if (impl_->easy != nullptr)
            curl_easy_cleanup(impl_->easy);
        if (impl_->multi != nullptr)
            curl_multi_cleanup(impl_->multi);
        throw EIdException("Cannot create the HTTP client");
    }
    // An empty cookie file turns on the in-memory cookie store of this handle.
    curl_easy_setopt(impl_->easy, CURLOPT_COOKIEFILE, "");
}

TIdHTTP::~TIdHTTP()
{
    curl_multi_cleanup(impl_->multi);
    curl_easy_cleanup(impl_->easy);
}

void TIdHTTP::Abort()
{
    // Nothing clears this again, so every later Get on this client throws at once.
    impl_->aborted = true;
    curl_multi_wakeup(impl_->multi); // a wait in curl_multi_poll returns at once
}

std::string TIdHTTP::Get(const std::string& url)
{
    // Reset first, so a request refused before the transfer reports 0.
    responseCode_ = 0;
    if (impl_->aborted)
        throw EIdException(Substitute("Download aborted: %1", {url}));
    // The anti-freeze may run a handler that wants this client while it is in use.
    if (impl_->busy)
        throw EIdException("The HTTP client is busy with another request");
    if (!HasHttpScheme(url))
        throw EIdException(Substitute("Invalid address: %1", {url}));

    // The same easy handle serves every call, so the cookie store and reusable connections carry
    // over from one request to the next.
    CURL* easy = impl_->easy;
    Transfer t;
    t.cap = MaxResponseBytes;

    curl_slist* headers = curl_slist_append(nullptr, (std::string("Accept: ") + kHttpAccept).c_str());
    if (!ContentType.empty())
        headers = curl_slist_append(headers, ("Content-Type: " + ContentType).c_str());

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // A 3xx answer is returned as it stands and turned into an error below.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROXY, ""); // the environment's proxy is not used
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kHttpUserAgent);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(0, ConnectTimeoutMs)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0, TotalTimeoutMs)));
    // Both limits must be positive. Otherwise 0 is passed, which turns the low-speed abort off.
    const bool lowSpeed = LowSpeedBytesPerSecond > 0 && LowSpeedSeconds > 0;
    curl_easy_setopt(
        easy, CURLOPT_LOW_SPEED_LIMIT, lowSpeed ? static_cast<long>(LowSpeedBytesPerSecond) : 0L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lowSpeed ? static_cast<long>(LowSpeedSeconds) : 0L);
    // Stops early when the announced size is too large. WriteBody's cap covers bodies whose size
    // is not announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxResponseBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);

    // This buffer lives only during this call, so the handle's pointer to it is cleared again once
    // the transfer ends.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);

    CURLcode result = CURLE_OK;
    impl_->busy = true;
    curl_multi_add_handle(impl_->multi, easy);
    const bool pump = OnWindowThread();
    bool aborted = false;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(impl_->multi, &running) != CURLM_OK)
            break;
        if (running == 0)
            break;
        TIdAntiFreeze* antiFreeze = pump ? g_antiFreeze.load() : nullptr;
        const bool freezeGuard = antiFreeze != nullptr && antiFreeze->Active;
        // An idle timeout of 0 or less still waits 1 ms, so the loop never spins without waiting.
        // Without an active guard, each wait lasts 200 ms.
        const int waitMs = freezeGuard ? std::max(1, antiFreeze->IdleTimeOutMs) : 200;
        curl_multi_poll(impl_->multi, nullptr, 0, waitMs, nullptr);
        if (freezeGuard)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (impl_->aborted) {
            aborted = true;
            break;
        }
    }
    int pending = 0;
    // Drains every queued message. Only the DONE message for this handle sets the result.
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &pending))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy)
            result = msg->data.result;
    curl_multi_remove_handle(impl_->multi, easy);
    impl_->busy = false;
    // The header list is freed just below, so the handle must stop pointing at it first.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);

    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // Read even when the request failed, so the caller sees whatever status arrived before the
    // exception.
    responseCode_ = static_cast<int>(code);

    if (aborted)
        throw EIdException(Substitute("Download aborted: %1", {url}));
    // An abort takes precedence over size, a size overrun over curl errors, and curl errors over
    // the HTTP status.
    if (t.overCap || result == CURLE_FILESIZE_EXCEEDED)
        throw EIdException(
            Substitute("Response larger than %1 bytes: %2", {std::to_string(MaxResponseBytes), url}));
    if (result != CURLE_OK) {
        const std::string_view reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        throw EIdException(Substitute("%1: %2", {reason, url}));
    }
    // A 404 throws with "HTTP/1.1 404 Not Found". A 301 gets " (redirects are not followed)"
    // appended to its status line.
    if (code < 200 || code > 299) {
        std::string text
            = t.statusLine.empty() ? Substitute("HTTP error %1", {std::to_string(code)}) : t.statusLine;
        if (code >= 300 && code <= 399)
            text = Substitute("%1 (redirects are not followed)", {text});
        throw EIdHTTPProtocolException(static_cast<int>(code), text);
    }
    return std::move(t.body);
}

} // namespace vrn::platform
