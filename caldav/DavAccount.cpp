/*
 * Decides which addresses count as the account's own and turns typed text into a usable address.
 * Origins are normalised URLs of scheme, host and port, so comparing two of them is plain
 * equality. Plain http is told apart by whether the host is this machine.
 */
#include "caldav/DavAccount.h"

#include <QHostAddress>

bool DavAccount::isSameOrigin(const QUrl &other) const
{
    return originOf(other) == origin();
}

QUrl DavAccount::originOf(const QUrl &url)
{
    QUrl origin;
    const QString scheme = url.scheme().toLower();
    origin.setScheme(scheme);
    origin.setHost(url.host().toLower());
    origin.setPort(url.port(scheme == QLatin1String("https") ? 443 : 80));
    origin.setPath(QStringLiteral("/"));
    return origin;
}

bool DavAccount::isLoopback(const QUrl &url)
{
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return true;
    const QHostAddress address(host);
    // A host name that is no IP literal gives a null address and counts as remote; nothing is
    // looked up.
    return !address.isNull() && address.isLoopback();
}

bool DavAccount::isPlainHttpToNetwork(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !isLoopback(url);
}

QUrl DavAccount::fromUserText(const QString &text)
{
    QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    // Without a scheme the host would be parsed as a relative path.
    if (!typed.contains(QLatin1String("://")))
        typed.prepend(QLatin1String("https://"));
    QUrl url(typed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    url.setScheme(scheme);
    url.setFragment(QString());
    // A user name typed into the address goes with the account's own field,
    // never into requests.
    url.setUserInfo(QString());
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    return url;
}

QString DavAccount::fingerprintText(const QByteArray &sha256)
{
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}
