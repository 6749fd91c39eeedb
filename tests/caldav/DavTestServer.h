#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// A real CalDAV server on a free loopback port, with its own configuration
// and storage in a temporary folder, started and stopped by the test:
// Debian's Radicale (htpasswd plain authentication, one user) or Xandikos
// (no authentication; its default principal /user/ and calendar home).
// Radicale can also serve TLS with a certificate the test made.
class DavTestServer {
public:
    enum class Kind { Radicale, Xandikos };

    explicit DavTestServer(Kind kind)
        : kind_(kind)
    {
        // Read as it comes, so that a chatty server never blocks on a full pipe.
        QObject::connect(&process_, &QProcess::readyRead, &process_, [this] {
            output_ += process_.readAll();
            if (output_.size() > kKeptOutput)
                output_ = output_.right(kKeptOutput / 2);
        });
    }
    ~DavTestServer() { stop(); }
    DavTestServer(const DavTestServer &) = delete;
    DavTestServer &operator=(const DavTestServer &) = delete;

    Kind kind() const { return kind_; }
    QString name() const { return kind_ == Kind::Radicale ? QStringLiteral("Radicale") : QStringLiteral("Xandikos"); }
    bool hasAuthentication() const { return kind_ == Kind::Radicale; }
    QString userName() const { return hasAuthentication() ? QStringLiteral("alice") : QString(); }
    QString password() const { return hasAuthentication() ? QStringLiteral("correct horse") : QString(); }
    quint16 port() const { return port_; }
    QString principalPath() const { return kind_ == Kind::Radicale ? QStringLiteral("/alice/") : QStringLiteral("/user/"); }
    QString homePath() const { return kind_ == Kind::Radicale ? QStringLiteral("/alice/") : QStringLiteral("/user/calendars/"); }
    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        QUrl url;
        url.setScheme(tls_ ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(port_);
        url.setPath(path);
        return url;
    }
    // Why start() failed, with what the server wrote.
    QString errorText() const { return error_ + QLatin1Char('\n') + QString::fromLocal8Bit(output_); }

    // Radicale serves TLS with these PEM files, read at each start.
    void useTls(const QString &certificate, const QString &key)
    {
        tls_ = true;
        certificate_ = certificate;
        key_ = key;
    }

    // On a new free port the first time, on the same port after a stop().
    bool start()
    {
        if (!folder_.isValid())
            return fail(QStringLiteral("no temporary folder"));
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (port_ == 0 || (attempt > 0 && !keepPort_))
                port_ = freePort();
            if (launch())
                return true;
            // Another process may have taken the port in between.
            if (!output_.contains("in use"))
                return false;
        }
        return false;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        keepPort_ = true;
        process_.terminate();
        if (!process_.waitForFinished(15000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // A loopback port nothing listens on, as far as can be told.
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // "3.1.8", as the installed server says.
    static QString version(Kind kind)
    {
        QProcess process;
        process.start(kind == Kind::Radicale ? QStringLiteral("radicale") : QStringLiteral("xandikos"),
                      {QStringLiteral("--version")});
        if (!process.waitForFinished(30000))
            return {};
        return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
    }

private:
    static constexpr qsizetype kKeptOutput = 1024 * 1024;

    bool fail(const QString &why)
    {
        error_ = why;
        return false;
    }


    QString path(const QString &name) const { return folder_.filePath(name); }

    bool write(const QString &name, const QByteArray &content)
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }

    bool launch()
    {
        output_.clear();
        QDir(folder_.path()).mkpath(QStringLiteral("home"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Nothing of the user's own configuration, and no caches written beside the packages.
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
        environment.remove(QStringLiteral("RADICALE_CONFIG"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QString program;
        QStringList arguments;
        if (kind_ == Kind::Radicale) {
            QByteArray config = "[server]\nhosts = 127.0.0.1:" + QByteArray::number(port_) + "\n";
            if (tls_)
                config += "ssl = True\ncertificate = " + QFile::encodeName(certificate_) + "\nkey = "
                          + QFile::encodeName(key_) + "\n";
            config += "[auth]\ntype = htpasswd\nhtpasswd_filename = " + QFile::encodeName(path(QStringLiteral("users")))
                      + "\nhtpasswd_encryption = plain\n"
                      + "[rights]\ntype = owner_only\n"
                      + "[storage]\nfilesystem_folder = " + QFile::encodeName(path(QStringLiteral("collections")))
                      + "\n[web]\ntype = none\n[logging]\nlevel = warning\n";
            if (!write(QStringLiteral("config"), config)
                || !write(QStringLiteral("users"), (userName() + QLatin1Char(':') + password() + QLatin1Char('\n')).toUtf8()))
                return fail(QStringLiteral("cannot write the configuration"));
            program = QStringLiteral("radicale");
            arguments = {QStringLiteral("--config"), path(QStringLiteral("config"))};
        } else {
            program = QStringLiteral("xandikos");
            arguments = {QStringLiteral("--defaults"), QStringLiteral("-d"), path(QStringLiteral("data")),
                         QStringLiteral("-l"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_)};
        }
        process_.start(program, arguments);
        if (!process_.waitForStarted(30000))
            return fail(QStringLiteral("%1 did not start: %2").arg(program, process_.errorString()));
        // Answering once it accepts connections; a server that ends instead has failed.
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (process_.state() != QProcess::Running) {
                output_ += process_.readAll();
                return fail(QStringLiteral("%1 ended at start").arg(program));
            }
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(1000))
                return true;
            output_ += process_.readAll();
            QTest::qWait(50);
        }
        output_ += process_.readAll();
        return fail(QStringLiteral("%1 did not answer on port %2").arg(program).arg(port_));
    }

    Kind kind_;
    QTemporaryDir folder_;
    QProcess process_;
    QByteArray output_;
    QString error_;
    quint16 port_ = 0;
    bool keepPort_ = false;
    bool tls_ = false;
    QString certificate_;
    QString key_;
};
