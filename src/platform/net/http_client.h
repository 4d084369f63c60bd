// TIdHTTP, TIdAntiFreeze and EIdException: the blocking HTTP GET client and its event pump.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace vrn::platform {

// Any failed request: no connection, a time limit, a refused address, a body over the cap.
class EIdException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server answered, but not with a success status (redirects included).
class EIdHTTPProtocolException : public EIdException {
public:
    EIdHTTPProtocolException(int code, const std::string& text)
        : EIdException(text)
        , code_(code)
    {
    }
    int ErrorCode() const { return code_; }

private:
    int code_;
};

// Keeps the window thread's events flowing while that thread waits in a download.
// One object serves the whole program; downloads on other threads never pump events.
class TIdAntiFreeze {
public:
    TIdAntiFreeze();
    ~TIdAntiFreeze();
    TIdAntiFreeze(const TIdAntiFreeze&) = delete;
    TIdAntiFreeze& operator=(const TIdAntiFreeze&) = delete;

    bool Active = true;
    // The period between two rounds of event processing during a download.
    int IdleTimeOutMs = 20;
};

// HTTP 1.1 GET client. Sends "text/html, */*" as accept value and the user agent
// "Mozilla/3.0 (compatible; Indy Library)", which the update servers in service answer
// to, follows no redirect, keeps the cookies that servers set for the object's
// lifetime, uses no proxy and no credentials. Only http:// and https:// addresses work.
// One object is used by one thread at a time.
class TIdHTTP {
public:
    TIdHTTP();
    ~TIdHTTP();
    TIdHTTP(const TIdHTTP&) = delete;
    TIdHTTP& operator=(const TIdHTTP&) = delete;

    // 0 means no limit (the defaults).
    int ConnectTimeoutMs = 0;
    int TotalTimeoutMs = 0;
    std::size_t MaxResponseBytes = 0;
    // A transfer slower than LowSpeedBytesPerSecond for LowSpeedSeconds in a row fails, so
    // that a stalled server is given up without a fixed limit on the whole download.
    int LowSpeedBytesPerSecond = 0;
    int LowSpeedSeconds = 0;
    // Sent as Content-Type with every request when not empty.
    std::string ContentType;

    // The whole body of a 2xx answer; anything else throws EIdException (or its protocol
    // subclass for an answer with another status).
    std::string Get(const std::string& url);

    // Ends the running request at once (it throws EIdException), and fails every later one
    // at its start. Safe from any thread and from a handler run during a download.
    void Abort();

    // Status of the last answer, 0 when none arrived.
    int ResponseCode() const { return responseCode_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int responseCode_ = 0;
};

inline constexpr const char* kHttpAccept = "text/html, */*";
inline constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

} // namespace vrn::platform
