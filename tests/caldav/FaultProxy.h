#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>
#include <utility>

// A loopback HTTP proxy in front of a real server that does what servers and
// networks do on a bad day: by default it forwards each request (one per
// connection), and the faults queued come first, one per request: a canned
// answer (500, 503 with Retry-After, 401, a redirect, a hostile 207), a
// reply dropped after the server applied the request, or no answer at all.
// It notes every request it sees, with its headers.
class FaultProxy : public QObject {
public:
    struct Request {
        // When it had come whole, in milliseconds since the proxy was made.
        qint64 arrivedMs = 0;
        QByteArray method;
        QByteArray path;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const
        {
            for (const auto &header : headers) {
                if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                    return header.second;
            }
            return {};
        }
    };

    explicit FaultProxy(const QHostAddress &address = QHostAddress::LocalHost, quint16 upstreamPort = 0)
        : FaultProxy(std::make_unique<QTcpServer>(), address, upstreamPort)
    {
    }
    // Serving https with this certificate and key (the upstream stays plain).
    FaultProxy(const QSslConfiguration &tls, const QHostAddress &address, quint16 upstreamPort)
        : FaultProxy(std::make_unique<QSslServer>(), address, upstreamPort)
    {
        static_cast<QSslServer *>(server_.get())->setSslConfiguration(tls);
        scheme_ = QStringLiteral("https");
    }

    bool isListening() const { return server_->isListening(); }
    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        QUrl url;
        url.setScheme(scheme_);
        url.setHost(server_->serverAddress().toString());
        url.setPort(server_->serverPort());
        url.setPath(path);
        return url;
    }
    const QList<Request> &requests() const { return requests_; }

    // The next `times` requests get this answer, as raw bytes.
    void answer(const QByteArray &raw, int times = 1) { queue(Fault::Answer, raw, times); }
    // The next requests reach the server, whose answer is then thrown away.
    void dropReply(int times = 1) { queue(Fault::Drop, {}, times); }
    // The next requests are never answered.
    void stall(int times = 1) { queue(Fault::Stall, {}, times); }
    // The next requests are forwarded, ahead of the faults queued after.
    void pass(int times = 1) { queue(Fault::Forward, {}, times); }
    // Forward everything from now on.
    void clearFaults() { actions_.clear(); }

    static QByteArray response(int status, const QByteArray &reason,
                               const QList<std::pair<QByteArray, QByteArray>> &headers = {},
                               const QByteArray &body = {})
    {
        QByteArray raw = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        for (const auto &header : headers)
            raw += header.first + ": " + header.second + "\r\n";
        raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        return raw + body;
    }
    static QByteArray multiStatus(const QByteArray &body)
    {
        return response(207, "Multi-Status", {{"Content-Type", "application/xml; charset=utf-8"}}, body);
    }

private:
    FaultProxy(std::unique_ptr<QTcpServer> server, const QHostAddress &address, quint16 upstreamPort)
        : server_(std::move(server)), upstreamPort_(upstreamPort)
    {
        clock_.start();
        // A TLS connection is pending once its handshake is done, after newConnection().
        connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &FaultProxy::accept);
        server_->listen(address, 0);
    }

    enum class Fault { Forward, Answer, Drop, Stall };
    struct Action {
        Fault fault;
        QByteArray raw;
    };

    void queue(Fault fault, const QByteArray &raw, int times)
    {
        for (int i = 0; i < times; ++i)
            actions_.append({fault, raw});
    }

    void accept()
    {
        while (QTcpSocket *client = server_->nextPendingConnection()) {
            client->setParent(this);
            auto *buffer = new QByteArray;
            connect(client, &QObject::destroyed, client, [buffer] { delete buffer; });
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
                // One request per connection: what follows the first is not read.
                if (client->property("handled").toBool()) {
                    client->readAll();
                    return;
                }
                *buffer += client->readAll();
                Request request;
                if (!parse(*buffer, request))
                    return;
                client->setProperty("handled", true);
                request.arrivedMs = clock_.elapsed();
                requests_.append(request);
                handle(client, *buffer);
            });
        }
    }

    // A whole request in bytes (headers, and a body of Content-Length).
    static bool parse(const QByteArray &bytes, Request &request)
    {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = bytes.left(end).split('\n');
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        if (first.size() < 2)
            return false;
        request.method = first.at(0);
        request.path = first.at(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
        }
        const qsizetype length = request.header("Content-Length").toLongLong();
        if (bytes.size() < end + 4 + length)
            return false;
        request.body = bytes.mid(end + 4, length);
        return true;
    }

    // The same request, on a connection the server closes after answering.
    static QByteArray closing(const QByteArray &raw, const QByteArray &separator)
    {
        const qsizetype end = raw.indexOf(separator);
        QList<QByteArray> lines = raw.left(end).split('\n');
        QByteArray head = lines.takeFirst().trimmed() + "\r\n";
        for (const QByteArray &line : std::as_const(lines)) {
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            if (name != "connection" && name != "keep-alive" && !line.trimmed().isEmpty())
                head += line.trimmed() + "\r\n";
        }
        return head + "Connection: close\r\n\r\n" + raw.mid(end + separator.size());
    }

    void handle(QTcpSocket *client, const QByteArray &raw)
    {
        const Action action = actions_.isEmpty() ? Action{Fault::Forward, {}} : actions_.takeFirst();
        switch (action.fault) {
        case Fault::Answer:
            client->write(action.raw);
            client->disconnectFromHost();
            return;
        case Fault::Stall:
            return;
        case Fault::Forward:
        case Fault::Drop:
            break;
        }
        auto *upstream = new QTcpSocket(client);
        auto *answer = new QByteArray;
        connect(upstream, &QObject::destroyed, upstream, [answer] { delete answer; });
        connect(upstream, &QTcpSocket::connected, upstream, [upstream, raw] {
            upstream->write(closing(raw, "\r\n\r\n"));
        });
        connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, answer] { *answer += upstream->readAll(); });
        const bool drop = action.fault == Fault::Drop;
        // Once the server has closed (its whole answer is in), or could not be reached.
        QPointer<QTcpSocket> guardedClient(client);
        auto deliver = [guardedClient, upstream, answer, drop] {
            QTcpSocket *client = guardedClient;
            if (!client || upstream->property("delivered").toBool())
                return;
            upstream->setProperty("delivered", true);
            *answer += upstream->readAll();
            if (!drop && answer->contains("\r\n\r\n"))
                client->write(closing(*answer, "\r\n\r\n"));
            client->disconnectFromHost();
        };
        connect(upstream, &QTcpSocket::disconnected, upstream, deliver);
        connect(upstream, &QTcpSocket::errorOccurred, upstream, [deliver](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::RemoteHostClosedError)
                deliver();
        });
        upstream->connectToHost(QHostAddress::LocalHost, upstreamPort_);
    }

    std::unique_ptr<QTcpServer> server_;
    QString scheme_ = QStringLiteral("http");
    quint16 upstreamPort_;
    QList<Action> actions_;
    QList<Request> requests_;
    QElapsedTimer clock_;
};
