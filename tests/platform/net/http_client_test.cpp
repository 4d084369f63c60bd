/*
 * Tests TIdHTTP's GET client against a local TestHttpServer, and TIdAntiFreeze with it: which
 * headers go out, cookies kept per client, the body cap, which answers become exceptions, time
 * limits, abort, address checks, and event handling on the calling thread during a download. Each
 * test sets up its own server with routes, runs Get, then checks the requests that server logged
 * and the counts per path. In these tests an answer with a failing status throws
 * EIdHTTPProtocolException carrying that status. Failures without a status (oversize, time limits,
 * abort, bad address, no connection) are caught as EIdException.
 */
#include "platform/net/http_client.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "support/test_http_server.h"

using vrn::platform::EIdException;
using vrn::platform::EIdHTTPProtocolException;
using vrn::platform::TIdHTTP;
using vrn::test::TestHttpServer;
using Response = TestHttpServer::Response;

namespace {

TEST(TIdHTTP, GetsTheWholeBodyWithTheUpdateServersHeaders)
{
    TestHttpServer server;
    // The body holds a NUL, a CR LF and a 0xff byte, so any text handling on the way would cut or
    // alter it; the explicit length 14 (6 + 1 + 4 + 2 + 1) keeps the NUL inside the QByteArray.
    const QByteArray body("binary\0body\r\n\xff", 14);
    server.Route("/download/vrn.rar", Response{.body = body});
    TIdHTTP http;
    const std::string got = http.Get(server.Url("/download/vrn.rar"));
    EXPECT_EQ(got, body.toStdString());
    EXPECT_EQ(http.ResponseCode(), 200);

    const auto requests = server.Requests();
    // Exactly one logged request: a plain download makes no retry and no extra request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    EXPECT_EQ(requests[0].Header("accept"), "text/html, */*");
    EXPECT_EQ(requests[0].Header("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
    // Header names are looked up in lower case; with ContentType left unset no Content-Type goes
    // out, and no Authorization is ever added.
    EXPECT_EQ(requests[0].headers.count("content-type"), 0u);
    EXPECT_EQ(requests[0].headers.count("authorization"), 0u);
}

TEST(TIdHTTP, SendsTheContentTypeWhenSet)
{
    TestHttpServer server;
    server.Route("/f", Response{.body = "x"});
    TIdHTTP http;
    http.ContentType = "text/html";
    http.Get(server.Url("/f"));
    EXPECT_EQ(server.Requests().at(0).Header("content-type"), "text/html");
}

TEST(TIdHTTP, KeepsCookiesForLaterRequestsOfTheSameClient)
{
    TestHttpServer server;
    // The cookie arrives with a Path attribute; the next request of the same client must send back
    // only the name=value pair.
    server.Route("/set", Response{.headers = {{"Set-Cookie", "sid=abc123; Path=/"}}, .body = "ok"});
    server.Route("/next", Response{.body = "ok"});
    TIdHTTP http;
    http.Get(server.Url("/set"));
    http.Get(server.Url("/next"));
    TIdHTTP other;
    other.Get(server.Url("/next"));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Header("cookie"), "sid=abc123");
    // A second TIdHTTP object starts with no cookies, so the cookie store belongs to each client
    // object, not to the process.
    EXPECT_TRUE(requests[2].Header("cookie").isEmpty());
}

TEST(TIdHTTP, ABodyExactlyAtTheCapArrives)
{
    TestHttpServer server;
    server.Route("/ten", Response{.body = "0123456789"});
    server.Route("/ten-chunked", Response{.body = "0123456789", .chunked = true});
    TIdHTTP http;
    // A cap of 10 with a 10-byte body: the limit is inclusive, both when Content-Length announces
    // the size and when chunked transfer reveals it only while reading.
    http.MaxResponseBytes = 10;
    EXPECT_EQ(http.Get(server.Url("/ten")), "0123456789");
    EXPECT_EQ(http.Get(server.Url("/ten-chunked")), "0123456789");
}

struct FailureCase {
    const char* name;
    Response response;
    // Empty when the failure carries no HTTP status; textPart must then still appear in what().
    std::optional<int> status; // a protocol failure with this status
    const char* textPart;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class TIdHTTPFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(TIdHTTPFailure, Throws)
{
    const FailureCase& c = GetParam();
    TestHttpServer server;
    // /target is the Location of both redirect cases; the check at the end requires it never to be
    // requested, so a 3xx is reported and not followed.
    server.Route("/target", Response{.body = "redirect target"});
    server.Route("/f", c.response);
    TIdHTTP http;
    // With a cap of 10, the 11-byte body "01234567890" is oversize in both its plain and chunked
    // form.
    http.MaxResponseBytes = 10;
    http.TotalTimeoutMs = 500; // only the hanging server ever reaches it
    try {
        http.Get(server.Url("/f"));
        FAIL() << "no exception";
    } catch (const EIdHTTPProtocolException& e) {
        ASSERT_TRUE(c.status.has_value()) << e.what();
        EXPECT_EQ(e.ErrorCode(), *c.status);
        EXPECT_NE(std::string(e.what()).find(c.textPart), std::string::npos) << e.what();
    } catch (const EIdException& e) {
        ASSERT_FALSE(c.status.has_value()) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.textPart), std::string::npos) << e.what();
    }
    EXPECT_EQ(server.Count("/target"), 0) << "a redirect was followed";
}

// The Timeout case hangs until TotalTimeoutMs (500 ms) runs out, and its message must name the
// path "/f".
INSTANTIATE_TEST_SUITE_P(Cases, TIdHTTPFailure,
    ::testing::Values(
        FailureCase{"NotFound", Response{.status = 404, .reason = "Not Found"}, 404, "404 Not Found"},
        FailureCase{"ServerError", Response{.status = 500, .reason = "Internal Server Error"}, 500, "500"},
        FailureCase{"Redirect",
            Response{.status = 302, .reason = "Found", .headers = {{"Location", "/target"}}, .body = "moved"},
            302, "redirects are not followed"},
        FailureCase{"PermanentRedirect",
            Response{.status = 301, .reason = "Moved Permanently", .headers = {{"Location", "/target"}}}, 301,
            "301"},
        FailureCase{
            "OversizeWithLength", Response{.body = "01234567890"}, std::nullopt, "larger than 10 bytes"},
        FailureCase{"OversizeChunked", Response{.body = "01234567890", .chunked = true}, std::nullopt,
            "larger than 10 bytes"},
        FailureCase{"Timeout", Response{.hang = true}, std::nullopt, "/f"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bounded by the test server's own socket: a hanging answer without the limit would wait
// for the 20 s total.
TEST(TIdHTTP, ALowSpeedLimitGivesUpAStalledServer)
{
    TestHttpServer server;
    server.Route("/stalled", Response{.hang = true});
    TIdHTTP http;
    http.TotalTimeoutMs = 20000;
    // At least 1024 bytes per second over 1 second: a server that sends nothing falls below that
    // after about a second, far sooner than the 20 s total, and the 10 s bound on the clock leaves
    // room for slow machines.
    http.LowSpeedBytesPerSecond = 1024;
    http.LowSpeedSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(http.Get(server.Url("/stalled")), EIdException);
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(TIdHTTP, AbortEndsARunningDownloadAtOnceAndEveryLaterOne)
{
    TestHttpServer server;
    server.Route("/stalled", Response{.hang = true});
    server.Route("/later", Response{.body = "x"});
    // Runs twice on the same server: once the abort comes from a Qt timer handler that only runs
    // because TIdAntiFreeze processes events during Get, once from a separate thread.
    for (const bool fromOtherThread : {false, true}) {
        std::optional<vrn::platform::TIdAntiFreeze> antiFreeze;
        if (!fromOtherThread)
            antiFreeze.emplace(); // the abort comes from a handler run during the download
        TIdHTTP http;
        http.TotalTimeoutMs = 20000;
        std::thread other;
        if (fromOtherThread) {
            // The server lives across both passes, so the count is taken before; the thread waits
            // until a new /stalled request is logged, so Abort lands while the download runs and
            // not before it starts.
            const int before = server.Count("/stalled");
            other = std::thread([&, before] {
                while (server.Count("/stalled") == before)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                http.Abort();
            });
        } else {
            // The 100 ms single shot can fire only if events are processed while Get waits, which
            // is what the TIdAntiFreeze of this pass provides.
            QTimer::singleShot(100, [&] { http.Abort(); });
        }
        QElapsedTimer clock;
        clock.start();
        try {
            http.Get(server.Url("/stalled"));
            ADD_FAILURE() << "no exception";
        } catch (const EIdException& e) {
            EXPECT_NE(std::string(e.what()).find("aborted"), std::string::npos) << e.what();
        }
        // Joined before checking the clock, so the thread never outlives the client it aborts.
        if (other.joinable())
            other.join();
        EXPECT_LT(clock.elapsed(), 5000) << fromOtherThread;
        // After an abort, a later Get on the same client throws and never reaches the server: the
        // abort stays in force.
        EXPECT_THROW(http.Get(server.Url("/later")), EIdException);
        EXPECT_EQ(server.Count("/later"), 0);
    }
}

TEST(TIdHTTP, RefusesAddressesThatAreNotHttp)
{
    TIdHTTP http;
    // An empty string, a bare name, and file and ftp addresses are all refused with "Invalid
    // address".
    for (const char* url : {"", "vrn_main", "file:///etc/passwd", "ftp://127.0.0.1/x"}) {
        try {
            http.Get(url);
            ADD_FAILURE() << url;
        } catch (const EIdException& e) {
            EXPECT_NE(std::string(e.what()).find("Invalid address"), std::string::npos) << e.what();
        }
    }
}

TEST(TIdHTTP, ANoConnectionFailureNamesTheAddress)
{
    quint16 port = 0;
    {
        TestHttpServer closed;
        port = closed.Port();
    }
    TIdHTTP http;
    http.ConnectTimeoutMs = 2000;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    try {
        http.Get(url);
        FAIL() << "no exception";
    } catch (const EIdHTTPProtocolException&) {
        FAIL() << "no server, yet a status";
    } catch (const EIdException& e) {
        EXPECT_NE(std::string(e.what()).find(url), std::string::npos) << e.what();
    }
    EXPECT_EQ(http.ResponseCode(), 0);
}

TEST(TIdAntiFreeze, KeepsTheWindowThreadsEventsFlowingDuringADownload)
{
    TestHttpServer server;
    server.Route("/slow", Response{.body = "arrived", .held = true});
    vrn::platform::TIdAntiFreeze antiFreeze;
    // The answer is released only by a timer of this (the window) thread, so the download
    // can end only when that thread processes its events while it waits.
    int ticks = 0;
    QTimer timer;
    // An interval of 0 fires on every pass of this thread's event loop; ticks counts the passes,
    // and only the first releases the held answer.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1)
            server.Release("/slow");
    });
    timer.start();
    TIdHTTP http;
    http.TotalTimeoutMs = 20000;
    EXPECT_EQ(http.Get(server.Url("/slow")), "arrived");
    EXPECT_GE(ticks, 1);
}

TEST(TIdAntiFreeze, ARequestFromAHandlerRunDuringADownloadIsRefused)
{
    TestHttpServer server;
    server.Route("/slow", Response{.body = "arrived", .held = true});
    server.Route("/other", Response{.body = "x"});
    vrn::platform::TIdAntiFreeze antiFreeze;
    TIdHTTP http;
    http.TotalTimeoutMs = 20000;
    std::string nested;
    // The handler runs while the outer Get waits; its nested Get on the same client must fail with
    // "busy" without reaching the server, and only then does the handler release /slow so the
    // outer Get can finish.
    QTimer::singleShot(0, [&] {
        try {
            http.Get(server.Url("/other"));
        } catch (const EIdException& e) {
            nested = e.what();
        }
        server.Release("/slow");
    });
    EXPECT_EQ(http.Get(server.Url("/slow")), "arrived");
    EXPECT_NE(nested.find("busy"), std::string::npos) << nested;
    EXPECT_EQ(server.Count("/other"), 0);
}

} // namespace
