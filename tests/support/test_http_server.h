// TestHttpServer: a local HTTP/1.1 server on its own thread that gives tests scripted answers.
#pragma once

#include <QByteArray>
#include <QThread>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vrn::test {

// A tiny HTTP/1.1 server on 127.0.0.1 with a random port, running in its own thread so
// that a test may block its window thread in a download. Every answer closes the connection.
class TestHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray reason = "OK";
        std::vector<std::pair<QByteArray, QByteArray>> headers = {};
        QByteArray body = {};
        bool chunked = false; // no Content-Length: the body comes in chunks
        bool hang = false; // never answer
        bool held = false; // answer only after Release(path)
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray version;
        std::map<QByteArray, QByteArray> headers; // names in lower case
        QByteArray Header(const char* name) const;
    };

    TestHttpServer();
    ~TestHttpServer();

    quint16 Port() const { return port_; }
    std::string Url(const std::string& path = "") const;

    void Route(const std::string& path, Response response);
    // Answers the held requests of the path and every later one. Safe from any thread.
    void Release(const std::string& path);
    // Runs on the server thread for every request before it is answered.
    void OnRequest(std::function<void(const Request&)> hook);

    std::vector<Request> Requests() const;
    std::vector<std::string> Paths() const;
    int Count(const std::string& path) const;

private:
    class Core;
    friend class Core;
    QThread thread_;
    Core* core_ = nullptr;
    quint16 port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::vector<Request> requests_;
    std::function<void(const Request&)> hook_;
};

} // namespace vrn::test
