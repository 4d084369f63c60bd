/*
 * A small HTTP/1.1 server whose socket work lives in a Core object moved onto the server's own
 * QThread, while the public methods, called from the test's thread, share routes, recorded
 * requests and the hook under one mutex. The constructor starts the thread, moves Core there and
 * blocks until it listens on a free localhost port. Bytes from each socket collect until the blank
 * line that ends the headers; the request is then recorded, the hook run, and the route's answer
 * written, withheld, or parked until Release. The destructor deletes Core on its own thread before
 * stopping that thread.
 */
#include "support/test_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <stdexcept>

namespace vrn::test {

QByteArray TestHttpServer::Request::Header(const char* name) const
{
    // Names are stored in lower case, so the query is lowered to match; an absent header gives an
    // empty array.
    const auto it = headers.find(QByteArray(name).toLower());
    return it == headers.end() ? QByteArray() : it->second;
}

class TestHttpServer::Core : public QObject {
public:
    explicit Core(TestHttpServer* owner)
        : owner_(owner)
    {
    }

    quint16 Listen()
    {
        // Listen runs on the server thread, through the constructor's blocking call, so the
        // listener and every accepted socket belong to that thread.
        server_ = new QTcpServer(this);
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection()) {
                // Parented to Core, so open sockets are deleted along with it.
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
            }
        });
        // Port 0 lets the system choose a free port; 0 returned here makes the constructor throw.
        if (!server_->listen(QHostAddress::LocalHost, 0))
            return 0;
        return server_->serverPort();
    }

    void ReleaseHeld(const std::string& path)
    {
        auto it = held_.find(path);
        if (it == held_.end())
            return;
        // Moved out and erased before answering, so a second release of the same path finds
        // nothing; sockets deleted meanwhile show as null and are skipped.
        std::vector<QPointer<QTcpSocket>> sockets = std::move(it->second);
        held_.erase(it);
        Response r;
        {
            std::lock_guard lock(owner_->mutex_);
            // Reads the route as it is now, after Release cleared its held flag, so the parked
            // requests get the current status and body.
            r = owner_->routes_[path];
        }
        for (const auto& s : sockets)
            if (s)
                Answer(s, r);
    }

private:
    void Read(QTcpSocket* s)
    {
        // Keeps partial reads per socket until the header block is complete.
        QByteArray& buffer = buffers_[s];
        buffer += s->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Anything after the blank line is dropped; lines are split on '\n' and each is trimmed,
        // which removes the trailing '\r'.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.clear();
        Request req;
        // A request line such as "GET /a HTTP/1.1" gives method GET, path /a and version HTTP/1.1;
        // missing parts stay empty.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.path = first.value(1);
        req.version = first.value(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // A colon at position 0 or none at all means the line carries no header name, so it is
            // skipped.
            if (colon > 0)
                req.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const std::string path = req.path.toStdString();
        Response r;
        bool known = false;
        std::function<void(const Request&)> hook;
        {
            // Route and hook are copied under the lock and the hook runs after it is released, so
            // a hook that calls Route or Requests does not lock the non-recursive mutex twice.
            std::lock_guard lock(owner_->mutex_);
            owner_->requests_.push_back(req);
            const auto it = owner_->routes_.find(path);
            if (it != owner_->routes_.end()) {
                r = it->second;
                known = true;
            }
            hook = owner_->hook_;
        }
        if (hook)
            hook(req);
        // Unrouted paths get a plain 404 and are still recorded above.
        if (!known) {
            r = Response{};
            r.status = 404;
            r.reason = "Not Found";
            r.body = "not found";
        }
        // The socket stays open and unanswered until the server is destroyed.
        if (r.hang)
            return;
        if (r.held) {
            held_[path].push_back(s);
            return;
        }
        Answer(s, r);
    }

    static void Answer(QTcpSocket* s, const Response& r)
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
        for (const auto& [name, value] : r.headers)
            out += name + ": " + value + "\r\n";
        out += "Connection: close\r\n";
        if (r.chunked) {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // The body goes out in 4-byte chunks with hex sizes, e.g. "hello" becomes
            // "4\r\nhell\r\n1\r\no\r\n0\r\n\r\n".
            for (qsizetype at = 0; at < r.body.size(); at += 4) {
                const QByteArray part = r.body.mid(at, 4);
                out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
            }
            out += "0\r\n\r\n";
        } else {
            out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n" + r.body;
        }
        s->write(out);
        // Qt writes out pending data before closing, so the answer is sent before the connection
        // ends.
        s->disconnectFromHost();
    }

    TestHttpServer* owner_;
    QTcpServer* server_ = nullptr;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::map<std::string, std::vector<QPointer<QTcpSocket>>> held_;
};

TestHttpServer::TestHttpServer()
{
    // The thread must already be running, or the blocking call below would wait forever.
    thread_.start();
    core_ = new Core(this);
    core_->moveToThread(&thread_);
    // Blocks until Listen has run on the server thread, so port_ is set when the check below reads
    // it.
    QMetaObject::invokeMethod(
        core_, [this] { port_ = core_->Listen(); }, Qt::BlockingQueuedConnection);
    if (port_ == 0)
        throw std::runtime_error("the test server cannot listen");
}

TestHttpServer::~TestHttpServer()
{
    // Core and its sockets live on the server thread, so they are deleted there, and the thread is
    // stopped only afterwards.
    Core* core = core_;
    QMetaObject::invokeMethod(
        core, [core] { delete core; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

std::string TestHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::Route(const std::string& path, Response response)
{
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

void TestHttpServer::Release(const std::string& path)
{
    {
        std::lock_guard lock(mutex_);
        // Cleared first so that requests arriving from now on are answered at once; the parked
        // ones are then answered on the server thread.
        routes_[path].held = false;
    }
    Core* core = core_;
    QMetaObject::invokeMethod(
        core, [core, path] { core->ReleaseHeld(path); }, Qt::QueuedConnection);
}

void TestHttpServer::OnRequest(std::function<void(const Request&)> hook)
{
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> TestHttpServer::Paths() const
{
    std::vector<std::string> out;
    for (const Request& r : Requests())
        out.push_back(r.path.toStdString());
    return out;
}

int TestHttpServer::Count(const std::string& path) const
{
    int n = 0;
    // The comparison is exact, so a path with a query string counts separately from the bare path.
    for (const std::string& p : Paths())
        n += p == path ? 1 : 0;
    return n;
}

} // namespace vrn::test
