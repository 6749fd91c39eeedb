#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>

// One account on a CalDAV server, as the user gave it. The password is kept
// in memory only, and goes to the account's own origin (scheme, host, port)
// and nowhere else.
struct DavAccount {
    QUrl url;
    QString userName;
    QString password;
    // SHA-256 of a certificate the user chose to trust for this server,
    // although the system's trust store does not; empty when none.
    QByteArray pinnedCertificate;
    // Plain http to anything but this machine sends the password and the
    // tasks unencrypted: only once the user said yes.
    bool plainHttpAllowed = false;
    // How long a request may go without any data moving.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};

    // scheme://host:port/ of url.
    QUrl origin() const { return originOf(url); }
    bool isSameOrigin(const QUrl &other) const;

    static QUrl originOf(const QUrl &url);
    // An address of this machine (localhost, 127.0.0.0/8, ::1), which no one
    // else can listen in on.
    static bool isLoopback(const QUrl &url);
    // Whether reaching url would send data unencrypted over a network, which
    // the user has to agree to first.
    static bool isPlainHttpToNetwork(const QUrl &url);
    // What the user typed ("dav.example.org", "https://host/dav/") as an
    // absolute address; https when no scheme is given. Empty when it is no
    // http(s) address.
    static QUrl fromUserText(const QString &text);
    // "AB:CD:..." for showing a certificate's fingerprint.
    static QString fingerprintText(const QByteArray &sha256);
};
