/*
 * Runs the openssl command to write a fresh key and certificate to two files, and computes the
 * SHA-256 digest of a certificate read back from such a file.
 */
#pragma once

#include <QCryptographicHash>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

// A self-signed certificate for 127.0.0.1, as a server would have one.
inline bool makeCertificate(const QString &certificate, const QString &key)
{
    QProcess openssl;
    // Errors go to stderr, so merging lets readAll() below include them.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase; the certificate expires after two days.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                   QStringLiteral("-out"), certificate});
    // A missing openssl lands here too, since waitForFinished() then returns false.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        qWarning().noquote() << "openssl failed:" << openssl.readAll();
        return false;
    }
    return true;
}

// Raw 32 bytes, not hex; empty when no PEM certificate can be read.
inline QByteArray fingerprintOf(const QString &certificate)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
    return certificates.isEmpty() ? QByteArray() : certificates.first().digest(QCryptographicHash::Sha256);
}

